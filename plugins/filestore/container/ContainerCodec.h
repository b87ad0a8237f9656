// Whole-container encoding and decoding in memory, in the order the routines must run.
// Results are 0 for success and -1 for failure, as for the routines themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ContainerHeader.h"

namespace filestore {

// Replaces container with the header followed by the scrambled body. An unknown category
// or a body over 4 GiB fails with container unchanged; a later failure leaves it empty.
int EncodeContainer(uint8_t category, const ContainerTag& tag, const uint8_t* body, size_t size,
                    std::vector<uint8_t>& container);

// Decodes and checks stored header bytes; a valid header of another category fails too.
int CheckContainerHeader(const HeaderBytes& bytes, uint8_t requiredCategory,
                         ContainerHeader& header);

// Unscrambles header.bodySize stored bytes in place and checks them against the body CRC.
int DecodeBody(const ContainerHeader& header, uint8_t* body, size_t size);

}  // namespace filestore
