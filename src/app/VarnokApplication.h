#pragma once

// The application object. Besides QApplication's work it is the program's last resort for errors:
// an exception that escapes an event handler is caught here and shown to the user as an error
// message (through the message sink) instead of ending the program.

#include <QApplication>

class VarnokApplication : public QApplication {
    Q_OBJECT
public:
    VarnokApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
