#pragma once

#include "platform/report/model/ReportComponent.h"

namespace platform {

// What every page of a report has: whether it takes part in preparation (Visible). The report's
// pages are DataPage, ReportPage and DialogPage.
class BasePage : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
public:
    using ReportComponent::ReportComponent;

    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }

private:
    bool m_visible = true;
};

} // namespace platform
