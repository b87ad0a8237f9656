// Commands of the tray menu.
#pragma once

namespace tray {

constexpr unsigned kExitCommand = 2;
constexpr unsigned kChineseCommand = 16;
constexpr unsigned kEnglishCommand = 17;
constexpr unsigned kFirstDeviceCommand = 256;  // plus the device's position in the list

constexpr unsigned kChineseLanguageId = 2052;
constexpr unsigned kEnglishLanguageId = 1033;

}  // namespace tray
