/*
 * Builds the splash dialog in code, paints its picture at run time and lets a timer close it. The
 * constructor lays out the labels and gives the timer its interval, but does not start it; showing
 * the dialog sizes it, centres it and starts the countdown. When the timer fires the dialog is
 * accepted, so a caller that runs it modally gets control back.
 */
#include "app/TFRM_Splash.h"

#include "platform/i18n/FormTranslation.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

const platform::TranslationTable& TFRM_Splash::texts() {
    // The reference is a function-local static, so the table is registered once, on the first
    // call, and later calls return the same one.
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFRM_Splash"))
            .addCaption(QStringLiteral("Label1"), QStringLiteral("Versione"), QStringLiteral("Version")));
    return table;
}

QPixmap TFRM_Splash::splashPicture() {
    const QSize size(420, 150);
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(18, 52, 96));
    sky.setColorAt(1, QColor(40, 110, 170));
    // A new QPixmap has undefined content, so the gradient has to cover all of it before anything
    // else is drawn.
    p.fillRect(picture.rect(), sky);

    // A small chart: grid, axes and two recorded channels.
    const QRectF plot(24, 18, 220, 112);
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    // Inner lines at the quarters only: i = 1, 2, 3 gives y = 46, 74, 102 and x = 79, 134, 189.
    // The left and bottom edges are left to the axes.
    for (int i = 1; i < 4; ++i) {
        const double y = plot.top() + plot.height() * i / 4.0;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        const double x = plot.left() + plot.width() * i / 4.0;
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    p.setPen(QPen(QColor(230, 236, 245), 2));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());

    // A rising line plus a damped sine, sampled at 111 points with t from 0 to 1. Pixel y grows
    // downwards, hence the subtraction from the bottom. For the first curve t = 0 gives v = 0 and
    // y = 130 - 0.15 * 112 = 113.2, and t = 1 gives v of about 0.78 and y of about 52.
    const auto curve = [&](double phase, double amplitude, double rise) {
        QPainterPath path;
        for (int i = 0; i <= 110; ++i) {
            const double t = i / 110.0;
            const double v = rise * t + amplitude * std::sin(6.0 * t + phase) * std::exp(-1.5 * t);
            const QPointF pt(plot.left() + t * plot.width(),
                             plot.bottom() - (0.15 + 0.7 * v) * plot.height());
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        return path;
    };
    p.setPen(QPen(QColor(255, 196, 61), 2.5));
    p.drawPath(curve(0.0, 0.35, 0.8));
    p.setPen(QPen(QColor(120, 230, 160), 2.0));
    p.drawPath(curve(1.7, 0.25, 0.45));

    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(256, 30, 160, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Varnok"));
    title.setPixelSize(24);
    title.setBold(false);
    p.setFont(title);
    p.setPen(QColor(214, 228, 245));
    p.drawText(QRectF(256, 74, 160, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Reader"));
    return picture;
}

TFRM_Splash::TFRM_Splash(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_Splash"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);

    // The thin dialog frame: the window has no caption bar, so it draws its own border.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Panel1"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(splashPicture());

    LB_Reader = new QLabel(QStringLiteral("READER  "), frame);
    LB_Reader->setObjectName(QStringLiteral("LB_Reader"));
    QFont edition = LB_Reader->font();
    edition.setPixelSize(22);
    edition.setBold(true);
    LB_Reader->setFont(edition);
    LB_Reader->setVisible(false);

    Label1 = new QLabel(QStringLiteral("Versione"), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    LB_Version = new QLabel(QStringLiteral("0.0.0.0"), frame);
    LB_Version->setObjectName(QStringLiteral("LB_Version"));
    QFont version = LB_Version->font();
    version.setBold(true);
    LB_Version->setFont(version);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(Image1, 0, 0, 1, 3);
    grid->addWidget(LB_Reader, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(Label1, 1, 1, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(LB_Version, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    // Column 0 takes the spare width, which keeps the version pair at the right even while
    // LB_Reader is hidden.
    grid->setColumnStretch(0, 1);
    // The margin equals the frame's line width, so the picture does not cover the border.
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setHorizontalSpacing(8);
    grid->setRowMinimumHeight(1, 36);
    for (QLabel* l : {LB_Reader, Label1, LB_Version})
        l->setContentsMargins(10, 0, 10, 0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(DefaultDurationMs);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);

    m_texts = new platform::FormTranslation(this, texts());
}

// While the timer is running, a new interval starts the countdown again; 0 closes the dialog as
// soon as the event loop reaches the timer.
void TFRM_Splash::setDuration(int milliseconds) {
    Timer1->setInterval(milliseconds);
}

int TFRM_Splash::duration() const {
    return Timer1->interval();
}

void TFRM_Splash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The labels may have received other texts since construction, so the size is settled before
    // the position is worked out from it.
    adjustSize();
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        // The whole screen counts here, including any part a task bar occupies.
        r.moveCenter(s->geometry().center());
        move(r.topLeft());
    }
    Timer1->start();
}
