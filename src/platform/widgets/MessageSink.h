#pragma once

#include <QString>

namespace platform {

enum class MessageKind { Information, Warning, Error };

// The one place where the program's messages reach the user. Model classes and windows report
// through messageSink(); the default shows a message box, tests install their own sink so that
// nothing modal is left open.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const QString& text, MessageKind kind = MessageKind::Information,
                             const QString& caption = QString()) = 0;
};

// The process-wide sink. setMessageSink(nullptr) restores the message-box sink; the caller keeps
// ownership of the sink it installs.
MessageSink& messageSink();
void setMessageSink(MessageSink* sink);

// Shorthand for messageSink().showMessage(...).
void showMessage(const QString& text, MessageKind kind = MessageKind::Information,
                 const QString& caption = QString());

} // namespace platform
