#pragma once

#include "platform/canvas/Brush.h"
#include "platform/canvas/Picture.h"

#include <functional>
#include <memory>

// A chart brush: the platform brush's colour and style, plus a picture that is kept and stored
// with it (drawing uses only colour and style). The picture exists from its first read or write
// until Clear, a write of nothing, or the brush's end.
// Stored: Color, Style, Image.Data (only while there is a non-empty picture).
class TPXCBrush : public platform::Brush {
public:
    TPXCBrush() = default;
    TPXCBrush(const TPXCBrush& other);
    TPXCBrush& operator=(const TPXCBrush& other);

    // The brush's picture, made empty on first use.
    platform::Picture& Image();
    const platform::Picture* imageIfAny() const { return image_.get(); }
    // Copies `picture` into the brush's own picture; nullptr frees it. Notifies OnChange.
    void setImage(const platform::Picture* picture);

    // No fill, no picture.
    void Clear();

    // From a chart brush also its picture; then colour and style.
    void Assign(const platform::Brush& source);

    // Called when the picture changes.
    std::function<void()> OnChange;

    static const platform::PropertyTable<TPXCBrush>& properties();

private:
    std::unique_ptr<platform::Picture> image_;
};
