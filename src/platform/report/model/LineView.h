#pragma once

#include "platform/report/model/ReportView.h"

namespace platform {

// A line drawn with the frame's colour, width and style: horizontal when its height is 0,
// vertical when its width is 0, otherwise from corner to corner when Diagonal is set.
class LineView : public ReportView {
    Q_OBJECT
    Q_PROPERTY(bool Diagonal READ isDiagonal WRITE setDiagonal)
public:
    explicit LineView(QObject* parent = nullptr);

    bool isDiagonal() const { return m_diagonal; }
    void setDiagonal(bool v) { m_diagonal = v; }

protected:
    void drawContent() override;

private:
    bool m_diagonal = false;
};

} // namespace platform
