#include "app/TFMain.h"

#include "app/SessionLog.h"
#include "platform/i18n/FormTranslation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QTimer>

const platform::TranslationTable& TFMain::texts() {
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFMain"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("filtri importazione files (*%s)|*%s"),
                     QStringLiteral("Import filters files (*%s)|*%s"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("Filtro non valido!"),
                     QStringLiteral("Filter invalid!"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Filtro non trovato!"),
                     QStringLiteral("Filter not found!"))
            .addText(QStringLiteral("IDS_3"), QStringLiteral("Desideri terminare l'applicazione?"),
                     QStringLiteral("Do you want to terminate application?"))
            .addText(QStringLiteral("IDS_4"), QStringLiteral("Impossibile caricare il documento!"),
                     QStringLiteral("Errors on loading document!")));
    return table;
}

QString TFMain::captionFor(const QString& version) {
    return QStringLiteral("Varnok Reader - v.%1").arg(version);
}

TFMain::TFMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FMain"));
    resize(1024, 720);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);

    TimerOpenDoc = new QTimer(this);
    TimerOpenDoc->setObjectName(QStringLiteral("TimerOpenDoc"));
    TimerOpenDoc->setInterval(OpenDocDelayMs);
    TimerOpenDoc->setSingleShot(true);
    connect(TimerOpenDoc, &QTimer::timeout, this, &TFMain::TimerOpenDocTimer);

    // Creation, in order. The menus, the per-user folders and the rest of the window's commands
    // join these steps with the window's command set.
    SwitchSessionLogOn();
    siLang_FMain = new platform::FormTranslation(this, texts());
}

void TFMain::RequestOpenDocument(const QString& path) {
    m_openDocRequest = path;
    TimerOpenDoc->start();
}

void TFMain::TimerOpenDocTimer() {
    TimerOpenDoc->stop();
    emit openDocumentRequested(m_openDocRequest);
}

bool TFMain::ForceForegroundWindow() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    return isActiveWindow();
}

void TFMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFMain::FormActivate() {
    // Every activation arms the timer again (after a modal dialog closes, too).
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return;
    const QFileInfo file(arguments.at(1));
    if (!file.isFile())
        return;
    // A request still pending from a hand-over is not replaced: activation events arrive after the
    // hand-over has brought the window to the front, and would otherwise lose the handed-over file.
    if (TimerOpenDoc->isActive() && m_openDocRequest != file.absoluteFilePath())
        return;
    RequestOpenDocument(file.absoluteFilePath());
}
