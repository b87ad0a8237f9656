// Icons, cursors and stock objects.
#include <windows.h>

#include "../core/host_file.h"
#include "ico_file.h"
#include "window_errors.h"
#include "window_services.h"

namespace {

// Only predefined images are found, and only with no module and an integer name. An identifier
// that IconTable::Predefined does not know also fails with ERROR_FILE_NOT_FOUND.
HICON LoadPredefined(HINSTANCE instance, LPCWSTR name, bool cursor) {
    if (instance != nullptr || name == nullptr || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_FILE_NOT_FOUND);  // resources of modules are not supported
        return nullptr;
    }
    // An integer resource name carries its identifier in the pointer's low 16 bits.
    const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    const HICON icon = platform::detail::Services().icons.Predefined(id, cursor);
    if (icon == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    return icon;
}

}  // namespace

extern "C" HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    return LoadPredefined(instance, name, false);
}

extern "C" HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    return LoadPredefined(instance, name, true);
}

extern "C" HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height,
                             UINT flags) {
    // Only an icon file named by a path and loaded with LR_LOADFROMFILE is accepted; a negative
    // size is refused along with the rest.
    if (instance != nullptr || name == nullptr || IS_INTRESOURCE(name) || type != IMAGE_ICON ||
        (flags & LR_LOADFROMFILE) == 0 || width < 0 || height < 0) {
        SetLastError(platform::detail::kErrorNotSupported);
        return nullptr;
    }
    // The read is bounded by kMaxIconFileBytes, the same limit ParseIconFile checks. Any failed
    // read reports ERROR_FILE_NOT_FOUND.
    const auto content = platform::detail::ReadHostFile(name, platform::detail::kMaxIconFileBytes);
    if (!content) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // LR_DEFAULTSIZE turns a 0 in either size into 32, so 0 x 48 becomes 32 x 48.
    if ((flags & LR_DEFAULTSIZE) != 0) {
        width = width == 0 ? 32 : width;
        height = height == 0 ? 32 : height;
    }
    auto image = platform::detail::ParseIconFile(*content, width, height);
    if (!image) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A requested size is the size the image is stretched to.
    if (width != 0 || height != 0) {
        // One given side stands for both, as in ParseIconFile's choice: width 48 with height 0
        // gives 48 x 48.
        image->width = width != 0 ? width : height;
        image->height = height != 0 ? height : width;
    }
    // Every call makes a new handle, which DestroyIcon frees.
    return platform::detail::Services().icons.AddLoaded(*image);
}

extern "C" BOOL DestroyIcon(HICON icon) {
    // Predefined handles pass here too, without being freed.
    if (!platform::detail::Services().icons.Destroy(icon)) {
        SetLastError(platform::detail::kErrorInvalidIconHandle);
        return FALSE;
    }
    return TRUE;
}

extern "C" HGDIOBJ GetStockObject(int object) {
    // Nothing is drawn, so a stock object is only a distinct, never-freed value.
    if (object < WHITE_BRUSH || object > BLACK_BRUSH) {
        return nullptr;
    }
    // One byte per stock object, so each index from WHITE_BRUSH to BLACK_BRUSH yields its own
    // address for the life of the process.
    static const char stockObjects[BLACK_BRUSH + 1] = {};
    return const_cast<char*>(&stockObjects[object]);
}
