/*
 * Checks IsSupportedInterfaceVersion against six versions: three that differ from 0x01000001 only
 * in the low byte are accepted, and three that differ in bits 8 and above are refused.
 */
#include "InterfaceVersion.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    uint32_t requested;
    bool accepted;
};

class InterfaceVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(InterfaceVersionTest, OnlyTheLowByteMayDiffer) {
    EXPECT_EQ(plugin::IsSupportedInterfaceVersion(GetParam().requested), GetParam().accepted)
        << std::hex << GetParam().requested;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, InterfaceVersionTest,
    ::testing::Values(VersionCase{0x01000001, true}, VersionCase{0x01000000, true},
                      VersionCase{0x010000FF, true}, VersionCase{0x01000101, false},
                      VersionCase{0x02000001, false}, VersionCase{0x00000001, false}));

}  // namespace
