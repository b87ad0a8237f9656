// Codes of the events the tray reports and receives.
#pragma once

namespace tray {

constexpr int kLeftClickEvent = 0x01010101;
constexpr int kMenuCommandEventBase = 0x01010100;  // plus the command; exit (2) is 0x01010102
constexpr int kLanguageChosenEvent = 0x01010105;
constexpr int kDeviceChosenEvent = 0x01010201;

// From the host: the language to show.
constexpr int kHostLanguageEvent = 0x01010101;

}  // namespace tray
