// Internal: the last-error codes the window area reports, with their Windows values.
#pragma once

#include <windows.h>

namespace platform::detail {

constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorInvalidMenuHandle = 1401;
constexpr DWORD kErrorInvalidIconHandle = 1402;
constexpr DWORD kErrorCannotFindWindowClass = 1407;
constexpr DWORD kErrorClassDoesNotExist = 1411;
constexpr DWORD kErrorClassHasWindows = 1412;
constexpr DWORD kErrorNotSupported = 50;
// What Shell_NotifyIconW reports when no notification area answers.
constexpr DWORD kErrorTimeout = 1460;

}  // namespace platform::detail
