#pragma once

// The two window messages of the document panel, as custom event types with the numbers and
// parameters of the messages they stand for:
//
//   WM_CHART_MSG    1024   WParam 1, LParam a text: the chart's cursor read-out
//   WM_REFRESH_MSG  1025   WParam 1, LParam 0: store the shown report and prepare it again
//
// Post or send a TVnkPanelMessage to the panel (QCoreApplication::postEvent / sendEvent).

#include <QEvent>
#include <QString>

inline constexpr QEvent::Type WM_CHART_MSG = QEvent::Type(1024);
inline constexpr QEvent::Type WM_REFRESH_MSG = QEvent::Type(1025);

class TVnkPanelMessage : public QEvent {
public:
    TVnkPanelMessage(QEvent::Type type, qintptr wParam, const QString& text = QString())
        : QEvent(type), WParam(wParam), LParam(text) {}

    const qintptr WParam;
    // The text that LParam points to (WM_CHART_MSG); empty for LParam 0.
    const QString LParam;
};
