// What the host sees before it opens a mouse: the export, the descriptor and the probe.
#include "DriverFixture.h"

#include <gmock/gmock.h>

#include <ostream>

#include <cwchar>

namespace driver_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// 0x01000101 is refused although it differs from 0x01000001 only at bit 8, so that bit already
// counts; the last check requires two accepted versions to get the same descriptor pointer.
TEST(DriverRegister, AcceptsOnlyItsOwnInterfaceGeneration) {
    DriverLibrary driver;
    EXPECT_NE(driver.Register(0x01000001), nullptr);
    EXPECT_NE(driver.Register(0x010000FF), nullptr) << "bits 0 to 7 are not compared";
    EXPECT_EQ(driver.Register(0x01000101), nullptr);
    EXPECT_EQ(driver.Register(0x02000001), nullptr);
    EXPECT_EQ(driver.Register(0x010000FF), driver.Register(0x01000001)) << "one static descriptor";
}

// The id table is read as exactly 16 bytes, so its unused tail must be zero, and the probe, create
// and release entries must all be set.
TEST(DriverRegister, DescriptorNamesTheModelAndItsUsbIdentity) {
    DriverLibrary driver;
    const JQDriverInfo& info = driver.Info();
    EXPECT_STREQ(info.modelName, L"RX-4820");
    ASSERT_NE(info.deviceIds, nullptr);
    EXPECT_THAT(
        std::vector<uint8_t>(info.deviceIds, info.deviceIds + 16),
        ElementsAre(0x19, 0x4D, 0x00, 0x00, 0xBB, 0xFF, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_NE(info.ProbeDevice, nullptr);
    EXPECT_NE(info.CreateDevice, nullptr);
    EXPECT_NE(info.ReleaseDevice, nullptr);
}

// One probe scenario: the simulated mouse's model id and unique id bytes, and what ProbeDevice
// must return; PrintTo makes gtest show the case name instead of raw bytes.
struct ProbeCase {
    const char* name;
    std::array<uint8_t, 4> modelIdBytes;
    std::array<uint8_t, 6> uniqueId;
    uint64_t expected;
    friend void PrintTo(const ProbeCase& value, std::ostream* out) { *out << value.name; }
};

class ProbeTest : public DriverFixture, public ::testing::WithParamInterface<ProbeCase> {};

// Once the probe has returned, nothing holds the mouse open, so a report sent from the mouse has
// nowhere to go and SendRaw must return false.
TEST_P(ProbeTest, ReturnsTheUniqueIdOfAnRx4820AndLeavesTheDeviceClosed) {
    rx4820sim::Description description = rx4820sim::Baseline();
    description.modelIdBytes = GetParam().modelIdBytes;
    description.uniqueId = GetParam().uniqueId;
    rx4820sim::SimulatedMouse& mouse = Plug(description);

    EXPECT_EQ(driver_.Info().ProbeDevice(mouse.Path().c_str()), GetParam().expected);
    EXPECT_FALSE(mouse.SendRaw({0xBB, 0x24, 1, 0, 0, 0, 0, 0}))
        << "the probe must close what it opened";
}

// Unique id bytes 1 to 6 come back as 0x060504030201, first byte lowest; 0x61|0x00 and 0x60|0x01
// both give 0x61 and pass, 0x62 does not; six 0xFF bytes yield 0, one cleared bit yields a real
// id.
INSTANTIATE_TEST_SUITE_P(
    Models, ProbeTest,
    ::testing::Values(
        ProbeCase{"Rx4820", {0x57, 0x12, 0x61, 0x00}, {1, 2, 3, 4, 5, 6}, 0x060504030201},
        // The model identifier ORs reply bytes 4 and 5.
        ProbeCase{
            "Rx4820SplitModelBytes", {0x57, 0x12, 0x60, 0x01}, {1, 2, 3, 4, 5, 6}, 0x060504030201},
        ProbeCase{"OtherModel", {0x57, 0x12, 0x62, 0x00}, {1, 2, 3, 4, 5, 6}, 0},
        ProbeCase{
            "UniqueIdAllOnes", {0x57, 0x12, 0x61, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
        ProbeCase{"UniqueIdAllButOneBit",
                  {0x57, 0x12, 0x61, 0x00},
                  {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                  0xFFFFFFFFFFFE}),
    [](const auto& info) { return std::string(info.param.name); });

// For a wrong model the probe stops after its first exchange: the mouse must have received that
// one 8-byte query and nothing more.
TEST_F(DriverFixture, ProbeOfAnotherModelAsksNothingButTheModel) {
    rx4820sim::Description description = rx4820sim::Baseline();
    description.modelIdBytes = {0x01, 0x02, 0x03, 0x00};
    mouse_ = &Plug(description);
    EXPECT_EQ(driver_.Info().ProbeDevice(mouse_->Path().c_str()), 0u);
    EXPECT_THAT(mouse_->Received(), ElementsAre(ElementsAre(0xBB, 0x23, 0, 0, 0, 0, 0, 0)));
}

// Every write fails, so no reply ever comes; the count of three fixes how many writes the probe
// makes before it returns 0.
TEST_F(DriverFixture, ProbeOfAMouseThatNeverAnswersGivesZero) {
    rx4820sim::Description description = rx4820sim::Baseline();
    description.faults = {rx4820sim::Fault::FailWrite(rx4820sim::kAnyCommand)};
    mouse_ = &Plug(description);
    EXPECT_EQ(driver_.Info().ProbeDevice(mouse_->Path().c_str()), 0u);
    EXPECT_EQ(mouse_->RefusedWrites(), 3u);
}

// A path with no mouse behind it and a null path must both fail quietly; releasing null returns 0.
TEST_F(DriverFixture, NothingOpensWhereNoDeviceIs) {
    EXPECT_EQ(driver_.Info().ProbeDevice(L"sim:no-mouse-here"), 0u);
    EXPECT_EQ(driver_.Info().ProbeDevice(nullptr), 0u);
    EXPECT_EQ(driver_.Info().CreateDevice(L"sim:no-mouse-here"), nullptr);
    EXPECT_EQ(driver_.Info().CreateDevice(nullptr), nullptr);
    EXPECT_EQ(driver_.Info().ReleaseDevice(nullptr), 0);
}

TEST_F(DriverFixture, FixedAnswersNeedNoDevice) {
    Connect();
    mouse_->Disconnect();

    const DpiGear* table = nullptr;
    ASSERT_EQ(device_->GetDpiTable(&table), 1);
    std::vector<std::pair<int, int>> gears;
    // The table ends at the entry whose dpi is -1; the 14 gears before it run from 250 dpi with
    // code 1 to 3500 dpi with code 14, and that end entry carries code 0xFF.
    for (const DpiGear* gear = table; gear->dpi != -1; ++gear) {
        gears.emplace_back(gear->dpi, gear->code);
    }
    std::vector<std::pair<int, int>> expected;
    for (int n = 1; n <= 14; ++n) {
        expected.emplace_back(250 * n, n);
    }
    EXPECT_THAT(gears, ElementsAreArray(expected));
    EXPECT_EQ(table[14].code, 0xFF);

    uint8_t capability = 0;
    EXPECT_EQ(device_->GetCapability(&capability), 1);
    EXPECT_EQ(capability, 15);
    EXPECT_EQ(device_->ReservedA(1, 2), 0);
    EXPECT_EQ(device_->ReservedB(1), 0);
    EXPECT_EQ(device_->ReservedC(1, 2), 0);
    EXPECT_TRUE(mouse_->Received().empty());
}

}  // namespace
}  // namespace driver_test
