// Internal: the user's roaming application-data folder.
#pragma once

#include <string>

namespace platform::detail {

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; read anew on every call.
// Without a trailing separator; empty when neither gives a folder.
std::wstring RoamingAppDataFolder();

}  // namespace platform::detail
