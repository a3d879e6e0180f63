#pragma once

#include "platform/report/model/BasePage.h"

namespace platform {

// A dialog form that a report may show while it is prepared. The engine keeps its size and
// caption; the dialog controls on it are objects of the registry like any other.
class DialogPage : public BasePage {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    explicit DialogPage(QObject* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& v) { m_caption = v; }

private:
    QString m_caption;
};

} // namespace platform
