/*
 * Hands out the process's single set of result buffers, made on first use.
 */
#include "ResultBuffers.h"

namespace filestore {

ResultBuffers& SharedResultBuffers() {
    static ResultBuffers buffers;
    return buffers;
}

}  // namespace filestore
