// The names of the suite's per-user data tree, below the roaming application-data folder:
// ZNS-V40/UserData/<user number>/..., with the editor's macros in UserData/0/zns. The file
// store, the editor and the tools that prepare the tree take the names from here.
#pragma once

#include <string_view>

#define KEYLOOM_DATA_BASE_FOLDER "ZNS-V40"
#define KEYLOOM_DATA_USER_AREA "UserData"
#define KEYLOOM_DATA_MACRO_FOLDER "zns"

namespace keyloom::data {

inline constexpr std::string_view kBaseFolder = KEYLOOM_DATA_BASE_FOLDER;
inline constexpr std::string_view kUserArea = KEYLOOM_DATA_USER_AREA;
inline constexpr std::string_view kMacroFolder = KEYLOOM_DATA_MACRO_FOLDER;
// The user whose macros the editor keeps.
inline constexpr int kMacroUser = 0;

inline constexpr std::wstring_view kBaseFolderW = L"" KEYLOOM_DATA_BASE_FOLDER;
inline constexpr std::wstring_view kUserAreaW = L"" KEYLOOM_DATA_USER_AREA;

}  // namespace keyloom::data
