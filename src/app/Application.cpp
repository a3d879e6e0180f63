#include "app/Application.h"

#include <QApplication>
#include <QMainWindow>

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnok Reader"));
    QApplication::setApplicationVersion(QStringLiteral(VARNOK_VERSION));
    QMainWindow main;
    main.setObjectName(QStringLiteral("FMain"));
    main.setWindowTitle(QStringLiteral("Varnok Reader - v.%1").arg(QStringLiteral(VARNOK_VERSION)));
    main.resize(1024, 720);
    main.show();
    return app.exec();
}
