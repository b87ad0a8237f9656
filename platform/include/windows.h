// Linux stand-in for the Win32 headers: only the names this suite calls, with their
// Windows contracts. On Windows the real <windows.h> is used and this folder is not on
// the include path.
#pragma once

#include "win32/types.h"
#include "win32/threads.h"
#include "win32/sync.h"
#include "win32/system.h"
#include "win32/messages.h"
#include "win32/hooks.h"
#include "win32/window.h"
#include "win32/shell.h"
#include "win32/profile.h"
