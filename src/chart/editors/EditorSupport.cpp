/*
 * Carries out steps the editing dialogs have in common: converting fonts for the font dialog,
 * refilling combo boxes, adding the closing buttons and placing frames on tab pages. The functions
 * keep no state between calls; they work on the widgets and fonts they are given.
 */
#include "chart/editors/EditorSupport.h"

#include "platform/canvas/Font.h"
#include "platform/widgets/DialogProvider.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRandomGenerator>

QFont ToDialogFont(const platform::Font& font) {
    QFont f(font.Name);
    // Qt refuses point sizes of 0 or less, so the size is raised to at least 1.
    f.setPointSize(std::max(1, font.size()));
    f.setBold(font.Style & platform::fsBold);
    f.setItalic(font.Style & platform::fsItalic);
    f.setUnderline(font.Style & platform::fsUnderline);
    f.setStrikeOut(font.Style & platform::fsStrikeOut);
    return f;
}

void AssignDialogFont(platform::Font& font, const QFont& chosen) {
    font.Name = chosen.family();
    // A QFont sized in pixels reports -1 points; the chart font then keeps its old size.
    if (chosen.pointSize() > 0)
        font.setSize(chosen.pointSize());
    // Built from zero, so a style switched off in the dialog is also cleared in the chart font.
    quint8 style = 0;
    if (chosen.bold())
        style |= platform::fsBold;
    if (chosen.italic())
        style |= platform::fsItalic;
    if (chosen.underline())
        style |= platform::fsUnderline;
    if (chosen.strikeOut())
        style |= platform::fsStrikeOut;
    font.Style = style;
}

bool ExecuteFontDialog(QWidget* owner, platform::Font& font) {
    QFontDialog dialog(ToDialogFont(font), owner);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return false;
    // The font is written only after OK; a cancelled dialog leaves it untouched.
    AssignDialogFont(font, dialog.currentFont());
    return true;
}

void SetComboItems(QComboBox* combo, const QStringList& items) {
    // Must be read before clear(), which resets the index.
    const int current = combo->currentIndex();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    // An index past the end of the new list becomes no choice: index 3 with three items gives -1.
    combo->setCurrentIndex(current < items.size() ? current : -1);
}

void AddOkCancel(QDialog* dialog, QBoxLayout* layout, const QString& okName, const QString& cancelName) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(okName);
    ok->setDefault(true);
    // Created without a caption; a form's translation table can supply one under the object name,
    // as ExpressionEditor's does for "CancelB".
    auto* cancel = new QPushButton(dialog);
    cancel->setObjectName(cancelName);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

QString UniqueFrameName(QWidget* sheet) {
    return QStringLiteral("panel") + QString::number(sheet->children().size()) +
           QString::number(QDateTime::currentMSecsSinceEpoch()) +
           QString::number(QRandomGenerator::global()->bounded(10000));
}

void PlaceOnSheet(QWidget* sheet, QWidget* frame) {
    // The layout is created once, on the first frame, since a widget can hold only one.
    if (!sheet->layout()) {
        auto* fill = new QVBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    sheet->layout()->addWidget(frame);
    // A child added to a parent that is already visible stays hidden until it is shown.
    frame->show();
}
