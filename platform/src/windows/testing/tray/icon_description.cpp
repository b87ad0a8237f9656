#include "icon_description.h"

#include <memory>
#include <type_traits>

namespace platform::windows {
namespace {

struct BitmapDeleter {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// IDI_APPLICATION to IDI_SHIELD.
constexpr WORD kFirstPredefinedIcon = 32512;
constexpr WORD kLastPredefinedIcon = 32518;

WORD PredefinedId(HICON icon) {
    for (WORD id = kFirstPredefinedIcon; id <= kLastPredefinedIcon; ++id) {
        if (LoadIconW(nullptr, MAKEINTRESOURCEW(id)) == icon) {
            return id;
        }
    }
    return 0;
}

}  // namespace

std::optional<testing::IconImage> DescribeIconHandle(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) {
        return std::nullopt;
    }
    // GetIconInfo hands out copies of the bitmaps, which the caller deletes.
    const Bitmap color(info.hbmColor);
    const Bitmap mask(info.hbmMask);
    BITMAP bitmap{};
    testing::IconImage image;
    if (color && GetObjectW(color.get(), sizeof bitmap, &bitmap) != 0) {
        image.width = bitmap.bmWidth;
        image.height = bitmap.bmHeight;
    } else if (mask && GetObjectW(mask.get(), sizeof bitmap, &bitmap) != 0) {
        // A monochrome icon: the mask holds the AND and XOR halves one above the other.
        image.width = bitmap.bmWidth;
        image.height = bitmap.bmHeight / 2;
    } else {
        return std::nullopt;
    }
    image.predefinedId = PredefinedId(icon);
    return image;
}

}  // namespace platform::windows
