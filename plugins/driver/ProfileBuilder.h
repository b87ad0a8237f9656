// Turns a JSON profile document into the two configuration block images and the commands
// that go with them, starting from the default images every time.
#pragma once

#include "JQOperations.h"
#include "ProfilePlan.h"

#include <json/value.h>

#include <optional>

namespace rx4820 {

class ProfileBuilder {
public:
    // gears: the DPI gear table, ending with its terminator.
    explicit ProfileBuilder(const DpiGear* gears);

    // Nothing when the text does not parse or lacks "CurrentProfile" or "ProfileSet".
    std::optional<ProfilePlan> Build(const char* document) const;

private:
    void ApplyProfile(int p, const Json::Value& profile, ProfilePlan& plan) const;
    void ApplyKeys(int p, const Json::Value& profile, Block& keys) const;
    void ApplyQuickKeys(int p, const Json::Value& profile, Block& settings) const;
    void ApplyGears(int p, const Json::Value& profile, Block& settings) const;
    void ApplyLighting(int p, const Json::Value& profile, Block& keys) const;
    void ApplyFactors(int p, const Json::Value& profile, Block& keys) const;
    void ApplyIndicators(const Json::Value& profile, Block& keys) const;

    const DpiGear* gears_;
    int gearCount_;
};

}  // namespace rx4820
