/*
 * Draws the predefined icons pixel by pixel into ARGB bitmaps at 16 and 32 pixels. The application
 * icon becomes a small window shape, and every other id becomes a disc with a one-pixel outline,
 * filled with the colour DiscColour picks.
 */
#include "predefined_icons.h"

namespace platform::detail {

namespace {

constexpr WORD kApplicationIcon = 32512;
constexpr uint32_t kOutline = 0xFF303030u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTitleBar = 0xFF2F5F9Fu;

// Ids without a case of their own fall to the default colour, so any id draws something.
uint32_t DiscColour(WORD id) {
    switch (id) {
        case 32513:  // hand / error
            return 0xFFD03030u;
        case 32515:  // exclamation / warning
            return 0xFFE8C020u;
        case 32517:  // the system's logo
            return 0xFF30A0E0u;
        case 32518:  // shield
            return 0xFF40A040u;
        default:  // question, asterisk / information
            return 0xFF3070D0u;
    }
}

testing::IconBitmap Draw(WORD id, int size) {
    testing::IconBitmap bitmap;
    bitmap.width = size;
    bitmap.height = size;
    // The bitmap starts fully zeroed, so any pixel the loops skip stays 0.
    bitmap.argb.assign(static_cast<size_t>(size) * size, 0);
    const int last = size - 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint32_t& pixel = bitmap.argb[static_cast<size_t>(y) * size + x];
            if (id == kApplicationIcon) {
                // A window: outline, a title bar of a quarter of the height, white inside.
                const int top = size / 8;
                // For size 16 the window spans rows 2 to 14. Rows 2 and 14 and columns 0 and 15
                // form the outline, rows 3 to 5 are the title bar, and the rows outside stay 0.
                if (y < top || y > last - size / 16) {
                    continue;
                }
                const bool edge = x == 0 || x == last || y == top || y == last - size / 16;
                pixel = edge ? kOutline : (y < top + size / 4 ? kTitleBar : kWhite);
                continue;
            }
            // Distance from the centre, in half pixels, against the radius.
            const int dx = 2 * x - last;
            const int dy = 2 * y - last;
            // For size 16, the centre pixel (7,7) gives 2 and is filled. Pixel (0,7) gives 226,
            // between inner 196 and outer 256, so it becomes outline. The corner (0,0) gives 450
            // and stays 0.
            const int squared = dx * dx + dy * dy;
            const int outer = size * size;
            const int inner = (size - 2) * (size - 2);
            if (squared <= inner) {
                pixel = DiscColour(id);
            } else if (squared <= outer) {
                pixel = kOutline;
            }
        }
    }
    return bitmap;
}

}  // namespace

// The smaller image comes first.
std::vector<testing::IconBitmap> PredefinedIconBitmaps(WORD id) {
    return {Draw(id, 16), Draw(id, 32)};
}

}  // namespace platform::detail
