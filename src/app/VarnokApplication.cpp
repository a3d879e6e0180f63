/*
 * Gives Qt the program's name and version and wraps event delivery in a try block, so that the
 * event loop goes on after a handler has thrown.
 */
#include "app/VarnokApplication.h"

#include "documents/FileUtils.h"
#include "platform/widgets/MessageSink.h"

#include <exception>

VarnokApplication::VarnokApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Varnok Reader"));
    setApplicationVersion(GetExeVersion());
    setQuitOnLastWindowClosed(true);
}

bool VarnokApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
    } catch (...) {
        platform::showMessage(QStringLiteral("Unexpected error"), platform::MessageKind::Error);
    }
    // Reached only after an exception; the event then counts as not handled.
    return false;
}
