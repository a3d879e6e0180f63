/*
 * Shows a small always-on-top prompt offering a newer program version and, on Yes, runs the update
 * through the updater it owns. The updater reports back by signals: progress fills the gauge and
 * version labels, status lines gather in a list beyond the narrow window's edge, and success
 * writes that list to a log file. Do_updating links the handlers: it is set before the update
 * starts, makes closeEvent refuse to close, and is cleared by updateEnded on success, on a
 * reported failure or when there is no update.
 */
#include "app/TFWebUpdate_APP.h"
#include "platform/stream/DurableSave.h"

#include "app/TWebUpdater.h"
#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/text/Conversions.h"
#include "platform/widgets/MessageSink.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <cmath>

namespace {

// Used at both widths. Panel1 starts at y = 100 and is 200 - 108 = 92 high, so it ends 8 pixels
// above the bottom edge.
constexpr int kHeight = 200;

// A listed code is not enough to end the update: WebUpdate1Status also wants an errorCode above 1.
// Status 8 with error 5 ends it, while status 8 with error 1 is just listed.
bool isFailureStatus(int statusCode) {
    switch (statusCode) {
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
    case 11:
    case 16:
    case 17:
        return true;
    default:
        return false;
    }
}

} // namespace

const platform::TranslationTable& TFWebUpdate_APP::texts() {
    // The function-local static registers the table once, on the first call, however many prompts
    // are created.
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFWebUpdate_APP"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Impossibile eseguire aggiornamento!"),
                     QStringLiteral("Update failed!"))
            .addCaption(QStringLiteral("FWebUpdate_APP"), QStringLiteral("Aggiornamento applicazione"),
                        QStringLiteral("Application update"))
            .addCaption(QStringLiteral("Label1"),
                        QStringLiteral("E' disponibile un nuovo aggiornamento di Varnok"),
                        QStringLiteral("A new varsion of Varnok application it is available"))
            .addCaption(QStringLiteral("Label2"), QStringLiteral("Vuoi scaricare la nuova versione?"),
                        QStringLiteral("Do you want to download it?"))
            .addCaption(QStringLiteral("SpeedButton1"), QStringLiteral("SI"), QStringLiteral("Yes"))
            .addCaption(QStringLiteral("SpeedButton2"), QStringLiteral("NO"), QStringLiteral("No"))
            .addCaption(QStringLiteral("Label3"), QStringLiteral("Versione corrente:"),
                        QStringLiteral("Current version:"))
            .addCaption(QStringLiteral("Label5"), QStringLiteral("Nuova versione:"),
                        QStringLiteral("New version:")));
    return table;
}

