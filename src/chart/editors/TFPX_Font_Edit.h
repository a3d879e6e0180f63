#pragma once

// The font frame of the axis page: shows a font and writes name, size and style into it only when
// its host applies it (ApplyFontFrame). The colour button and "Edit..." change the font at once.

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace platform {
class ColorButton;
class Font;
class FormTranslation;
} // namespace platform

class TFPX_Font_Edit : public QWidget {
    Q_OBJECT
public:
    explicit TFPX_Font_Edit(QWidget* parent = nullptr);

    // The font edited (not owned).
    platform::Font* MyFont() const { return font_; }
    void setMyFont(platform::Font* font) { font_ = font; }
    // Called after the colour button or "Edit..." changed the font.
    std::function<void()> OnChange;

    // Fills the name list with the system's fonts and shows the font.
    void Setup();
    // Shows the font's size, style and name.
    void ShowFont();
    // Writes size, style and name into the font.
    void Apply();

private:
    void editFont();

    platform::FormTranslation* texts_ = nullptr;
    platform::Font* font_ = nullptr;
    QSpinBox* ESize = nullptr;
    QComboBox* CBName = nullptr;
    QCheckBox* CBItalic = nullptr;
    QCheckBox* CBBold = nullptr;
    QCheckBox* CBStrike = nullptr;
    QCheckBox* CBUnder = nullptr;
    platform::ColorButton* BColor = nullptr;
};

// Puts a font frame for `font` on `sheet` (a tab page), filling it; returns the frame.
TFPX_Font_Edit* AttachFontFrame(QWidget* sheet, platform::Font& font,
                                const std::function<void()>& changed = {});
// Writes the first frame on `sheet` bound to `font` into the font; nothing without one.
void ApplyFontFrame(QWidget* sheet, platform::Font& font);
