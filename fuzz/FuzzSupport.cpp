/*
 * Sets up the process once for all inputs and turns an input into a file for readers that need a
 * path.
 */
#include "FuzzSupport.h"

#include "app/Registration.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace fuzzing {

namespace {

class SilentSink final : public platform::MessageSink {
public:
    void showMessage(const QString&, platform::MessageKind, const QString&) override {}
};

} // namespace

void init() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Qt picks its platform while the application is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to these, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static SilentSink sink;
    platform::setMessageSink(&sink);
    RunRegistrations();
}

QString writeInput(const uint8_t* data, size_t size, const QString& name) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Truncating makes an input replace the previous one of that name.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return QString();
    return path;
}

} // namespace fuzzing
