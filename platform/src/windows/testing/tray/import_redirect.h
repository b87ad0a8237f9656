// Internal: points a module's imports of one function elsewhere, by rewriting its import
// address table.
#pragma once

#include <windows.h>

namespace platform::windows {

// Every entry of the module's import address table that holds target is set to
// replacement; returns how many were. The module must be mapped and its imports bound.
int RedirectImports(HMODULE module, FARPROC target, FARPROC replacement);

}  // namespace platform::windows
