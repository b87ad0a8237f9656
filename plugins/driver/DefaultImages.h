// The factory contents of configuration blocks 5 and 6: every profile application starts
// from these, so whatever a document leaves out returns to its default.
#pragma once

#include "Rx4820Protocol.h"

namespace rx4820 {

const Block& DefaultKeyBlock();       // block 5
const Block& DefaultSettingsBlock();  // block 6

}  // namespace rx4820