// Takes ownership of the updater, which must not be null because the handlers use it unchecked.
TFWebUpdate_APP::TFWebUpdate_APP(std::unique_ptr<TWebUpdater> updater, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_updater(std::move(updater)) {
    setObjectName(QStringLiteral("FWebUpdate_APP"));
    // The window frees itself once a close is accepted, so it must be created with new, and a
    // pointer kept elsewhere dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);

    // Placed by coordinates, as the form is: the status list lies beyond the narrow width.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 12, NarrowWidth - 32, 20);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 36, NarrowWidth - 32, 20);
    SpeedButton1 = new QPushButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(NarrowWidth / 2 - 110, 64, 100, 28);
    SpeedButton2 = new QPushButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(NarrowWidth / 2 + 10, 64, 100, 28);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 100, NarrowWidth - 16, kHeight - 108);
    Label3 = new QLabel(Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(8, 4, 130, 20);
    Label3->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release that widens the
    // window.
    Label3->installEventFilter(this);
    Label4 = new QLabel(QStringLiteral("- - - -"), Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(140, 4, 240, 20);
    Gauge1 = new QProgressBar(Panel1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(8, 30, NarrowWidth - 32, 20);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Label5 = new QLabel(Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(8, 58, 130, 20);
    Label6 = new QLabel(QStringLiteral("- - - -"), Panel1);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(140, 58, 240, 20);
    Panel1->hide();

    // Also serves as the log buffer: WebUpdate1Success saves its items, so clearing or trimming
    // the list would drop lines from the file.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(NarrowWidth + 4, 8, WideWidth - NarrowWidth - 12, kHeight - 16);

    // Comes after the widgets are built and named: the caption keys in texts() equal their object
    // names, so rename both together.
    m_texts = new platform::FormTranslation(this, texts());
    setFixedSize(NarrowWidth, kHeight);
    // Needs the fixed size set above, because rect() supplies the half width and height to
    // subtract. Without a screen the default position stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Do_updating = false;
    connect(SpeedButton1, &QPushButton::clicked, this, &TFWebUpdate_APP::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFWebUpdate_APP::SpeedButton2Click);
    connect(m_updater.get(), &TWebUpdater::FileProgress, this, &TFWebUpdate_APP::WebUpdate1FileProgress);
    // Passing this as the context lets the destructor's disconnect remove the lambda along with
    // the other connections.
    connect(m_updater.get(), &TWebUpdater::WhatsNew, this, [this](const QString& text) { Whats_New = text; });
    connect(m_updater.get(), &TWebUpdater::Success, this, &TFWebUpdate_APP::WebUpdate1Success);
    connect(m_updater.get(), &TWebUpdater::Status, this, &TFWebUpdate_APP::WebUpdate1Status);
}

TFWebUpdate_APP::~TFWebUpdate_APP() {
    // The updater's signals must not reach a half-destroyed prompt.
    if (m_updater)
        disconnect(m_updater.get(), nullptr, this, nullptr);
}

bool TFWebUpdate_APP::NewVersionAvailable() {
    return m_updater->NewVersionAvailable();
}

// Returns 0 to 100, also for an unknown size or a position past the end. Ties round to even in the
// default rounding mode: 1 of 200 is 0.5 and gives 0, 3 of 200 is 1.5 and gives 2. Multiplying in
// floating point avoids overflowing qint64.
int TFWebUpdate_APP::ProgressPercent(qint64 position, qint64 size) {
    if (size <= 0 || position <= 0)
        return 0;
    if (position >= size)
        return 100;
    // position < size, so the quotient is below 100 and long double holds both exactly enough.
    return int(std::nearbyint(static_cast<long double>(position) * 100.0L / static_cast<long double>(size)));
}

void TFWebUpdate_APP::SpeedButton1Click() {
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    Panel1->show();
    Label4->setText(m_updater->CurrentVersion());
    // Must precede StartUpdate: if the updater signals the end from inside that call, setting the
    // flag afterwards would leave the window impossible to close.
    Do_updating = true;
    m_updater->StartUpdate();
}

void TFWebUpdate_APP::SpeedButton2Click() {
    close();
}

void TFWebUpdate_APP::Label3Click() {
    setFixedSize(WideWidth, height());
}

bool TFWebUpdate_APP::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on, so the label handles it as usual.
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease)
        Label3Click();
    return QWidget::eventFilter(watched, event);
}

void TFWebUpdate_APP::closeEvent(QCloseEvent* event) {
    if (Do_updating) {
        // An ignored close also prevents the deletion on close, so the updater lives on while it
        // works. Each way an update ends must therefore reach updateEnded.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TFWebUpdate_APP::WebUpdate1FileProgress(const QString& file, qint64 position, qint64 size) {
    Q_UNUSED(file); // the updater reports the package only
    Gauge1->setValue(ProgressPercent(position, size));
    Label4->setText(m_updater->CurrentVersion());
    Label6->setText(m_updater->NewVersion());
}

void TFWebUpdate_APP::WebUpdate1Success() {
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines << ListBox1->item(i)->text();
    QSaveFile log(GetUserDataPath(QStringLiteral("Varnok/System")) + QStringLiteral("WEBUPDATE_LOG.TXT"));
    // The folder has to exist before open, since QSaveFile creates its temporary file there. If
    // either step fails the log is skipped and the update still ends normally.
    if (QDir().mkpath(GetUserDataPath(QStringLiteral("Varnok/System"))) && log.open(QIODevice::WriteOnly)) {
        log.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        platform::commitDurably(log);
    }
    Label6->setText(m_updater->NewVersion());
    updateEnded();
}

void TFWebUpdate_APP::WebUpdate1Status(const QString& text, int statusCode, int errorCode) {
    const QString line =
        platform::Format(QStringLiteral("Errore:%0.0d stato: %s [%0.0d]"), {errorCode, text, statusCode});
    // Added before the checks below, so the line that reports a failure is in the list as well as
    // in the message.
    ListBox1->addItem(line);
    ListBox1->scrollToBottom();
    if (isFailureStatus(statusCode) && errorCode > 1) {
        platform::showMessage(m_texts->GetTextOrDefault(QStringLiteral("IDS_2")) + QStringLiteral("\r\n") +
                                  line,
                              platform::MessageKind::Error);
        updateEnded();
    }
    if (statusCode == WUS_NoUpdate)
        updateEnded();
}

// May run more than once without harm. SpeedButton1 stays disabled, so each prompt allows one
// attempt and then can just be closed.
void TFWebUpdate_APP::updateEnded() {
    Do_updating = false;
    SpeedButton2->setEnabled(true);
}
