// varnok-host: a small host program for libvarnok.so. It loads the library at run time, finds the
// four panel functions by name and shows a document panel in its own window on the test files of
// its command line.
//
//     varnok-host [--library PATH] [--configuration FILE.CFG] [TEST.TXT ...]
//
// Without steps it makes the panel, opens it on the files and waits for the user. With --step
// options it carries out those steps in order instead, printing one line per step on standard
// output, and ends after the last one; messages and the configuration chooser are then answered
// by the program itself (see --answer), so that it can be driven from a script:
//
//     create            make a panel in the window          -> "create <name>" or "create null"
//     create-null       VNK_Create_Panel(nullptr)           -> "create null"
//     create-pair       two panels at once, same owner      -> "pair <name> <name>"
//     init              open the panel on the files          -> "init"
//     terminate         VNK_Terminate on the panel           -> "terminate 1" or "terminate 0"
//     foreign           VNK_Init/VNK_Terminate on pointers the library did not make (the window,
//                       an arbitrary address, null)          -> "foreign <r1> <r2> <r3>"
//     stale             the same on a panel that was freed  -> "stale <r>"
//     select:N[:DIR]    VNK_Select_Configuration_file with a buffer of N units holding "unchanged"
//                       (as far as it fits)                  -> "select <r> <buffer>"
//     state             the panel's name, visibility, size against the window, its tab texts
//     grab:FILE.png     the window's pixels
//
//     --answer ok:NAME | new | cancel   how the next configuration chooser is answered (once each,
//                                       in order; cancel when none is left)
// Every message box is printed as "message <text>" and closed.

#include "varnok/panel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QFileInfo>
#include <QLibrary>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#ifndef VARNOK_LIBRARY
#define VARNOK_LIBRARY "libvarnok.so"
#endif

namespace {

struct PanelFunctions {
    decltype(&VNK_Create_Panel) create = nullptr;
    decltype(&VNK_Init) init = nullptr;
    decltype(&VNK_Select_Configuration_file) select = nullptr;
    decltype(&VNK_Terminate) terminate = nullptr;
};

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

const char16_t* utf16(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.utf16());
}

QString nameOf(void* panel) {
    return panel ? static_cast<QObject*>(panel)->objectName() : QStringLiteral("null");
}

// Answers what the library shows while a step runs.
class Answerer : public QObject {
public:
    explicit Answerer(const QStringList& answers) : m_answers(answers) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Answerer::look);
        timer->start(30);
    }

private:
    void look() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                say(QStringLiteral("message ") + box->text().replace(u'\n', u' ').replace(u'\r', u' '));
                box->done(QMessageBox::Ok);
            } else if (auto* dialog = qobject_cast<QDialog*>(window);
                       dialog && dialog->objectName() == QLatin1String("FDlg_Config")) {
                answerChooser(dialog);
            }
        }
    }

    void answerChooser(QDialog* dialog) {
        const QString answer = m_answers.isEmpty() ? QStringLiteral("cancel") : m_answers.takeFirst();
        if (answer.startsWith(QLatin1String("ok:"))) {
            const QString name = answer.mid(3);
            for (auto* list : dialog->findChildren<QListWidget*>()) {
                const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
                if (!items.isEmpty() && list->isVisibleTo(dialog)) {
                    list->setCurrentItem(items.first());
                    items.first()->setSelected(true);
                }
            }
            if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")))
                ok->click();
        } else if (answer == QLatin1String("new")) {
            if (auto* button = dialog->findChild<QPushButton*>(QStringLiteral("SpeedButton1")))
                button->click();
        } else {
            dialog->reject();
        }
    }

    QStringList m_answers;
};

class HostWindow : public QMainWindow {
public:
    HostWindow(const PanelFunctions& f, QStringList files, QString configuration)
        : m_f(f), m_files(std::move(files)), m_configuration(std::move(configuration)) {
        setObjectName(QStringLiteral("HostWindow"));
        setWindowTitle(QStringLiteral("Varnok host"));
        m_owner = new QWidget(this);
        m_owner->setObjectName(QStringLiteral("HostPanelOwner"));
        setCentralWidget(m_owner);
        resize(900, 640);
    }

