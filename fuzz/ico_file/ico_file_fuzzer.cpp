// The .ico loader as the tray calls it: LoadImageW on a file of any content, at its own size
// and at a requested size. An image that loads is a usable icon until destroyed.
#include <fuzzer/FuzzedDataProvider.h>
#include <platform/testing/tray.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int width = input.ConsumeBool() ? 0 : input.ConsumeIntegralInRange(0, 256);
    const int height = input.ConsumeBool() ? 0 : input.ConsumeIntegralInRange(0, 256);
    const std::filesystem::path path = fuzz::ProcessFolder() / "icon.ico";
    fuzz::WriteFile(path, input.ConsumeRemainingBytesAsString());

    HANDLE image =
        LoadImageW(nullptr, path.wstring().c_str(), IMAGE_ICON, width, height, LR_LOADFROMFILE);
    if (image == nullptr) {
        return 0;
    }
    const HICON icon = static_cast<HICON>(image);
    const auto shown = platform::testing::DescribeIcon(icon);
    if (!shown || shown->width <= 0 || shown->height <= 0 ||
        (width != 0 && shown->width != width) || (height != 0 && shown->height != height)) {
        fuzz::Fail("a loaded icon is not a usable image of the requested size");
    }
    if (!DestroyIcon(icon)) {
        fuzz::Fail("a loaded icon cannot be destroyed");
    }
    return 0;
}
