#include "documents/ProgramIcon.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

QString pngOf(int size) {
    return QStringLiteral(":/icons/varnok-reader-%1.png").arg(size);
}

} // namespace

// The resources live in a static library: they are registered at the first use (outside any
// namespace, as Q_INIT_RESOURCE asks).
static void initResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(ProgramIcon);
        return true;
    }();
    (void)done;
}

QIcon ProgramIcon() {
    initResources();
    QIcon icon;
    for (int size : kSizes)
        icon.addFile(pngOf(size), QSize(size, size));
    return icon;
}

QList<platform::ThemeIcon> ProgramThemeIcons() {
    initResources();
    QList<platform::ThemeIcon> icons;
    for (int size : kSizes)
        icons.push_back({QStringLiteral("%1x%1").arg(size), pngOf(size)});
    icons.push_back({QStringLiteral("scalable"), QStringLiteral(":/icons/varnok-reader.svg")});
    return icons;
}
