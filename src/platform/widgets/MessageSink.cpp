/*
 * Shows messages as Qt message boxes, or writes them to stderr where no widget application exists.
 * The free showMessage() asks messageSink() for the target at each call, so a newly installed sink
 * takes effect with the next message.
 */
#include "platform/widgets/MessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace platform {
namespace {

class MessageBoxSink final : public MessageSink {
public:
    void showMessage(const QString& text, MessageKind kind, const QString& caption) override
    {
        // Widgets need a QApplication; the cast gives null both for a console application and when
        // no application object exists. The text alone is then printed, without kind or caption.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            return;
        }
        // Null when no window of the program is active; the box then opens without a parent.
        QWidget* parent = QApplication::activeWindow();
        const QString title = caption.isEmpty() ? QApplication::applicationName() : caption;
        switch (kind) {
        case MessageKind::Information:
            QMessageBox::information(parent, title, text);
            break;
        case MessageKind::Warning:
            QMessageBox::warning(parent, title, text);
            break;
        case MessageKind::Error:
            QMessageBox::critical(parent, title, text);
            break;
        }
    }
};

MessageBoxSink defaultSink;
// Borrowed like the dialog provider: the installed sink must outlive its use here.
MessageSink* currentSink = nullptr;

} // namespace

MessageSink& messageSink()
{
    return currentSink ? *currentSink : defaultSink;
}

void setMessageSink(MessageSink* sink)
{
    currentSink = sink;
}

void showMessage(const QString& text, MessageKind kind, const QString& caption)
{
    messageSink().showMessage(text, kind, caption);
}

} // namespace platform
