#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// The preview's own captions and button images, in Italian and English. Hosts put the images on
// their tool bars and the zoom captions into their zoom boxes.
class PreviewTexts {
public:
    enum class Language { Italian, English };
    enum class Text {
        PageWidth,
        WholePage,
        Print,
        Open,
        Save,
        Pdf,
        ZoomIn,
        ZoomOut,
        FullScreen,
        Outline,
        Thumbnails,
        Edit,
        FirstPage,
        PriorPage,
        NextPage,
        LastPage,
        PreparedReportFilter,
        PageOf,
        PrintFailed,
    };
    enum class Button {
        Print,
        Open,
        Save,
        Pdf,
        ZoomIn,
        ZoomOut,
        FullScreen,
        Outline,
        Thumbnails,
        Edit,
        First,
        Prior,
        Next,
        Last
    };

    // The language of every preview; English until a host sets it.
    static Language language();
    static void setLanguage(Language language);

    static QString text(Text id);
    static QString text(Text id, Language language);
    // The image of a tool-bar button (drawn, 16 x 16 and 24 x 24 pixels).
    static QIcon buttonImage(Button button);
};

} // namespace platform
