// CHIDCommSTD against a simulated device: what a derived driver class relies on.
#include <HIDComm.h>
#include <platform/testing/hid.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The upper bound on waits for reports to arrive, so a lost report fails the test instead of
// hanging it.
constexpr auto kPatience = std::chrono::seconds(10);

// Answers every output report with the same bytes; refuses writes on request.
class EchoDevice : public platform::testing::SimulatedHidDevice {
public:
    // The registry sets the port at Register and clears it at Unregister, while Emit reads it,
    // hence the lock.
    void Attach(platform::testing::SimulatedHidPort* port) override {
        std::lock_guard<std::mutex> lock(mutex_);
        port_ = port;
    }
    bool OnOutputReport(const unsigned char* report, std::size_t length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the refusal check, so refused writes are counted too.
        received_.emplace_back(report, report + length);
        if (refuseWrites_) {
            return false;
        }
        if (port_ != nullptr) {
            // Echoes the write back as an input report, which every open handle then receives.
            port_->EmitInputReport(report, length);
        }
        return true;
    }
    CHIDComm::_HID_ATTRIBUTES_CAPABILITES Attributes() const override {
        return {0x4D19, 0x0001, 0x0100, 0xFF00, 0x0001};
    }
    bool Emit(const Bytes& report) {
        std::lock_guard<std::mutex> lock(mutex_);
        // False after detachment or when the entry has no open connection to take the report.
        return port_ != nullptr && port_->EmitInputReport(report.data(), report.size());
    }
    void RefuseWrites() {
        std::lock_guard<std::mutex> lock(mutex_);
        refuseWrites_ = true;
    }
    std::vector<Bytes> Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    std::mutex mutex_;
    platform::testing::SimulatedHidPort* port_ = nullptr;
    std::vector<Bytes> received_;
    bool refuseWrites_ = false;
};

// Collects input reports as the driver's device class would.
class RecordingHid : public CHIDCommSTD {
public:
    // Closing here releases the handle even when a test ends early on a failed assertion.
    ~RecordingHid() override { Close(); }

    bool OnReport(const unsigned char* report, unsigned long length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.emplace_back(report, report + length);
        // Wakes WaitForReports, which waits on the same mutex.
        arrived_.notify_all();
        return true;
    }
    bool WaitForReports(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate is checked again on each wake; the result is false if fewer than count
        // reports arrive within kPatience.
        return arrived_.wait_for(lock, kPatience, [&] { return reports_.size() >= count; });
    }
    std::vector<Bytes> Reports() {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }
    // Exposes the protected handle, so tests can see whether the object is open.
    HANDLE DeviceHandle() const { return m_hDevice; }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Bytes> reports_;
};

class HidCommTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::testing::RegisterSimulatedHidDevice(kPath, &device_));
    }
    // The result is ignored because some tests unregister the device themselves, which makes this
    // call return false.
    void TearDown() override { platform::testing::UnregisterSimulatedHidDevice(kPath); }

    long Send(RecordingHid& hid, const Bytes& bytes) {
        CHIDComm::_HID_REPORT report;
        // Puts report ID 0xBB first; the 7 bytes 0x23,0,0,0,0,0,0 become the 8-byte report
        // 0xBB,0x23,0,0,0,0,0,0.
        hid.MakeHIDReport(bytes.data(), static_cast<unsigned>(bytes.size()), &report, 0xBB);
        unsigned long written = 0;
        return hid.Write(report.data, report.length, &written, nullptr, 1000);
    }

    static constexpr const wchar_t* kPath = L"sim:hid-comm-test";
    EchoDevice device_;
};

