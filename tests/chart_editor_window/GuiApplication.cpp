// The editors need a QApplication and a home folder of their own (the chart pages keep their last
// tabs in the user's System folder); gtest_main runs the tests, so both are made here, once.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        home_ = new QTemporaryDir;
        const QString h = home_->path();
        QDir(h).mkpath(QStringLiteral("Documents/Varnok/System"));
        QDir(h).mkpath(QStringLiteral("Documents/Varnok/Templates"));
        QDir(h).mkpath(QStringLiteral("config"));
        qputenv("HOME", h.toUtf8());
        qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/config")).toUtf8());
        static int argc = 1;
        static char name[] = "test_chart_editor_window";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        delete home_;
    }

private:
    QApplication* app_ = nullptr;
    QTemporaryDir* home_ = nullptr;
};
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
} // namespace
