// INI file look-up.
#pragma once

#include "types.h"
