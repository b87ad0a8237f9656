// Status reports from the mouse reach the host as events on the device's worker thread.
#include "DriverFixture.h"
#include "EventRecorder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>

namespace driver_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

constexpr uint32_t kDpiLevel = 0x01010102;
constexpr uint32_t kReportRate = 0x01010103;
constexpr uint32_t kCurrentProfile = 0x01010104;
constexpr uint32_t kStatusWord = 0x01010105;

std::size_t CountCode(const std::vector<DeviceEvent>& events, uint32_t code) {
    return static_cast<std::size_t>(std::count_if(
        events.begin(), events.end(), [code](const DeviceEvent& e) { return e.code == code; }));
}

class DeviceEventsTest : public DriverFixture {
protected:
    // Returns once everything sent before has been delivered; the last status word is then
    // marker. Reports are handled in order, but a delivery pass takes each changed value in
    // turn: a level flagged while the pass was past the level's turn comes in the next pass,
    // after a status word sent with it. A lead marker first ends that pass; the next pass
    // delivers whatever is left before the marker itself.
    void Sync(uint16_t marker) {
        const uint16_t lead = LeadOf(marker);
        mouse_->SendStatusWord(lead);
        ASSERT_TRUE(recorder_.WaitFor({kStatusWord, lead}));
        mouse_->SendStatusWord(marker);
        ASSERT_TRUE(recorder_.WaitFor({kStatusWord, marker}));
    }
    static uint16_t LeadOf(uint16_t marker) { return marker ^ 0x8000; }

    EventRecorder recorder_;
};

TEST_F(DeviceEventsTest, EveryChangedStatusValueBecomesOneEvent) {
    Connect();
    recorder_.Listen(*device_);
    mouse_->ChangeStatus(2, 5, 3);
    EXPECT_TRUE(recorder_.WaitFor({kDpiLevel, 5}));
    EXPECT_TRUE(recorder_.WaitFor({kReportRate, 3}));
    EXPECT_TRUE(recorder_.WaitFor({kCurrentProfile, 2}));

    mouse_->ChangeStatus(2, 6, 3);  // only the level changes
    Sync(0x1234);
    const auto events = recorder_.Events();
    EXPECT_EQ(CountCode(events, kDpiLevel), 2u);
    EXPECT_EQ(CountCode(events, kReportRate), 1u);
    EXPECT_EQ(CountCode(events, kCurrentProfile), 1u);
    EXPECT_THAT(events, Contains(DeviceEvent{kDpiLevel, 6}));
}

TEST_F(DeviceEventsTest, ARepeatedStatusProducesNoFurtherEvents) {
    Connect();
    recorder_.Listen(*device_);
    mouse_->ChangeStatus(0, 1, 2);
    ASSERT_TRUE(recorder_.WaitFor({kDpiLevel, 1}));
    mouse_->ChangeStatus(0, 1, 2);
    Sync(0x1234);
    mouse_->SendStatusWord(0x1234);
    mouse_->ChangeStatus(0, 2, 2);
    ASSERT_TRUE(recorder_.WaitFor({kDpiLevel, 2}));
    Sync(0x5678);

    const auto events = recorder_.Events();
    EXPECT_EQ(CountCode(events, kDpiLevel), 2u);
    EXPECT_EQ(CountCode(events, kReportRate), 1u);
    EXPECT_EQ(CountCode(events, kCurrentProfile), 1u);
    EXPECT_EQ(CountCode(events, kStatusWord), 4u);  // two syncs of two words each
}

TEST_F(DeviceEventsTest, ChangesBeforeRegistrationArriveAfterItWithTheirLatestValues) {
    Connect();
    mouse_->ChangeStatus(1, 3, 2);
    mouse_->ChangeStatus(1, 4, 2);
    // The model reply comes after both status reports, so both have been handled by then.
    uint32_t model = 0;
    uint16_t version = 0;
    ASSERT_EQ(device_->GetModelInfo(&model, &version), 1);

    recorder_.Listen(*device_);
    ASSERT_TRUE(recorder_.WaitFor({kDpiLevel, 4}));
    Sync(0x0001);
    const auto events = recorder_.Events();
    EXPECT_THAT(events, Not(Contains(DeviceEvent{kDpiLevel, 3})));
    EXPECT_EQ(CountCode(events, kDpiLevel), 1u);
    EXPECT_THAT(events, Contains(DeviceEvent{kReportRate, 2}));
    EXPECT_THAT(events, Contains(DeviceEvent{kCurrentProfile, 1}));
}

TEST_F(DeviceEventsTest, ReportsOfTheWrongSizeOrIdChangeNothing) {
    Connect();
    recorder_.Listen(*device_);
    ASSERT_TRUE(mouse_->SendRaw({0xBB, 0x20, 0, 0, 0x23, 5, 0}));
    ASSERT_TRUE(mouse_->SendRaw({0xBB, 0x20, 0, 0, 0x23, 5, 0, 0, 0}));
    ASSERT_TRUE(mouse_->SendRaw({0xBA, 0x20, 0, 0, 0x23, 5, 0, 0}));
    ASSERT_TRUE(mouse_->SendRaw({0xBB, 0x24, 9, 9, 0, 0, 0}));
    Sync(0x0002);
    EXPECT_THAT(recorder_.Events(),
                ElementsAre(DeviceEvent{kStatusWord, LeadOf(2)}, DeviceEvent{kStatusWord, 2}));
}

TEST_F(DeviceEventsTest, AStatusReplyToAQueryAlsoProducesEvents) {
    Connect();  // profile 1, level 2, rate 1
    int32_t level = -1;
    ASSERT_EQ(device_->GetDpiLevel(&level), 1);
    recorder_.Listen(*device_);
    EXPECT_TRUE(recorder_.WaitFor({kDpiLevel, 2}));
    EXPECT_TRUE(recorder_.WaitFor({kReportRate, 1}));
    EXPECT_TRUE(recorder_.WaitFor({kCurrentProfile, 1}));
}

struct Reentry {
    JQOperations* device = nullptr;
    std::atomic<int> result{-1};
    EventRecorder recorder;
};

void CallBackIntoTheDevice(void* context, uint32_t code, int32_t value) {
    auto* reentry = static_cast<Reentry*>(context);
    if (code == kDpiLevel) {
        int32_t level = -1;
        reentry->result = reentry->device->GetDpiLevel(&level);
    }
    EventRecorder::Callback(&reentry->recorder, code, value);
}

TEST_F(DeviceEventsTest, TheCallbackMayCallTheDevice) {
    Connect();
    Reentry reentry;
    reentry.device = device_;
    device_->SetEventCallback(&CallBackIntoTheDevice, &reentry);
    mouse_->ChangeStatus(0, 3, 0);
    ASSERT_TRUE(reentry.recorder.WaitFor({kDpiLevel, 3}));
    EXPECT_EQ(reentry.result.load(), 1);
    Release(device_);  // stops the worker before reentry goes away
}

}  // namespace
}  // namespace driver_test
