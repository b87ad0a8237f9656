/*
 * Parses a profile document and writes its settings over fresh copies of the default key and
 * settings blocks. Build checks the top-level fields, resets the enable mask, then for each of the
 * first kProfileCount entries sets its enable bit and passes its "Profile" object to ApplyProfile.
 * The Apply helpers each edit one block region at an offset derived from the profile number, while
 * ApplyProfile also collects levels and report rates. The ProfilePlan is the only state they
 * share; nothing is sent from here.
 */
#include "ProfileBuilder.h"

#include "DefaultImages.h"
#include "DpiGearTable.h"
#include "JsonFields.h"
#include "ProfileCodes.h"

#include <json/reader.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace rx4820 {
namespace {

using json_fields::Array;
using json_fields::Element;
using json_fields::Object;
using json_fields::String;
using json_fields::UInt;

// Block 5 layout.
constexpr std::size_t kKeySlotsPerProfile = 32;
// Only the first six "KeyDefine" entries are written, each as two bytes, low byte first, inside
// its profile's 32-byte area: profile 1, entry 2 lands at 36 and 37.
constexpr unsigned kWrittenKeySlots = 6;
constexpr std::size_t kIndicatorRecords = 0xA0;
constexpr std::size_t kLightingRecords = 0xD0;
constexpr std::size_t kFactorRecords = 0xEC;
constexpr std::size_t kRecordSize = 4;
// Block 6 layout.
constexpr std::size_t kEnableMask = 0x0C;
// Build stores this before OR-ing one low bit per enabled profile into it.
constexpr uint8_t kNoProfileEnabled = 0xC0;
constexpr std::size_t kSleepValues = 0x9C;
constexpr std::size_t kQuickDpiGears = 0xA6;
constexpr std::size_t kQuickKeys = 0xB0;
constexpr std::size_t kGearRecords = 0xD8;
constexpr std::size_t kGearRecordSize = 8;
constexpr unsigned kLevelsPerProfile = 4;

// Lighting record, byte 0.
constexpr uint8_t kLightOn = 0x80;
constexpr uint8_t kColourField = 0x78;
constexpr uint8_t kBreakFlag = 0x04;
constexpr uint8_t kStyleField = 0x03;
constexpr uint8_t kRecordTrailer = 4;
constexpr uint8_t kIndicatorByte1 = 5;
constexpr uint8_t kIndicatorByte2 = 0x44;

// Quick keys hold the key number + 1; 0 is off.
constexpr uint32_t kKeyNumbers = 9;

// Only an exact 1 counts; absent, 0, 2 or a non-number are all false.
constexpr bool IsOne(const std::optional<uint32_t>& value) {
    return value && *value == 1;
}

// Key 0 to 8 becomes 1 to 9, so key 3 stores 4; a disabled flag, a missing key or 9 and above
// store 0.
uint8_t QuickKey(bool enabled, const std::optional<uint32_t>& key) {
    return enabled && key && *key < kKeyNumbers ? static_cast<uint8_t>(*key + 1) : 0;
}

uint8_t LowByte(uint32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// The text must end with a NUL, since its length comes from strlen; parse errors are dropped and
// reported as nothing.
std::optional<Json::Value> Parse(const char* document) {
    if (document == nullptr) {
        return std::nullopt;
    }
    // The library's plain reader: comments are taken, a trailing comma or a byte-order mark
    // makes the document unreadable.
    Json::CharReaderBuilder builder;
    builder["allowTrailingCommas"] = false;
    builder["skipBom"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    if (!reader->parse(document, document + std::strlen(document), &root, nullptr)) {
        return std::nullopt;
    }
    return root;
}

}  // namespace

ProfileBuilder::ProfileBuilder(const DpiGear* gears)
    : gears_(gears), gearCount_(CountDpiGears(gears)) {}

std::optional<ProfilePlan> ProfileBuilder::Build(const char* document) const {
    const std::optional<Json::Value> root = Parse(document);
    if (!root) {
        return std::nullopt;
    }
    // currentProfile is passed on unchecked; entries past kProfileCount are ignored, and a missing
    // entry keeps its default bytes with its enable bit clear.
    const std::optional<uint32_t> current = UInt(*root, "CurrentProfile");
    const Json::Value* profileSet = Array(*root, "ProfileSet");
    if (!current || profileSet == nullptr) {
        return std::nullopt;
    }

    ProfilePlan plan{DefaultKeyBlock(), DefaultSettingsBlock(), {}, {}, *current};
    plan.settingsBlock[kEnableMask] = kNoProfileEnabled;
    for (int p = 0; p < kProfileCount; ++p) {
        const Json::Value* entry = Element(*profileSet, static_cast<unsigned>(p));
        if (entry == nullptr) {
            continue;
        }
        // An "Enable" of 1 on profile 2 ORs in 0x04, making the byte 0xC4; this holds even without
        // a "Profile" object.
        if (IsOne(UInt(*entry, "Enable"))) {
            plan.settingsBlock[kEnableMask] |= static_cast<uint8_t>(1u << p);
        }
        if (const Json::Value* profile = Object(*entry, "Profile")) {
            ApplyProfile(p, *profile, plan);
        }
    }
    return plan;
}

void ProfileBuilder::ApplyProfile(int p, const Json::Value& profile, ProfilePlan& plan) const {
    ApplyKeys(p, profile, plan.keyBlock);
    ApplyQuickKeys(p, profile, plan.settingsBlock);
    if (const auto level = UInt(profile, "DPI")) {
        // Only the low byte is kept, so a "DPI" of 0x105 stores 5; without the key the level stays
        // 0.
        plan.levels[p] = LowByte(*level);
    }
    ApplyGears(p, profile, plan.settingsBlock);
    ApplyLighting(p, profile, plan.keyBlock);
    if (const auto sleep = UInt(profile, "LESleep")) {
        plan.settingsBlock[kSleepValues + p] = LowByte(*sleep);
    }
    ApplyFactors(p, profile, plan.keyBlock);
    if (p == 0) {
        // The indicator colours are shared by all profiles; profile 0 sets them.
        ApplyIndicators(profile, plan.keyBlock);
    }
    if (const auto rate = UInt(profile, "ReportRate")) {
        // Queued in profile order with the document's value unchanged.
        plan.reportRates.emplace_back(p, *rate);
    }
}

void ProfileBuilder::ApplyKeys(int p, const Json::Value& profile, Block& keys) const {
    const Json::Value* keyDefine = Array(profile, "KeyDefine");
    if (keyDefine == nullptr) {
        return;
    }
    const unsigned count = std::min(kWrittenKeySlots, keyDefine->size());
    for (unsigned n = 0; n < count; ++n) {
        // An element that is not an object, or whose "KeyValue" is missing or unreadable, leaves
        // its slot's default code.
        const auto keyValue = String((*keyDefine)[n], "KeyValue");
        const auto code = keyValue ? KeyCode(*keyValue) : std::nullopt;
        if (code) {
            const std::size_t slot = kKeySlotsPerProfile * p + 2 * n;
            keys[slot] = static_cast<uint8_t>(*code & 0xFF);
            keys[slot + 1] = static_cast<uint8_t>(*code >> 8);
        }
    }
}

void ProfileBuilder::ApplyQuickKeys(int p, const Json::Value& profile, Block& settings) const {
    // Each profile's four-byte record starts at 0xB0 + 4p; the first three bytes are always
    // rewritten, so an absent key turns its quick key off, and the fourth is left alone.
    const std::size_t record = kQuickKeys + kRecordSize * p;
    settings[record] = QuickKey(IsOne(UInt(profile, "QSDPIEnable")), UInt(profile, "QSDPIKey"));
    settings[record + 1] =
        QuickKey(IsOne(UInt(profile, "QSReportRateEnable")), UInt(profile, "QSReportRateKey"));
    // The wheel key has no enable flag.
    settings[record + 2] = QuickKey(true, UInt(profile, "QSWheelKey"));
}

void ProfileBuilder::ApplyGears(int p, const Json::Value& profile, Block& settings) const {
    // With an empty table nothing is written, not even the 0xFF fill below.
    if (gearCount_ == 0) {
        return;
    }
    const auto gearCode = [this](uint32_t index) { return LowByte(gears_[index].code); };
    // Indexes at or past the terminator are rejected, so gearCode never reads it.
    const auto isGear = [this](const std::optional<uint32_t>& index) {
        return index && *index < static_cast<uint32_t>(gearCount_);
    };
    if (const auto quick = UInt(profile, "QSDPI"); isGear(quick)) {
        settings[kQuickDpiGears + p] = gearCode(*quick);
    }
    // Each profile's gear record is eight bytes from 0xD8: profile 1 uses 0xE0 to 0xE3 for its
    // four levels; an invalid gear keeps that byte.
    const std::size_t record = kGearRecords + kGearRecordSize * p;
    if (const Json::Value* levels = Array(profile, "DPILevel")) {
        const unsigned count = std::min(kLevelsPerProfile, levels->size());
        for (unsigned k = 0; k < count; ++k) {
            if (const auto gear = UInt((*levels)[k], "DPIGear"); isGear(gear)) {
                settings[record + k] = gearCode(*gear);
            }
        }
    }
    // The second half of the record, 0xE4 to 0xE7 for profile 1, is set to 0xFF whatever the
    // document says.
    std::fill_n(settings.begin() + record + kLevelsPerProfile, kLevelsPerProfile, 0xFF);
}

void ProfileBuilder::ApplyLighting(int p, const Json::Value& profile, Block& keys) const {
    uint8_t* record = &keys[kLightingRecords + kRecordSize * p];
    uint8_t flags = record[0];
    // Every field is cleared first, so an absent key switches its part off.
    flags &= static_cast<uint8_t>(~kLightOn);
    if (IsOne(UInt(profile, "LEEnable"))) {
        flags |= kLightOn;
    }
    flags &= static_cast<uint8_t>(~kColourField);
    if (const auto colour = UInt(profile, "LEColor")) {
        // A colour of 8 or above leaves the colour bits clear.
        flags |= LightingColourBits(*colour).value_or(0);
    }
    flags &= static_cast<uint8_t>(~kBreakFlag);
    if (IsOne(UInt(profile, "LEBreak"))) {
        flags |= kBreakFlag;
    }
    flags &= static_cast<uint8_t>(~kStyleField);
    const auto styleIndex = UInt(profile, "LEStyles");
    // Without a valid style the style bits stay clear and bytes 1 and 2 keep their previous
    // values.
    if (const auto style = styleIndex ? LightingStyleFor(*styleIndex) : std::nullopt) {
        flags |= style->styleBits;
        record[1] = style->byte1;
        if (style->byte2) {
            record[2] = *style->byte2;
        }
    }
    record[0] = flags;
    record[3] = kRecordTrailer;
}

void ProfileBuilder::ApplyFactors(int p, const Json::Value& profile, Block& keys) const {
    uint8_t* record = &keys[kFactorRecords + kRecordSize * p];
    if (const auto x = UInt(profile, "CPIX")) {
        // An out-of-range factor index keeps the existing code; byte 2 of the record is never
        // touched.
        record[0] = AxisFactorCode(*x).value_or(record[0]);
    }
    if (const auto y = UInt(profile, "CPIY")) {
        record[1] = AxisFactorCode(*y).value_or(record[1]);
    }
    if (const auto speed = UInt(profile, "RepeaterSpeed")) {
        record[3] = LowByte(*speed);
    }
}

void ProfileBuilder::ApplyIndicators(const Json::Value& profile, Block& keys) const {
    const Json::Value* levels = Array(profile, "DPILevel");
    if (levels == nullptr) {
        return;
    }
    const unsigned count = std::min(kLevelsPerProfile, levels->size());
    for (unsigned k = 0; k < count; ++k) {
        uint8_t* record = &keys[kIndicatorRecords + kRecordSize * k];
        // Only the first four levels get records, at 0xA0 + 4k; levels the array lacks keep the
        // default records.
        record[0] = IndicatorColourCode(UInt((*levels)[k], "DPILEColor"));
        record[1] = kIndicatorByte1;
        record[2] = kIndicatorByte2;
        record[3] = kRecordTrailer;
    }
}

}  // namespace rx4820
