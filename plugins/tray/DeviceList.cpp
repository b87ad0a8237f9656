/*
 * Reads a JSON value that it borrows by reference, so that value must outlive the DeviceList.
 * MenuEntries turns usable elements into labelled menu entries keyed by their array index, and
 * UsableDeviceAt maps such an index back to the same element.
 */
#include "DeviceList.h"

#include "BoundedText.h"
#include "TrayMenuCommands.h"
#include "Utf8Conversion.h"

namespace tray {

namespace {

constexpr size_t kMaxLabelLength = 255;
constexpr wchar_t kFullWidthColon[] = L"\uFF1A";
// This is the highest index whose command, the first device command plus the index, still fits in
// 0xFFFF.
constexpr unsigned kLastDevicePosition = 0xFFFF - kFirstDeviceCommand;

}  // namespace

std::optional<uint64_t> DeviceList::DeviceId(const Json::Value& element) {
    if (!element.isObject()) {
        return std::nullopt;
    }
    const Json::Value& id = element["DeviceID"];
    // isUInt64 rejects negative numbers, strings and missing members.
    if (!id.isUInt64()) {
        return std::nullopt;
    }
    return id.asUInt64();
}

std::vector<DeviceMenuEntry> DeviceList::MenuEntries() const {
    std::vector<DeviceMenuEntry> entries;
    if (!list_.isArray()) {
        return entries;
    }
    for (Json::ArrayIndex i = 0; i < list_.size(); ++i) {
        // A menu command has 16 bits; a device further down would take another item's.
        if (i > kLastDevicePosition) {
            break;
        }
        const Json::Value& element = list_[i];
        const auto id = DeviceId(element);
        if (!id) {
            continue;
        }
        const Json::Value& model = element["ModelName"];
        std::wstring label = std::to_wstring(*id);
        if (model.isString()) {
            // For example, ModelName "X" with DeviceID 42 gives "X：42"; without a string ModelName
            // the label is "42".
            label = text::Utf8ToWide(model.asString()) + kFullWidthColon + label;
        }
        // The array index is stored rather than the count of entries, so a skipped element leaves
        // a gap in the positions.
        entries.push_back({static_cast<unsigned>(i), Truncated(std::move(label), kMaxLabelLength)});
    }
    return entries;
}

const Json::Value* DeviceList::UsableDeviceAt(unsigned position) const {
    // This lookup does not apply the 16-bit limit; it only checks the bounds and the DeviceID.
    if (!list_.isArray() || position >= list_.size()) {
        return nullptr;
    }
    const Json::Value& element = list_[static_cast<Json::ArrayIndex>(position)];
    return DeviceId(element) ? &element : nullptr;
}

}  // namespace tray
