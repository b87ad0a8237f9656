#include "CategoryTable.h"

namespace filestore {
namespace {

// Model data shares the profile category but writes its model number as the tag; no writer
// stores scripts, so that row has no tag.
constexpr CategoryRow kCategoryTable[] = {
    {kCategoryAccount, "ZnAccount", "ACCOUNT"},
    {kCategoryProfile, "ZnProfile", "PROFILE"},
    {kCategoryScript, "ZnScript", ""},
    {kCategoryAppConfig, "ZnAppConf", "APPCONF"},
    {0, nullptr, nullptr},
};

}  // namespace

const CategoryRow* FindCategory(uint8_t code) {
    for (const CategoryRow* row = kCategoryTable; row->code != 0; ++row) {
        if (row->code == code) {
            return row;
        }
    }
    return nullptr;
}

}  // namespace filestore
