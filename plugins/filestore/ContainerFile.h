// Container files on disk: one category and tag per write, the body handed back on reading.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ContainerTag.h"

namespace filestore {

// The plain body of the container at path, or nothing when the file is missing, short,
// damaged, of another category, or claims more body bytes than it holds.
std::optional<std::string> ReadContainerFile(const std::filesystem::path& path,
                                             uint8_t requiredCategory);

// Stores body as a container, replacing any existing file atomically. The folder must exist.
bool WriteContainerFile(const std::filesystem::path& path, uint8_t category,
                        const ContainerTag& tag, std::string_view body);

}  // namespace filestore
