// Linux stand-in for the C run-time's <process.h>: thread creation.
#pragma once

#include "win32/threads.h"
