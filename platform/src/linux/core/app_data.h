// The user's roaming application-data folder: $XDG_DATA_HOME, else ~/.local/share on Linux.
#pragma once

#include <string>

namespace platform {

// Without a trailing separator; empty when neither variable gives a folder.
std::wstring RoamingAppDataFolder();

}  // namespace platform
