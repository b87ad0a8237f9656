/*
 * Gives the --simulate mouse a JSON state file that lasts between runs. LoadState starts from the
 * baseline description and replaces it wholesale with the file's blocks and profile bytes, and
 * rejects the file if any of those fields is bad. Save writes the current state, including this
 * run's received reports and protocol violations. Press turns a typed button line into one
 * ChangeStatus call. Blocks are stored as lowercase hex with two digits per byte, high nibble
 * first.
 */
#include "SimulatedMouseHost.h"

#include "FileIo.h"
#include "Io.h"

#include <json/json.h>

#include <sys/stat.h>

#include <cerrno>
#include <sstream>

namespace keyloomctl {
namespace {

// Each byte becomes two digits with the high nibble first, so 0x3A gives "3a".
std::string ToHex(const rx4820sim::Block& block) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : block) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

bool FromHex(const Json::Value& value, rx4820sim::Block* block) {
    // The exact length check rules out a string that would only partly fill the block.
    if (!value.isString() || value.asString().size() != 2 * block->size()) {
        return false;
    }
    const std::string text = value.asString();
    for (std::size_t i = 0; i < block->size(); ++i) {
        unsigned byte = 0;
        std::istringstream digits(text.substr(2 * i, 2));
        // Each two-character piece is read as hex, and peek must then be at EOF, so "3g" fails:
        // the 3 is read but 'g' is left over.
        if (!(digits >> std::hex >> byte) || digits.peek() != EOF) {
            return false;
        }
        (*block)[i] = static_cast<uint8_t>(byte);
    }
    return true;
}

bool ReadByte(const Json::Value& value, uint8_t* out) {
    // Only JSON unsigned numbers from 0 to 255 pass, so -1, 256 and "7" are all rejected.
    if (!value.isUInt() || value.asUInt() > 0xFF) {
        return false;
    }
    *out = static_cast<uint8_t>(value.asUInt());
    return true;
}

rx4820sim::Description LoadState(const std::string& file) {
    rx4820sim::Description description = rx4820sim::Baseline();
    struct stat info {};
    // A state file that does not exist (ENOENT), or no file at all, starts from the baseline. Any
    // other lstat failure falls through to the read and its error.
    if (file.empty() || (lstat(file.c_str(), &info) != 0 && errno == ENOENT)) {
        return description;
    }
    const std::string text = ReadDocumentFile(file, 64 * 1024);
    Json::CharReaderBuilder builder;
    // stackLimit bounds JSON nesting depth at 16 while parsing.
    builder["stackLimit"] = 16;
    Json::Value state;
    std::string errors;
    std::istringstream stream(text);
    bool valid = Json::parseFromStream(builder, stream, &state, &errors) && state.isObject();
    // The checks stop at the first failure. modeOn, received and protocolViolations, which Save
    // writes, are never read back here.
    valid = valid && FromHex(state["keyBlock"], &description.keyBlock) &&
            FromHex(state["settingsBlock"], &description.settingsBlock) &&
            ReadByte(state["currentProfile"], &description.currentProfile) &&
            state["profileSettings"].isArray() &&
            state["profileSettings"].size() == description.profileSettings.size();
    // Every profile byte must pass ReadByte; the array length has already been checked to match
    // exactly.
    for (Json::ArrayIndex i = 0; valid && i < description.profileSettings.size(); ++i) {
        valid = ReadByte(state["profileSettings"][i], &description.profileSettings[i]);
    }
    if (!valid) {
        throw Failed(file + ": not a simulated mouse state (delete it to start afresh)");
    }
    return description;
}

bool ParseSmall(const std::string& text, unsigned limit, uint8_t* value) {
    std::istringstream stream(text);
    unsigned number = 0;
    // The whole text must be one decimal number within the limit. "5x" fails the eof test, and an
    // empty or missing word fails the extraction.
    if (!(stream >> number) || !stream.eof() || number > limit) {
        return false;
    }
    *value = static_cast<uint8_t>(number);
    return true;
}

}  // namespace

const wchar_t* const SimulatedMouseHost::kPath = L"sim:rx4820";

SimulatedMouseHost::SimulatedMouseHost(std::string stateFile)
    : stateFile_(std::move(stateFile)),
      mouse_(std::make_unique<rx4820sim::SimulatedMouse>(kPath, LoadState(stateFile_))) {}

void SimulatedMouseHost::Save() const {
    if (stateFile_.empty()) {
        return;
    }
    Json::Value state(Json::objectValue);
    state["keyBlock"] = ToHex(mouse_->KeyBlock());
    state["settingsBlock"] = ToHex(mouse_->SettingsBlock());
    state["currentProfile"] = mouse_->CurrentProfile();
    state["profileSettings"] = Json::Value(Json::arrayValue);
    for (uint8_t settings : mouse_->ProfileSettings()) {
        state["profileSettings"].append(settings);
    }
    state["modeOn"] = mouse_->ModeOn();
    // What this run sent: a script can tell that nothing reached the mouse.
    state["received"] = Json::Value(Json::arrayValue);
    // Each report is written as one hex string, in the order the mouse received it.
    for (const rx4820sim::Report& report : mouse_->Received()) {
        std::string hex;
        for (uint8_t byte : report) {
            static const char kDigits[] = "0123456789abcdef";
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 0x0F];
        }
        state["received"].append(hex);
    }
    state["protocolViolations"] = Json::Value(Json::arrayValue);
    for (const std::string& violation : mouse_->ProtocolViolations()) {
        state["protocolViolations"].append(violation);
    }
    WriteUserFile(stateFile_, state.toStyledString());
}

bool SimulatedMouseHost::Press(const std::string& line, std::string* why) {
    std::istringstream words(line);
    std::string what;
    std::string value;
    std::string extra;
    words >> what >> value >> extra;
    uint8_t profile = mouse_->CurrentProfile();
    // The current profile is clamped to 0 before indexing, which keeps the index inside the five
    // settings. The low nibble holds the level and the high nibble the rate, so 0x32 gives level 2
    // and rate 3.
    const uint8_t settings = mouse_->ProfileSettings()[profile < 5 ? profile : 0];
    uint8_t level = settings & 0x0F;
    uint8_t rate = settings >> 4;
    // A third word makes the line invalid, so "profile 2 x" is rejected.
    bool valid = extra.empty();
    if (what == "dpi-level") {
        valid = valid && ParseSmall(value, 15, &level);
    } else if (what == "report-rate") {
        valid = valid && ParseSmall(value, 15, &rate);
    } else if (what == "profile") {
        // A profile outside 0-4 fails, so indexing profileSettings by it below stays in range.
        valid = valid && ParseSmall(value, 4, &profile);
        if (valid) {
            // The other profile comes with its own level and rate.
            level = mouse_->ProfileSettings()[profile] & 0x0F;
            rate = mouse_->ProfileSettings()[profile] >> 4;
        }
    } else {
        valid = false;
    }
    if (!valid) {
        *why = "not a button of the simulated mouse: \"" + line +
               "\" (dpi-level 0-15, report-rate 0-15, profile 0-4)";
        return false;
    }
    // The values not named on the line keep the current profile's level and rate, so only one of
    // them changes.
    mouse_->ChangeStatus(profile, level, rate);
    return true;
}

}  // namespace keyloomctl
