// Windows, window classes, icons and popup menus.
#pragma once

#include "types.h"