    void run(const QString& step) {
        if (step == QLatin1String("create")) {
            m_panel = m_f.create(m_owner);
            say(QStringLiteral("create ") + nameOf(m_panel));
        } else if (step == QLatin1String("create-null")) {
            say(QStringLiteral("create ") + nameOf(m_f.create(nullptr)));
        } else if (step == QLatin1String("create-pair")) {
            void* a = m_f.create(m_owner);
            void* b = m_f.create(m_owner);
            say(QStringLiteral("pair %1 %2").arg(nameOf(a), nameOf(b)));
            if (!m_panel)
                m_panel = b;
        } else if (step == QLatin1String("init")) {
            m_f.init(m_panel, utf16(m_files.join(QStringLiteral("\r\n"))), utf16(m_configuration));
            say(QStringLiteral("init"));
        } else if (step == QLatin1String("terminate")) {
            say(QStringLiteral("terminate %1").arg(int(m_f.terminate(m_panel))));
        } else if (step == QLatin1String("foreign")) {
            void* odd = reinterpret_cast<void*>(quintptr(0x10));
            m_f.init(m_owner, utf16(m_files.join(u'\n')), nullptr);
            m_f.init(odd, nullptr, nullptr);
            m_f.init(nullptr, nullptr, nullptr);
            say(QStringLiteral("foreign %1 %2 %3")
                    .arg(int(m_f.terminate(m_owner)))
                    .arg(int(m_f.terminate(odd)))
                    .arg(int(m_f.terminate(nullptr))));
        } else if (step == QLatin1String("stale")) {
            auto owner = std::make_unique<QWidget>();
            void* panel = m_f.create(owner.get());
            owner.reset();
            m_f.init(panel, utf16(m_files.join(u'\n')), nullptr);
            say(QStringLiteral("stale %1").arg(int(m_f.terminate(panel))));
        } else if (step.startsWith(QLatin1String("select:"))) {
            const QStringList parts = step.split(u':');
            const size_t capacity = parts.value(1).toULong();
            const QString folder = parts.mid(2).join(u':');
            std::vector<char16_t> buffer(capacity + 1, u'\0');
            const QString unchanged = QStringLiteral("unchanged").left(int(capacity ? capacity - 1 : 0));
            std::copy(unchanged.utf16(), unchanged.utf16() + unchanged.size(), buffer.begin());
            const bool chosen = m_f.select(buffer.data(), capacity, utf16(folder));
            say(QStringLiteral("select %1 %2").arg(int(chosen)).arg(QString::fromUtf16(buffer.data())));
        } else if (step == QLatin1String("state")) {
            QStringList tabs;
            if (auto* panel = static_cast<QWidget*>(m_panel)) {
                if (auto* bar = panel->findChild<QTabBar*>())
                    for (int i = 0; i < bar->count(); ++i)
                        tabs << bar->tabText(i);
                say(QStringLiteral("state %1 visible=%2 fills=%3 tabs=%4")
                        .arg(panel->objectName())
                        .arg(int(panel->isVisible()))
                        .arg(int(panel->geometry() == m_owner->rect()))
                        .arg(tabs.join(u'|')));
            } else {
                say(QStringLiteral("state none"));
            }
        } else if (step.startsWith(QLatin1String("grab:"))) {
            say(QStringLiteral("grab %1").arg(int(grab().save(step.mid(5), "PNG"))));
        } else {
            say(QStringLiteral("unknown step ") + step);
        }
    }

    void openInteractively() {
        m_panel = m_f.create(m_owner);
        if (m_panel)
            m_f.init(m_panel, utf16(m_files.join(u'\n')), utf16(m_configuration));
    }

private:
    PanelFunctions m_f;
    QStringList m_files;
    QString m_configuration;
    QWidget* m_owner;
    void* m_panel = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a Varnok document panel on test files."));
    parser.addHelpOption();
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("libvarnok.so to load."),
                                     QStringLiteral("path"), QStringLiteral(VARNOK_LIBRARY));
    const QCommandLineOption configuration(QStringLiteral("configuration"),
                                           QStringLiteral("The configuration (.CFG) to open the files with."),
                                           QStringLiteral("file"));
    const QCommandLineOption step(QStringLiteral("step"),
                                  QStringLiteral("A step to carry out (see the source)."),
                                  QStringLiteral("step"));
    const QCommandLineOption answer(
        QStringLiteral("answer"),
        QStringLiteral("How to answer the next configuration chooser: ok:NAME, new, cancel."),
        QStringLiteral("answer"));
    parser.addOptions({library, configuration, step, answer});
    parser.addPositionalArgument(QStringLiteral("tests"), QStringLiteral("Test files to show."),
                                 QStringLiteral("[TEST...]"));
    parser.process(app);

    QLibrary lib(parser.value(library));
    if (!lib.load()) {
        std::fprintf(stderr, "varnok-host: %s\n", lib.errorString().toLocal8Bit().constData());
        return 2;
    }
    PanelFunctions f;
    f.create = reinterpret_cast<decltype(f.create)>(lib.resolve("VNK_Create_Panel"));
    f.init = reinterpret_cast<decltype(f.init)>(lib.resolve("VNK_Init"));
    f.select = reinterpret_cast<decltype(f.select)>(lib.resolve("VNK_Select_Configuration_file"));
    f.terminate = reinterpret_cast<decltype(f.terminate)>(lib.resolve("VNK_Terminate"));
    if (!f.create || !f.init || !f.select || !f.terminate) {
        std::fprintf(stderr, "varnok-host: %s lacks the panel functions\n", qPrintable(lib.fileName()));
        return 2;
    }
    say(QStringLiteral("loaded ") + QFileInfo(lib.fileName()).absoluteFilePath());

    QStringList files;
    for (const QString& file : parser.positionalArguments())
        files << QFileInfo(file).absoluteFilePath();
    HostWindow window(f, files, parser.value(configuration));
    window.show();

    const QStringList steps = parser.values(step);
    if (steps.isEmpty()) {
        window.openInteractively();
        return app.exec();
    }
    Answerer answerer(parser.values(answer));
    QTimer::singleShot(0, &window, [&] {
        for (const QString& s : steps) {
            window.run(s);
            QCoreApplication::processEvents();
        }
        say(QStringLiteral("done"));
        // The library's objects go with the window, before the library could be unloaded.
        QCoreApplication::quit();
    });
    return app.exec();
}
