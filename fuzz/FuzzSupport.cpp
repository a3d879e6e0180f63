#include "FuzzSupport.h"

#include "app/Registration.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QApplication>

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static SilentSink sink;
    platform::setMessageSink(&sink);
    RunRegistrations();
}

} // namespace fuzzing
