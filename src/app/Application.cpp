/*
 * Starts the process: one instance carries on to the main window, while a second one passes its
 * arguments over and exits with 0. The guard is settled before any application object exists, and
 * it listens only once that object is there. Documents requested during the splash are kept in a
 * local string until the main window can take them.
 */
#include "app/Application.h"

#include "app/Registration.h"
#include "app/TFMain.h"
#include "app/TFRM_Splash.h"
#include "app/VarnokApplication.h"
#include "documents/FileUtils.h"
#include "documents/ProgramIcon.h"
#include "documents/UserData.h"
#include "platform/i18n/Translation.h"
#include "platform/shell/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QStringList>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// decodeName turns the raw bytes of each argument into text with the file-name encoding, so paths
// with non-ASCII characters survive. The program name, argv[0], is included.
QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

} // namespace

void ShowSplash(int milliseconds) {
    // The splash closes itself: it is run here rather than through the dialog provider, which is
    // for dialogs that wait for the user.
    TFRM_Splash splash;
    splash.LB_Reader->setVisible(true);
    splash.LB_Version->setText(GetExeVersion());
    splash.setDuration(milliseconds);
    splash.exec();
}

std::unique_ptr<TFMain> StartMainWindow(const StartupOptions& options) {
    platform::SetActiveLanguage(GetLanguage());
    if (options.splashMilliseconds > 0)
        ShowSplash(options.splashMilliseconds);

    // Built after the language is set and the splash has closed, since exec() in ShowSplash
    // returns only then.
    auto main = std::make_unique<TFMain>();
    main->setWindowTitle(TFMain::captionFor(GetExeVersion()));
    if (options.registerFileType) {
        const QString program = QCoreApplication::applicationFilePath();
        RegisterFileType(QStringLiteral("VNK"), QStringLiteral("Varnok document file"),
                         QString::fromLatin1(kProgramIconName), program, true);
    }
    if (options.showMainWindow)
        main->showMaximized();
    return main;
}

// `main` is the context object of both connections, so they end by themselves when the window is
// destroyed before the guard.
void AttachHandOver(platform::SingleInstance& guard, TFMain& main) {
    // Brought to the front first, so that the activation does not replace the handed-over request.
    QObject::connect(&guard, &platform::SingleInstance::commandLineReceived, &main,
                     [&main] { main.ForceForegroundWindow(); });
    QObject::connect(&guard, &platform::SingleInstance::documentRequested, &main,
                     &TFMain::RequestOpenDocument);
}

int runApplication(int argc, char** argv) {
    return runApplication(argc, argv, StartupOptions());
}

void ConfigureMemory() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

int runApplication(int argc, char** argv, const StartupOptions& options) {
    ConfigureMemory();
    platform::SingleInstance guard(QString(), options.runtimeFolder);
    if (guard.acquire() == platform::SingleInstance::Role::Second) {
        QCoreApplication core(argc, argv);
        guard.handOver(argumentsOf(argc, argv));
        return 0;
    }

    // Qt keeps a reference to argc, which here is this function's own parameter and so outlives
    // `app`. `main` is declared later and is therefore destroyed first, as widgets must go before
    // their application object.
    VarnokApplication app(argc, argv);
    guard.listen();

    // A hand-over may arrive while the splash is shown: it waits for the main window.
    QString pendingDocument;
    const QMetaObject::Connection early =
        QObject::connect(&guard, &platform::SingleInstance::documentRequested, &app,
                         [&pendingDocument](const QString& path) { pendingDocument = path; });

    RunRegistrations();
    std::unique_ptr<TFMain> main = StartMainWindow(options);
    // No event loop runs between this line and the new connections, so no request falls between
    // the two receivers. If several documents arrived during the splash, only the last is opened,
    // because each one overwrote pendingDocument.
    QObject::disconnect(early);
    AttachHandOver(guard, *main);
    if (!pendingDocument.isEmpty())
        main->RequestOpenDocument(pendingDocument);
    return app.exec();
}
