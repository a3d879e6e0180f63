/*
 * Holds a painter's settings as a value that can be filled from one painter and set on another. A
 * state is filled by defaults, by the dirty flags of a paint engine or by reading a whole painter,
 * and set_ marks which items it holds; items not marked are left alone when it is applied. Clips
 * are a list of steps, replayed in order, because each one depends on its transform and on the
 * steps before it. Every refill takes a new version number, by which MetafileRecorder::polyline
 * decides whether a polyline joins the last run.
 */
#include "platform/canvas/PainterState.h"

#include <atomic>

namespace platform {

namespace {
// Shared by all states, so two separate changes never get the same number, even from different
// threads; a copy keeps the number of its source.
std::atomic<quint64> nextVersion{1};
} // namespace

void PainterState::changed() {
    version_ = nextVersion.fetch_add(1, std::memory_order_relaxed);
}

// Render hints survive a reset: hints_ is untouched and its bit stays as it was. The other items
// are marked as set, so applying the state forces these defaults onto the painter.
void PainterState::reset() {
    set_ = PenItem | BrushItem | OriginItem | FontItem | BackgroundItem | BackgroundModeItem | TransformItem |
           CompositionItem | OpacityItem | (set_ & HintsItem);
    pen_ = QPen();
    brush_ = QBrush(Qt::NoBrush);
    origin_ = QPointF();
    font_ = QFont();
    background_ = QBrush(Qt::white);
    backgroundMode_ = Qt::TransparentMode;
    transform_ = QTransform();
    clip_.clear();
    // An empty list would leave the target painter's clip in force; one switch-off step turns it
    // off.
    ClipStep off;
    off.kind = ClipStep::Enable;
    off.enabled = false;
    clip_.append(off);
    opacity_ = 1.0;
    composition_ = QPainter::CompositionMode_SourceOver;
    changed();
}

void PainterState::setRenderHints(QPainter::RenderHints hints) {
    hints_ = hints;
    set_ |= HintsItem;
    changed();
}

// Keeps the list short without changing its result. For example, region, off, on becomes region,
// on, and a following replace leaves only itself. The version is left to the caller.
void PainterState::addClip(ClipStep step) {
    if (step.kind != ClipStep::Enable && (step.operation == Qt::ReplaceClip || step.operation == Qt::NoClip))
        clip_.clear(); // what came before no longer counts
    else if (step.kind == ClipStep::Enable && !clip_.isEmpty() && clip_.last().kind == ClipStep::Enable)
        clip_.removeLast(); // only the last of several switches counts
    clip_.append(std::move(step));
}

void PainterState::update(const QPaintEngineState& s) {
    const QPaintEngine::DirtyFlags f = s.state();
    if (f & QPaintEngine::DirtyPen) {
        pen_ = s.pen();
        set_ |= PenItem;
    }
    if (f & QPaintEngine::DirtyBrush) {
        brush_ = s.brush();
        set_ |= BrushItem;
    }
    if (f & QPaintEngine::DirtyBrushOrigin) {
        origin_ = s.brushOrigin();
        set_ |= OriginItem;
    }
    if (f & QPaintEngine::DirtyFont) {
        font_ = s.font();
        set_ |= FontItem;
    }
    if (f & QPaintEngine::DirtyBackground) {
        background_ = s.backgroundBrush();
        set_ |= BackgroundItem;
    }
    if (f & QPaintEngine::DirtyBackgroundMode) {
        backgroundMode_ = s.backgroundMode();
        set_ |= BackgroundModeItem;
    }
    // The clip was given under the transform of the moment: the transform goes first.
    if (f & QPaintEngine::DirtyTransform) {
        transform_ = s.transform();
        set_ |= TransformItem;
    }
    if (f & QPaintEngine::DirtyClipRegion) {
        ClipStep c;
        c.kind = ClipStep::Region;
        c.region = s.clipRegion();
        c.operation = s.clipOperation();
        c.transform = transform_;
        addClip(std::move(c));
    }
    if (f & QPaintEngine::DirtyClipPath) {
        ClipStep c;
        c.kind = ClipStep::Path;
        c.path = s.clipPath();
        c.operation = s.clipOperation();
        c.transform = transform_;
        addClip(std::move(c));
    }
    // Comes after the region and path, since setting a clip also switches clipping on; a
    // switch-off placed before them would be undone in replay.
    if (f & QPaintEngine::DirtyClipEnabled) {
        ClipStep c;
        c.kind = ClipStep::Enable;
        c.enabled = s.isClipEnabled();
        addClip(std::move(c));
    }
    if (f & QPaintEngine::DirtyHints) {
        hints_ = s.renderHints();
        set_ |= HintsItem;
    }
    if (f & QPaintEngine::DirtyCompositionMode) {
        composition_ = s.compositionMode();
        set_ |= CompositionItem;
    }
    if (f & QPaintEngine::DirtyOpacity) {
        opacity_ = s.opacity();
        set_ |= OpacityItem;
    }
    // With no dirty flag the version stays, so polylines can go on joining the same run.
    if (f)
        changed();
}

void PainterState::capture(const QPainter& p) {
    set_ = PenItem | BrushItem | OriginItem | FontItem | BackgroundItem | BackgroundModeItem | TransformItem |
           HintsItem | CompositionItem | OpacityItem;
    pen_ = p.pen();
    brush_ = p.brush();
    origin_ = p.brushOrigin();
    font_ = p.font();
    background_ = p.background();
    backgroundMode_ = p.backgroundMode();
    transform_ = p.worldTransform();
    hints_ = p.renderHints();
    composition_ = p.compositionMode();
    opacity_ = p.opacity();
    clip_.clear();
    // A clip that is switched off is kept, switched off, for a later setClipping(true).
    const bool on = p.hasClipping();
    ClipStep c;
    c.transform = transform_;
    c.operation = Qt::ReplaceClip;
    // Under a translation at most, an integer region holds the clip exactly; scaling or rotation
    // could round it, so a path is taken.
    if (transform_.type() <= QTransform::TxTranslate) {
        c.kind = ClipStep::Region;
        c.region = p.clipRegion();
        // An empty clip that is on hides everything and has to be kept; an empty one that is off
        // says nothing.
        if (on || !c.region.isEmpty())
            clip_.append(c);
    } else {
        c.kind = ClipStep::Path;
        c.path = p.clipPath();
        if (on || !c.path.isEmpty())
            clip_.append(c);
    }
    if (!on) {
        ClipStep off;
        off.kind = ClipStep::Enable;
        off.enabled = false;
        clip_.append(std::move(off));
    }
    changed();
}

void PainterState::applyTo(QPainter& p) const {
    if (set_ & PenItem)
        p.setPen(pen_);
    if (set_ & BrushItem)
        p.setBrush(brush_);
    if (set_ & OriginItem)
        p.setBrushOrigin(origin_);
    if (set_ & FontItem)
        p.setFont(font_);
    if (set_ & BackgroundItem)
        p.setBackground(background_);
    if (set_ & BackgroundModeItem)
        p.setBackgroundMode(backgroundMode_);
    for (const ClipStep& c : clip_) {
        if (c.kind == ClipStep::Enable) {
            p.setClipping(c.enabled);
            continue;
        }
        // Each clip is set under the transform it was given in, so the state's own transform can
        // only follow after the loop.
        p.setTransform(c.transform);
        if (c.kind == ClipStep::Region)
            p.setClipRegion(c.region, c.operation);
        else
            p.setClipPath(c.path, c.operation);
    }
    if (set_ & TransformItem)
        p.setTransform(transform_);
    if (set_ & HintsItem) {
        // Setting hints only adds to those already on, so all are cleared first.
        p.setRenderHints(QPainter::RenderHints(~0), false);
        p.setRenderHints(hints_, true);
    }
    if (set_ & CompositionItem)
        p.setCompositionMode(composition_);
    if (set_ & OpacityItem)
        p.setOpacity(opacity_);
}

// Like applyTo, but places the state under `world`, leaves the font out and does not restore the
// painter; playItems saves and restores around it.
void PainterState::playOn(QPainter& p, const QTransform& world) const {
    if (set_ & PenItem)
        p.setPen(pen_);
    if (set_ & BrushItem)
        p.setBrush(brush_);
    if (set_ & OriginItem)
        p.setBrushOrigin(origin_);
    if (set_ & BackgroundItem)
        p.setBackground(background_.color()); // a picture keeps the background's colour
    if (set_ & BackgroundModeItem)
        p.setBackgroundMode(backgroundMode_);
    p.setTransform(world);
    for (const ClipStep& c : clip_) {
        if (c.kind == ClipStep::Enable) {
            p.setClipping(c.enabled);
            continue;
        }
        // The step's transform acts first, then `world`: with a shift by 10 and a world scale of
        // 2, x = 5 goes to 15, then 30.
        p.setTransform(c.transform * world);
        if (c.kind == ClipStep::Region)
            p.setClipRegion(c.region, c.operation);
        else
            p.setClipPath(c.path, c.operation);
    }
    if (set_ & TransformItem)
        p.setTransform(transform_ * world);
    // Only these two hints are switched on or off; others stay as the target painter has them.
    if (set_ & HintsItem) {
        p.setRenderHint(QPainter::Antialiasing, bool(hints_ & QPainter::Antialiasing));
        p.setRenderHint(QPainter::SmoothPixmapTransform, bool(hints_ & QPainter::SmoothPixmapTransform));
    }
    if (set_ & CompositionItem)
        p.setCompositionMode(composition_);
    if (set_ & OpacityItem)
        p.setOpacity(opacity_);
}

} // namespace platform
