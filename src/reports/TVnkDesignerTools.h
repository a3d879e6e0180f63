#pragma once

#include <QObject>
#include <QString>

#include "reports/DesignerTools.h"

class TFVNKDesigner;

namespace platform {
class FormTranslation;
class ReportDesigner;
class TranslationTable;
} // namespace platform

// The designer window's own tools at work: the three data-tool buttons (group of bands, data
// source, change of data source), the display-format panel that follows the selection and the four
// layout buttons. It enables and connects the window's controls each time the window's designer
// starts, and records every tool's change as one step of the designer's undo.
//
// While it exists it watches the application's left-button releases (as the window's message
// hook): after each one the format panel shows the selected text objects' formats.
class TVnkDesignerTools : public QObject {
    Q_OBJECT
public:
    // The tools of a window (made on first use, owned by the window).
    static TVnkDesignerTools* attach(TFVNKDesigner* window);
    static TVnkDesignerTools* of(const TFVNKDesigner* window);

    static const platform::TranslationTable& texts();
    QString text(const QString& id) const;

    // Click handlers of the tool buttons.
    void GenerateBands();
    void GenerateQuery();
    void ChangeDataSourceTool();
    // The format panel: shows the selection's formats; applies a kind, a format string.
    void SyncFormatPanel();
    void ApplyFormatKind(int kind);
    void ApplyFormatString();
    // Layout buttons.
    void DistributeLeft();
    void DistributeRight();
    void DoRedimbyside();
    void ResizeUpTo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TVnkDesignerTools(TFVNKDesigner* window);
    ~TVnkDesignerTools() override;
    void connectControls();
    platform::ReportDesigner* designer() const;
    void showPanel(const FormatPanelState& panel);
    // Marks the designer modified: the change is one undo step named label; the views follow.
    void recordStep(const QString& label);

    TFVNKDesigner* m_window;
    FormatPanelState m_panel;
    bool m_connected = false;
    bool m_syncPending = false;
    platform::FormTranslation* m_texts;
};

// The designer windows that the document panel makes get their tools (start-up call list, after
// the window's own registration).
void RegisterVnkDesignerTools();
