#pragma once

#include "platform/report/model/ReportComponent.h"

#include <QColor>
#include <QPoint>

class QPainter;

namespace platform {

// What a mouse handler of the preview tells the engine back.
struct ReportEventParams {
    bool Refresh = false;  // repaint the page
    bool Modified = false; // the object changed
};

// The base of the objects on bands: text, line, shape, picture, rich text, the chart and every
// class of the object registry. It has a frame (sides, colour, width, style) and a fill, and it
// offers the drawing steps that renderers call:
//   BeginDraw(painter, scaleX, scaleY, offsetX, offsetY)  sets the device rectangle FX..FY1
//   DrawBackground()                                       fills it
//   (the object's own content)
//   DrawFrame()                                            draws the frame sides
// Draw() runs them in that order; a class draws its content in drawContent() or replaces Draw().
// Preparation calls BeforeStartReport() on every view before it starts and GetData() when it
// processes the view.
class ReportView : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool Printable READ isPrintable WRITE setPrintable)
    Q_PROPERTY(FrameSides FrameTyp READ frameSides WRITE setFrameSides)
    Q_PROPERTY(QColor FrameColor READ frameColor WRITE setFrameColor)
    Q_PROPERTY(double FrameWidth READ frameWidth WRITE setFrameWidth)
    Q_PROPERTY(FrameStyle FrameStyle READ frameStyle WRITE setFrameStyle)
    Q_PROPERTY(QColor FillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(Restrictions Restrictions READ restrictions WRITE setRestrictions)
    Q_PROPERTY(Editable Editable READ editable WRITE setEditable)
    Q_PROPERTY(QString DataSet READ dataSetName WRITE setDataSetName)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString Hint READ hint WRITE setHint)
    Q_PROPERTY(QString OnBeforePrint READ onBeforePrint WRITE setOnBeforePrint)
    Q_PROPERTY(QString OnAfterPrint READ onAfterPrint WRITE setOnAfterPrint)
    Q_PROPERTY(QString OnAfterData READ onAfterData WRITE setOnAfterData)
    Q_PROPERTY(int GroupIndex READ groupIndex WRITE setGroupIndex)
public:
    enum FrameSide { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(FrameSides, FrameSide)
    Q_FLAG(FrameSides)
    enum FrameStyle { Solid, Dash, Dot, DashDot, DashDotDot, Double };
    Q_ENUM(FrameStyle)
    enum Restriction { DontModify = 1, DontSize = 2, DontMove = 4, DontDelete = 8, DontEdit = 16 };
    Q_DECLARE_FLAGS(Restrictions, Restriction)
    Q_FLAG(Restrictions)
    enum EditableFlag { AllowInPreview = 1, AllowInDesigner = 2 };
    Q_DECLARE_FLAGS(Editable, EditableFlag)
    Q_FLAG(Editable)

    explicit ReportView(QObject* parent = nullptr);

    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    bool isPrintable() const { return m_printable; }
    void setPrintable(bool v) { m_printable = v; }
    FrameSides frameSides() const { return m_frameSides; }
    void setFrameSides(FrameSides v) { m_frameSides = v; }
    QColor frameColor() const { return m_frameColor; }
    void setFrameColor(const QColor& c) { m_frameColor = c; }
    double frameWidth() const { return m_frameWidth; }
    void setFrameWidth(double w) { m_frameWidth = w; }
    FrameStyle frameStyle() const { return m_frameStyle; }
    void setFrameStyle(FrameStyle s) { m_frameStyle = s; }
    // An invalid colour means no fill (transparent).
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& c) { m_fillColor = c; }
    Restrictions restrictions() const { return m_restrictions; }
    void setRestrictions(Restrictions r) { m_restrictions = r; }
    Editable editable() const { return m_editable; }
    void setEditable(Editable e) { m_editable = e; }
    QString dataSetName() const { return m_dataSet; }
    void setDataSetName(const QString& v) { m_dataSet = v; }
    QString dataField() const { return m_dataField; }
    void setDataField(const QString& v) { m_dataField = v; }
    QString hint() const { return m_hint; }
    void setHint(const QString& v) { m_hint = v; }
    QString onBeforePrint() const { return m_onBeforePrint; }
    void setOnBeforePrint(const QString& v) { m_onBeforePrint = v; }
    QString onAfterPrint() const { return m_onAfterPrint; }
    void setOnAfterPrint(const QString& v) { m_onAfterPrint = v; }
    QString onAfterData() const { return m_onAfterData; }
    void setOnAfterData(const QString& v) { m_onAfterData = v; }

    // Objects of one band with the same non-zero group index are selected and moved together in
    // the designer.
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int v) { m_groupIndex = v; }

    // The cursor shown over the object in the preview (run-time only).
    Qt::CursorShape cursor() const { return m_cursor; }
    void setCursor(Qt::CursorShape c) { m_cursor = c; }

    // --- preparation hooks
    virtual void BeforeStartReport() {}
    virtual void GetData() {}
    // False when what GetData reads never changes the object's size: the engine's first pass of two
    // (which only counts pages) then leaves GetData to the pass that prints.
    virtual bool sizeDependsOnData() const { return true; }
    // Called by the preparation for the views on the report's notification list (see
    // Report::addToNotifyList) when a band is about to print; sender is the band.
    virtual void OnNotify(ReportComponent* sender) { Q_UNUSED(sender); }
    // The report the object belongs to (nullptr for a detached copy).
    Report* GetReport() const { return report(); }

    // --- drawing
    // Draws the object at the given scales and offsets (device pixels = report pixels * scale +
    // offset). The default runs BeginDraw, DrawBackground, drawContent and DrawFrame.
    virtual void Draw(QPainter* painter, double scaleX, double scaleY, double offsetX, double offsetY);
    void BeginDraw(QPainter* painter, double scaleX, double scaleY, double offsetX, double offsetY);
    void DrawBackground();
    void DrawFrame();
    // The device rectangle of the last BeginDraw.
    int FX = 0, FY = 0, FX1 = 0, FY1 = 0;
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    QPainter* painter() const { return m_painter; }
    // Set by the renderer while it draws for a printer.
    bool IsPrinting() const { return m_isPrinting; }
    void setPrinting(bool v) { m_isPrinting = v; }
    // False when exports must take the object as a picture rather than as vector content.
    bool AllowVectorExport() const { return m_allowVectorExport; }
    void setAllowVectorExport(bool v) { m_allowVectorExport = v; }

    // --- preview mouse events (the default handles nothing and returns false)
    virtual bool DoMouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             ReportEventParams& params);
    virtual bool DoMouseUp(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                           ReportEventParams& params);
    virtual bool DoMouseMove(int x, int y, Qt::KeyboardModifiers shift, ReportEventParams& params);
    virtual void DoMouseLeave(ReportEventParams& params);

protected:
    virtual void drawContent() {}

private:
    bool m_visible = true;
    bool m_printable = true;
    FrameSides m_frameSides;
    QColor m_frameColor = Qt::black;
    double m_frameWidth = 1;
    FrameStyle m_frameStyle = Solid;
    QColor m_fillColor;
    Restrictions m_restrictions;
    Editable m_editable;
    QString m_dataSet;
    QString m_dataField;
    QString m_hint;
    QString m_onBeforePrint;
    QString m_onAfterPrint;
    QString m_onAfterData;
    int m_groupIndex = 0;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    QPainter* m_painter = nullptr;
    double m_scaleX = 1, m_scaleY = 1;
    bool m_isPrinting = false;
    bool m_allowVectorExport = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ReportView::FrameSides)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReportView::Restrictions)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReportView::Editable)

} // namespace platform
