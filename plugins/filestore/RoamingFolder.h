// The current user's roaming application-data folder, as the shell reports it.
#pragma once

#include <string>

namespace filestore {

// Without a trailing separator; empty when the shell cannot name it.
std::wstring RoamingAppDataFolder();

}  // namespace filestore
