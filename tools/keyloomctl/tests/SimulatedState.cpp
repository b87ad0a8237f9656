/*
 * Loads the JSON state file the simulated mouse leaves behind into a SimulatedState. Problems are
 * reported as gtest failures, not exceptions, and any missing field keeps its default.
 */
#include "SimulatedState.h"

#include "RunningTool.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

namespace keyloomctl_test {
namespace {

// Two hex digits become one byte, so 512 characters give 256 bytes. A failed ASSERT_EQ returns
// from Decode only, and the caller goes on.
void Decode(const Json::Value& value, std::array<uint8_t, 256>* block) {
    const std::string text = value.asString();
    ASSERT_EQ(text.size(), 512u);
    for (std::size_t i = 0; i < 256; ++i) {
        (*block)[i] = static_cast<uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
    }
}

}  // namespace

SimulatedState ReadSimulatedState(const std::string& path) {
    SimulatedState state;
    Json::Value root;
    std::istringstream stream(ReadFile(path));
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, stream, &root, &errors)) << path << ": " << errors;
    if (!root.isObject()) {
        ADD_FAILURE() << path << " holds no state";
        return state;
    }
    Decode(root["keyBlock"], &state.keyBlock);
    Decode(root["settingsBlock"], &state.settingsBlock);
    // A missing member reads as null, and asUInt gives 0.
    state.currentProfile = static_cast<uint8_t>(root["currentProfile"].asUInt());
    // Exactly five entries are read, one per profile.
    for (Json::ArrayIndex i = 0; i < 5; ++i) {
        state.profileSettings[i] = static_cast<uint8_t>(root["profileSettings"][i].asUInt());
    }
    // Iterating a missing member visits nothing, which leaves the vector empty.
    for (const Json::Value& report : root["received"]) {
        state.received.push_back(report.asString());
    }
    for (const Json::Value& violation : root["protocolViolations"]) {
        state.violations.push_back(violation.asString());
    }
    return state;
}

}  // namespace keyloomctl_test
