/*
 * Gives a test its own home by changing environment variables: SetUp saves each former value
 * first, and TearDown, which also runs after a failed test, writes it back. home() is empty until
 * SetUp has run.
 */
#pragma once

// Points HOME and the XDG folders at a fresh temporary folder for one test, and puts them back after.

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        home_ = QDir(dir_.path()).absolutePath();
        set("HOME", home_);
        set("XDG_CONFIG_HOME", home_ + "/.config");
        set("XDG_DATA_HOME", home_ + "/.local/share");
        set("XDG_CACHE_HOME", home_ + "/.cache");
        set("XDG_RUNTIME_DIR", home_ + "/run");
        QDir().mkpath(home_ + "/run");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }
    QString home() const { return home_; }
    QString documents() const { return home_ + "/Documents"; }

private:
    void set(const char* name, const QString& value) {
        // Just the first value is saved, so a variable set twice still returns to its state before
        // the test.
        if (!saved_.count(name))
            saved_[name] =
                qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
        qputenv(name, value.toUtf8());
    }
    QTemporaryDir dir_;
    QString home_;
    // An empty optional marks a variable that did not exist and must be removed again, not left
    // empty.
    std::map<std::string, std::optional<QByteArray>> saved_;
};
