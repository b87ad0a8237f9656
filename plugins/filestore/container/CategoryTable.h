// The container categories: each code's key-stream seed text and the fixed tag its writer
// stores. Changing a seed text makes every existing container of that category unreadable.
#pragma once

#include <cstdint>

namespace filestore {

enum ContainerCategory : uint8_t {
    kCategoryAccount = 1,
    kCategoryProfile = 2,
    kCategoryScript = 3,
    kCategoryAppConfig = 4,
};

struct CategoryRow {
    uint8_t code;          // 0 ends the table
    const char* seedText;  // 6 to 10 ASCII characters, never stored in a file
    const char* fixedTag;  // the tag of this category's fixed-tag writer, at most 7 characters
};

// The row of a category code, or nullptr for 0 and unknown codes.
const CategoryRow* FindCategory(uint8_t code);

}  // namespace filestore
