#pragma once

// Test doubles for the message sink and the dialog provider: they record what the program said
// and answer its questions from queues that the test fills. Install them with the RAII guards.

#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

namespace testui {

class RecordingSink final : public platform::MessageSink {
public:
    RecordingSink() { platform::setMessageSink(this); }
    ~RecordingSink() override { platform::setMessageSink(nullptr); }
    void showMessage(const QString& text, platform::MessageKind, const QString&) override
    {
        messages << text;
    }
    QStringList messages;
};

class ScriptedDialogs final : public platform::DialogProvider {
public:
    ScriptedDialogs() { platform::setDialogProvider(this); }
    ~ScriptedDialogs() override { platform::setDialogProvider(nullptr); }

    Answer question(QWidget*, const QString& text, Buttons, const QString&) override
    {
        questions << text;
        if (answers.empty())
            return defaultAnswer;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return take(fileNames);
    }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        QStringList all(fileNames.begin(), fileNames.end());
        fileNames.clear();
        return all;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return take(fileNames);
    }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return take(fileNames); }

    // Each dialog run calls the next handler (or rejects when none is queued); the handler may fill
    // the dialog's controls and returns its result.
    int exec(QDialog* dialog) override
    {
        dialogs << dialog->objectName();
        if (handlers.empty())
            return QDialog::Rejected;
        auto h = std::move(handlers.front());
        handlers.pop_front();
        return h(dialog);
    }

    std::deque<Answer> answers;
    Answer defaultAnswer = Answer::No;
    std::deque<QString> fileNames;
    std::deque<std::function<int(QDialog*)>> handlers;
    QStringList questions;
    QStringList dialogs;

private:
    static QString take(std::deque<QString>& q)
    {
        if (q.empty())
            return QString();
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

} // namespace testui
