#pragma once

#include "platform/report/model/ReportView.h"

namespace platform {

// Rich text kept as HTML; expressions between "[" and "]" are allowed as in the text object.
class RichView : public ReportView {
    Q_OBJECT
    Q_PROPERTY(QString RichText READ richText WRITE setRichText)
    Q_PROPERTY(bool AllowExpressions READ allowExpressions WRITE setAllowExpressions)
public:
    explicit RichView(QObject* parent = nullptr);

    QString richText() const { return m_html; }
    void setRichText(const QString& html) { m_html = html; }
    bool allowExpressions() const { return m_allowExpressions; }
    void setAllowExpressions(bool v) { m_allowExpressions = v; }

protected:
    void drawContent() override;

private:
    QString m_html;
    bool m_allowExpressions = true;
};

} // namespace platform
