/*
 * Gives a platform brush a picture of its own and stores that picture with the brush. Image
 * creates it on demand, while Clear, Assign from a chart brush and loading through the property
 * table change it by way of setImage, which notifies OnChange. Copying duplicates the picture, so
 * two brushes never share one; it neither notifies nor carries the source's OnChange over.
 */
#include "chart/TPXCBrush.h"

TPXCBrush::TPXCBrush(const TPXCBrush& other) : platform::Brush(other) {
    if (other.image_)
        image_ = std::make_unique<platform::Picture>(*other.image_);
}

TPXCBrush& TPXCBrush::operator=(const TPXCBrush& other) {
    if (this != &other) {
        platform::Brush::operator=(other);
        image_ = other.image_ ? std::make_unique<platform::Picture>(*other.image_) : nullptr;
    }
    return *this;
}

platform::Picture& TPXCBrush::Image() {
    if (!image_)
        image_ = std::make_unique<platform::Picture>();
    return *image_;
}

void TPXCBrush::setImage(const platform::Picture* picture) {
    if (picture)
        Image() = *picture;
    else
        image_.reset();
    if (OnChange)
        OnChange();
}

void TPXCBrush::Clear() {
    Style = platform::BrushStyle::Clear;
    setImage(nullptr);
}

// A chart brush without a picture passes nullptr and so frees this brush's picture; a plain brush
// fails the cast and leaves it alone.
void TPXCBrush::Assign(const platform::Brush& source) {
    if (const auto* brush = dynamic_cast<const TPXCBrush*>(&source))
        setImage(brush->image_.get());
    assignBrush(source);
}

const platform::PropertyTable<TPXCBrush>& TPXCBrush::properties() {
    using platform::ComponentValue;
    static const platform::PropertyTable<TPXCBrush> table = [] {
        platform::PropertyTable<TPXCBrush> t;
        t.inherit(platform::Brush::properties());
        t.custom(
            "Image.Data",
            [](const TPXCBrush& b, const TPXCBrush*) -> std::optional<ComponentValue> {
                if (!b.image_ || b.image_->isEmpty())
                    return std::nullopt;
                return ComponentValue::fromBinary(b.image_->data());
            },
            [](TPXCBrush& b, const ComponentValue& v) {
                if (v.type != platform::ValueType::Binary)
                    throw platform::ComponentPropertyError("Invalid property value of Image.Data");
                // Filled as a local first, so an exception from setData leaves the brush's picture
                // as it was.
                platform::Picture p;
                p.setData(v.bytes);
                b.setImage(&p);
            });
        return t;
    }();
    return table;
}
