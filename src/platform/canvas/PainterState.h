#pragma once

// The state a painter draws under, kept as a paint engine sees it change (pen, brush, font,
// background, transform, each clip step under the transform it was given in, render hints,
// composition mode, opacity), so that it can be set again on another painter:
// - applyTo() sets it on a painter that records (as the drawing set it, step for step), and
// - playOn() sets it on the painter a recording is played into, the way a recorded QPicture
//   sets its own state when it is played: transforms after `world`, only the antialiasing and
//   smooth-pixmap hints.
// Only items that were set are set again; clip steps are kept from the last one that replaced
// the clip.

#include <QBrush>
#include <QFont>
#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>

namespace platform {

class PainterState {
public:
    // What a painter starts with after a full reset: default pen and font, no brush, white
    // transparent background, no transform, clipping off, full opacity, source-over.
    void reset();
    void setRenderHints(QPainter::RenderHints hints);

    // Takes the dirty items of an engine's state change.
    void update(const QPaintEngineState& state);
    // Takes what an active painter holds now. Its clip comes as one region (or, under a transform
    // that is more than a move, one path) in place of the steps that made it, switched off when
    // it is.
    void capture(const QPainter& painter);

    void applyTo(QPainter& painter) const;
    void playOn(QPainter& painter, const QTransform& world) const;

    // Changes each time the state changes; equal versions mean equal states.
    quint64 version() const { return version_; }

private:
    struct ClipStep {
        enum Kind { Region, Path, Enable } kind = Enable;
        QRegion region;
        QPainterPath path;
        Qt::ClipOperation operation = Qt::ReplaceClip;
        bool enabled = false;
        QTransform transform;
    };
    enum Item : unsigned {
        PenItem = 1,
        BrushItem = 2,
        OriginItem = 4,
        FontItem = 8,
        BackgroundItem = 16,
        BackgroundModeItem = 32,
        TransformItem = 64,
        HintsItem = 128,
        CompositionItem = 256,
        OpacityItem = 512,
    };
    void addClip(ClipStep step);
    void changed();

    unsigned set_ = 0;
    QPen pen_;
    QBrush brush_;
    QPointF origin_;
    QFont font_;
    QBrush background_;
    Qt::BGMode backgroundMode_ = Qt::TransparentMode;
    QTransform transform_;
    QList<ClipStep> clip_;
    QPainter::RenderHints hints_;
    QPainter::CompositionMode composition_ = QPainter::CompositionMode_SourceOver;
    qreal opacity_ = 1.0;
    quint64 version_ = 0;
};

} // namespace platform
