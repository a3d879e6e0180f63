/*
 * Implements the C functions a host program calls to create, fill and shut down a document panel,
 * with the helpers behind them. An entry point does its work only after EnsureLibraryReady has
 * succeeded, which ties it to a QApplication and that application's thread. VNK_Create_Panel
 * enters the new panel in a set of live addresses, and the panel's destroyed signal takes it out
 * again; VNK_Init and VNK_Terminate look the host's pointer up there before using it. Exceptions
 * stop at this boundary and become null, false or no effect.
 */
#include "app/PanelExports.h"

#include "app/InterfaceLanguage.h"
#include "app/Registration.h"
#include "app/TFDlg_Config.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/UserData.h"
#include "platform/i18n/Translation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/widgets/MessageSink.h"
#include "varnok/panel.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <unordered_set>

namespace vnkexports {
namespace {

// Holds bare addresses and owns no panel. There is no lock: the exported functions reach the set
// only on the application's thread.
std::unordered_set<const void*>& livePanels() {
    static std::unordered_set<const void*> panels;
    return panels;
}

// Keeps a panel the size of its owner's client area, whatever the owner's layout does.
class FillOwner final : public QObject {
public:
    // The panel is the QObject parent, so the filter goes when the panel does, and Qt then drops
    // it from the owner's filter list. The size is set once here because the owner may not be
    // resized for a long time.
    FillOwner(QWidget* panel, QWidget* owner) : QObject(panel), m_panel(panel) {
        owner->installEventFilter(this);
        m_panel->setGeometry(owner->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The parent test matters after a panel has been moved to another parent: the first
        // owner's resize events still arrive here and must not change the panel.
        if (event->type() == QEvent::Resize && watched == m_panel->parentWidget())
            m_panel->setGeometry(static_cast<QWidget*>(watched)->rect());
        // False passes the event on, so the owner still handles its own resize.
        return false;
    }

private:
    QWidget* m_panel;
};

const platform::TranslationTable& texts() {
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("VnkExports"))
            .addText(QStringLiteral("IDS_0"),
                     QStringLiteral("Il percorso della configurazione scelta è troppo lungo per il "
                                    "programma chiamante:\n%s"),
                     QStringLiteral("The path of the chosen configuration is too long for the calling "
                                    "program:\n%s")));
    return table;
}

// The text must end with a zero unit, since no length is passed. Null becomes an empty text.
QString fromUtf16(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

quint32 tickCount() {
    // Milliseconds since the system started, wrapping like a 32-bit counter.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits: 4294967301 ms gives 5. Values can therefore repeat, which
    // PanelName allows for.
    return quint32(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

bool isLiveWidget(const void* pointer) {
    // Compared against the application's widgets, never dereferenced before it is found.
    const QWidgetList widgets = QApplication::allWidgets();
    for (const QWidget* widget : widgets) {
        if (widget == pointer)
            return true;
    }
    return false;
}

} // namespace

bool EnsureLibraryReady() {
    QCoreApplication* app = QCoreApplication::instance();
    // qobject_cast yields null for a missing application as well as for one without widgets, so
    // app->thread() is reached only with a real object.
    if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread())
        return false;
    if (!RegistrationsDone()) {
        RunRegistrations();
        // Comes after the registrations because they create the translation dispatcher. It runs
        // only with the first set-up, so later calls leave the active language alone.
        ApplyInterfaceLanguage(GetLanguage());
    }
    return true;
}

void RegisterPanel(TF_VnkDocPanel* panel) {
    livePanels().insert(panel);
    // The signal comes from the QObject destructor, when the panel's own part is already gone. The
    // lambda therefore uses the pointer only as a key.
    QObject::connect(panel, &QObject::destroyed, [panel] { livePanels().erase(panel); });
}

TF_VnkDocPanel* FindPanel(const void* pointer) {
    if (!pointer || !livePanels().contains(pointer))
        return nullptr;
    // Casting back from void* is valid because the address was stored from a TF_VnkDocPanel
    // pointer.
    return static_cast<TF_VnkDocPanel*>(const_cast<void*>(pointer));
}

QString PanelName(const QObject& owner, quint32 tick) {
    const QString base = QStringLiteral("Vnk_PNL") + QString::number(tick);
    // With Vnk_PNL500 and Vnk_PNL500_2 already on the owner, tick 500 gives Vnk_PNL500_3.
    QString name = base;
    for (int n = 2; owner.findChild<QObject*>(name, Qt::FindDirectChildrenOnly); ++n)
        name = base + QStringLiteral("_%1").arg(n);
    return name;
}

} // namespace vnkexports

using namespace vnkexports;

extern "C" {

void* VNK_Create_Panel(void* owner) noexcept {
    try {
        if (!EnsureLibraryReady())
            return nullptr;
        if (!owner || !isLiveWidget(owner)) {
            platform::showMessage(QStringLiteral("Invalid Control !"));
            return nullptr;
        }
        auto* parent = static_cast<QWidget*>(owner);
        auto* panel = new TF_VnkDocPanel(parent);
        if (!panel) {
            platform::showMessage(QStringLiteral("Panel not created!"));
            return nullptr;
        }
        panel->setObjectName(PanelName(*parent, tickCount()));
        // Not stored anywhere: the panel owns it.
        new FillOwner(panel, parent);
        panel->show();
        RegisterPanel(panel);
        return panel;
    } catch (...) {
        try {
            platform::showMessage(QStringLiteral("Crash on ") + QString::number(0));
        } catch (...) {
        }
        return nullptr;
    }
}

void VNK_Init(void* panel, const char16_t* tests, const char16_t* configuration) noexcept {
    try {
        if (!EnsureLibraryReady())
            return;
        // A null, foreign or outdated pointer is ignored without a message.
        if (TF_VnkDocPanel* found = FindPanel(panel))
            found->Init(fromUtf16(tests), fromUtf16(configuration), true);
    } catch (...) {
        // The panel reports its own failures; nothing may reach the host.
    }
}

bool VNK_Select_Configuration_file(char16_t* path, size_t capacity, const char16_t* folder) noexcept {
    try {
        if (!path || !EnsureLibraryReady())
            return false;
        QString chosen;
        if (!SelectConfigurationFile(chosen, fromUtf16(folder), QApplication::activeWindow()))
            return false;
        // The capacity counts UTF-16 units including the closing zero: with 260, a path of 259
        // units fits and one of 260 is refused. The buffer is untouched on refusal.
        if (size_t(chosen.size()) + 1 > capacity) {
            const QString text =
                texts().textOrDefault(QStringLiteral("IDS_0"), QString(), platform::ActiveLanguage());
            platform::showMessage(QString(text).replace(QStringLiteral("%s"), chosen),
                                  platform::MessageKind::Warning);
            return false;
        }
        std::memcpy(path, chosen.utf16(), sizeof(char16_t) * size_t(chosen.size()));
        // An empty choice, meaning a new configuration, writes just this zero and still returns
        // true, so the host must tell it from a cancel by the result.
        path[chosen.size()] = u'\0';
        return true;
    } catch (...) {
        return false;
    }
}

bool VNK_Terminate(void* panel) noexcept {
    try {
        if (!EnsureLibraryReady())
            return false;
        TF_VnkDocPanel* found = FindPanel(panel);
        if (!found)
            return false;
        // Closes con1() only; this function neither deletes the panel nor takes it out of the
        // registry.
        found->con1().close();
        return true;
    } catch (...) {
        return false;
    }
}

} // extern "C"
