/*
 * Collects the paths of files to compare by drag and drop. Showing the dialog starts the file
 * manager on the last used folder; files dragged from there pass through droppedFiles(), which
 * keeps only local ones, and then through addFiles(), which drops duplicates. The list's entries
 * are the only store of the paths, and files() reads them back in order. Nothing here opens the
 * files themselves.
 */
#include "reports/TF_LoadTests.h"

#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The launcher lives in a function-local static, so it is built at first use and one launcher is
// shared by all dialogs. It is returned by reference because setLauncher() assigns to it.
TF_LoadTests::Launcher& launcher() {
    static TF_LoadTests::Launcher l = [](const QUrl& folder) { return QDesktopServices::openUrl(folder); };
    return l;
}

// Gives an empty list for missing data, for data without URLs and for URLs that are not local
// files, such as web links. The drag and drop handlers use that empty list as their sign to
// refuse.
QStringList droppedFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files << QDir::toNativeSeparators(url.toLocalFile());
    return files;
}

} // namespace

TTestDropList::TTestDropList(QWidget* parent) : QListWidget(parent) {
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Each path is checked against the entries as they stand at that moment, so duplicates within one
// call are caught as well: "C:\A.x" followed by "c:\a.X" leaves one entry, spelled as the first.
void TTestDropList::addFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        bool listed = false;
        for (int i = 0; i < count() && !listed; ++i)
            listed = item(i)->text().compare(path, Qt::CaseInsensitive) == 0;
        if (!listed)
            addItem(path);
    }
}

QStringList TTestDropList::files() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void TTestDropList::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base view judges a drag by the formats of its item model, so the test made on entry is
// repeated here; otherwise the drag could be refused while it moves over the list.
void TTestDropList::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// A mixed drop is taken for its local files and the rest is ignored. The drop also counts as
// accepted when all its files are already listed.
void TTestDropList::dropEvent(QDropEvent* event) {
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    addFiles(files);
    event->acceptProposedAction();
}

void TTestDropList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        const QList<QListWidgetItem*> chosen = selectedItems(); // the focus alone chooses none
        // Deleting a QListWidgetItem also takes it out of its list. With single selection the
        // first chosen item is the whole selection.
        if (!chosen.isEmpty())
            delete chosen.first();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

TF_LoadTests::TF_LoadTests(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TF_LoadTests"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    ListBox1 = new TTestDropList(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    setFixedSize(520, 340);

    m_texts = new platform::FormTranslation(this, texts());
}

const platform::TranslationTable& TF_LoadTests::texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TF_LoadTests"))
            .addCaption(QStringLiteral("TF_LoadTests"), QStringLiteral("Confronta prove"),
                        QStringLiteral("Compare tests"))
            .addCaption(QStringLiteral("Label1"),
                        QStringLiteral("Trascina le prove da confrontare all'interno della casella"),
                        QStringLiteral("Drag the tests to compare within the box"))
            .addCaption(QStringLiteral("CancelBtn"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

// An empty function brings back the default launcher, so the stored one can be called without a
// check.
void TF_LoadTests::setLauncher(Launcher l) {
    launcher() = l ? std::move(l) : [](const QUrl& folder) { return QDesktopServices::openUrl(folder); };
}

void TF_LoadTests::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per showing: coming back to the dialog (to press OK) opens no further window.
    if (m_explorerStarted)
        return;
    m_explorerStarted = true;
    QString folder = ReadSetupString(QStringLiteral("PATH"), QStringLiteral("LASTPATH"));
    // The stored folder may be unset, or may have been removed since; both cases fall back to the
    // home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    launcher()(QUrl::fromLocalFile(folder));
}

void TF_LoadTests::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Spontaneous hide events come from the window system, for example on minimizing. They keep
    // the flag set, so restoring the window starts no second file manager; only a hide made by the
    // program arms it for the next showing.
    if (!event->spontaneous())
        m_explorerStarted = false;
}