TEST(HidReport, MakeHIDReportPutsTheReportIdFirstAndCountsIt) {
    RecordingHid hid;
    CHIDComm::_HID_REPORT report;
    // Filled with 0xEE so the checks below show that MakeHIDReport zeroes the unused bytes itself.
    std::memset(&report, 0xEE, sizeof(report));
    const unsigned char command[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(hid.MakeHIDReport(command, 7, &report, 0xBB), 0);
    EXPECT_THAT(Bytes(report.data, report.data + 9), ElementsAre(0xBB, 1, 2, 3, 4, 5, 6, 7, 0));
    EXPECT_EQ(report.length, 8);
    // Bytes 8 through 64 are all zero, 57 of them, so the buffer holds at least 65 bytes.
    EXPECT_EQ(Bytes(report.data + 8, report.data + 65), Bytes(57, 0));
    // 65 command bytes plus the ID byte do not fit.
    EXPECT_NE(hid.MakeHIDReport(command, 65, &report, 0xBB), 0);
}

TEST_F(HidCommTest, OpenDeliversEveryInputReportUntilClose) {
    RecordingHid hid;
    ASSERT_EQ(hid.Open(kPath), 0);
    EXPECT_NE(hid.DeviceHandle(), nullptr);

    // The echo of this write is the first report; the Emit below is the second.
    ASSERT_EQ(Send(hid, {0x23, 0, 0, 0, 0, 0, 0}), 0);
    ASSERT_TRUE(device_.Emit({0xBB, 0x24, 9}));
    ASSERT_TRUE(hid.WaitForReports(2));
    EXPECT_THAT(device_.Received(), ElementsAre(ElementsAre(0xBB, 0x23, 0, 0, 0, 0, 0, 0)));
    EXPECT_THAT(hid.Reports(),
                ElementsAre(ElementsAre(0xBB, 0x23, 0, 0, 0, 0, 0, 0), ElementsAre(0xBB, 0x24, 9)));

    EXPECT_EQ(hid.Close(), 0);
    EXPECT_EQ(hid.DeviceHandle(), nullptr);
    // Close removed the only connection, so the entry has nowhere to send the report.
    EXPECT_FALSE(device_.Emit({0xBB, 0x24, 10})) << "no handle should be open any more";
    EXPECT_NE(Send(hid, {0x23, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(hid.Reports().size(), 2u);
}

TEST_F(HidCommTest, EveryOpenHandleGetsItsOwnCopyOfAReport) {
    RecordingHid first;
    RecordingHid second;
    ASSERT_EQ(first.Open(kPath), 0);
    ASSERT_EQ(second.Open(kPath), 0);
    // One emit, two handles: each must record it.
    ASSERT_TRUE(device_.Emit({0xBB, 0x20, 1}));
    ASSERT_TRUE(first.WaitForReports(1));
    ASSERT_TRUE(second.WaitForReports(1));
    EXPECT_EQ(first.Reports(), second.Reports());
}

TEST_F(HidCommTest, ARefusedWriteFails) {
    RecordingHid hid;
    ASSERT_EQ(hid.Open(kPath), 0);
    // Refusing after Open shows that the refusal comes from the device, not from opening.
    device_.RefuseWrites();
    EXPECT_NE(Send(hid, {0x23, 0, 0, 0, 0, 0, 0}), 0);
}

TEST_F(HidCommTest, AfterUnplugWritesFailAndTheHandleStaysClosable) {
    RecordingHid hid;
    ASSERT_EQ(hid.Open(kPath), 0);
    ASSERT_TRUE(platform::testing::UnregisterSimulatedHidDevice(kPath));
    EXPECT_NE(Send(hid, {0x23, 0, 0, 0, 0, 0, 0}), 0);
    // After unplugging, the write never reaches the device.
    EXPECT_TRUE(device_.Received().empty());
    EXPECT_EQ(hid.Close(), 0);
    EXPECT_NE(hid.Open(kPath), 0) << "an unplugged device must not open";
}

TEST_F(HidCommTest, AttributesComeFromTheDeviceOpenOrNot) {
    CHIDComm::_HID_ATTRIBUTES_CAPABILITES byPath{};
    RecordingHid hid;
    // Read by path, without opening the device.
    ASSERT_EQ(hid.GetHIDAttCap(kPath, &byPath), 0);
    EXPECT_EQ(byPath.vendorId, 0x4D19);
    ASSERT_EQ(hid.Open(kPath), 0);
    CHIDComm::_HID_ATTRIBUTES_CAPABILITES open{};
    ASSERT_EQ(hid.GetHIDAttCap(&open), 0);
    EXPECT_EQ(open.productId, 0x0001);
    EXPECT_EQ(open.usagePage, 0xFF00);
}

TEST(HidOpen, APathNobodyServesDoesNotOpen) {
    RecordingHid hid;
    EXPECT_NE(hid.Open(L"sim:nobody-registered-this"), 0);
    EXPECT_EQ(hid.DeviceHandle(), nullptr);
    EXPECT_NE(hid.Open(nullptr), 0);
}

TEST(HidOpen, AnUnregisteredSimulatedPathFailsAtOnceAndSaysSo) {
    RecordingHid hid;
    ::testing::internal::CaptureStderr();
    const long opened = hid.Open(L"sim:mistyped-path");
    CHIDComm::_HID_ATTRIBUTES_CAPABILITES attributes{};
    const long queried = hid.GetHIDAttCap(L"sim:mistyped-path", &attributes);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(opened, 0);
    EXPECT_NE(queried, 0);
    EXPECT_THAT(said, ::testing::HasSubstr("sim:mistyped-path"));
}

TEST(HidRegistry, OnlyPathsReservedForSimulatedDevicesCanBeRegistered) {
    EchoDevice device;
    // Covers a system path, the empty path, a case mismatch and a leading space.
    for (const wchar_t* path : {L"/dev/hidraw0", L"", L"Sim:upper-case", L" sim:leading-space"}) {
        SCOPED_TRACE(::testing::Message() << "path \"" << path << "\"");
        EXPECT_FALSE(platform::testing::RegisterSimulatedHidDevice(path, &device));
        EXPECT_FALSE(platform::testing::UnregisterSimulatedHidDevice(path));
    }
}

TEST(HidRegistry, APathTakesOneDevice) {
    EchoDevice first;
    EchoDevice second;
    ASSERT_TRUE(platform::testing::RegisterSimulatedHidDevice(L"sim:taken", &first));
    EXPECT_FALSE(platform::testing::RegisterSimulatedHidDevice(L"sim:taken", &second));
    EXPECT_TRUE(platform::testing::UnregisterSimulatedHidDevice(L"sim:taken"));
    // The second Unregister finds nothing, because the first one freed the path.
    EXPECT_FALSE(platform::testing::UnregisterSimulatedHidDevice(L"sim:taken"));
}

}  // namespace
