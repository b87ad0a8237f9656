/*
 * Implements the host operations for an RX-4820 over HID. Each operation takes lock_ and runs its
 * requests through Exchange. Exchange writes a report and waits on replyEvent_ until the reader
 * thread, in OnReport and MatchReply, hands over a reply whose code matches pendingCode_. Status
 * reports also update the StatusFields, which the worker thread turns into host callbacks.
 */
#include "CTK52USBComm.h"

#include "DpiGearTable.h"
#include "ProfileBuilder.h"

#include <algorithm>
#include <exception>

using namespace rx4820;

namespace {

// Writes per exchange; with the write timeout and reply wait below, one exchange can take about 3
// × (1000 + 1000) = 6000 ms.
constexpr int kTries = 3;
constexpr unsigned long kWriteTimeoutMs = 1000;
constexpr DWORD kReplyWaitMs = 1000;
constexpr unsigned kEventPeriodMs = 100;
constexpr uint8_t kCapability = 15;
// Gear records start at 216, 8 bytes per profile: profile 2 gives 216 + 16 = 232, before the
// reduction modulo kBlockSize in GetDpiGears.
constexpr unsigned kGearRecords = 216;
constexpr unsigned kGearRecordSize = 8;
constexpr unsigned kReadLength = 8;

// Status report: byte 4 holds rate and profile, byte 5 the level.
constexpr int RateOf(uint8_t byte4) {
    // Example: byte 4 = 0x23 gives rate 0x23 & 3 = 3 and profile (0x23 >> 4) & 7 = 2.
    return byte4 & 0x03;
}
constexpr int ProfileOf(uint8_t byte4) {
    return (byte4 >> 4) & 0x07;
}
constexpr int LevelOf(uint8_t byte5) {
    // Example: byte 5 = 0x0D gives level 0x0D & 7 = 5.
    return byte5 & 0x07;
}

constexpr bool IsAddressableProfile(int profile) {
    return profile >= 0 && profile < kProfileCount;
}

}  // namespace

// Claims busy_ by moving it from 0 to 1 in one compare-exchange. A guard that finds it non-zero
// reports acquired() false and leaves busy_ alone when destroyed, so only the claiming guard frees
// it.
class CTK52USBComm::BusyGuard {
public:
    explicit BusyGuard(std::atomic<int>& busy) : busy_(busy) {
        int idle = 0;
        acquired_ = busy_.compare_exchange_strong(idle, 1);
    }
    ~BusyGuard() {
        if (acquired_) {
            busy_.store(0);
        }
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    bool acquired() const { return acquired_; }

private:
    std::atomic<int>& busy_;
    bool acquired_;
};

CTK52USBComm::CTK52USBComm() = default;

// Stop comes first, so no host callback is running when the device closes; unlike Shutdown, Close
// runs here without lock_.
CTK52USBComm::~CTK52USBComm() {
    Stop();
    Close();
}

void CTK52USBComm::Shutdown() {
    Stop();
    std::lock_guard<CriticalSection> hold(lock_);
    Close();
}

uint64_t CTK52USBComm::Identify() {
    std::lock_guard<CriticalSection> hold(lock_);
    Reply reply{};
    if (!Exchange(ModelIdRequest(), &reply) || ModelIdentifier(reply) != kModelIdentifier) {
        return 0;
    }
    if (!Exchange(UniqueIdRequest(), &reply)) {
        return 0;
    }
    // A unique id of 0xFFFFFFFFFFFF (48 set bits) is treated as no id and also yields 0.
    constexpr uint64_t kAllBitsSet = 0xFFFFFFFFFFFFull;
    const uint64_t id = UniqueId(reply);
    return id == kAllBitsSet ? 0 : id;
}

// --- Host operations -------------------------------------------------------------------

int CTK52USBComm::GetModelInfo(uint32_t* model, uint16_t* version) {
    std::lock_guard<CriticalSection> hold(lock_);
    Reply reply{};
    // The firmware version goes into the high byte: firmware 2 is reported as 512 (0x0200). A null
    // pointer or a failed exchange yields 0 and writes nothing.
    if (model == nullptr || version == nullptr || !Exchange(ModelIdRequest(), &reply)) {
        return 0;
    }
    *model = ModelIdentifier(reply);
    *version = static_cast<uint16_t>(FirmwareVersion(reply) * 256);
    return 1;
}

int CTK52USBComm::SendDirectData(uint8_t value, const uint8_t* data, uint32_t length) {
    std::lock_guard<CriticalSection> hold(lock_);
    if (data == nullptr && length != 0) {
        return 0;
    }
    return SendDirect(DirectDataCommand(value, data, length)) ? 1 : 0;
}

int CTK52USBComm::SendDirectBytes(uint8_t byte0, uint8_t byte1, uint8_t byte2, uint8_t byte3) {
    std::lock_guard<CriticalSection> hold(lock_);
    return SendDirect(DirectBytesCommand(byte0, byte1, byte2, byte3)) ? 1 : 0;
}

int CTK52USBComm::SetModeFlag(int32_t on) {
    std::lock_guard<CriticalSection> hold(lock_);
    return Exchange(ModeRequest(on != 0)) ? 1 : 0;
}

// The three reserved operations do nothing and always report failure.
int CTK52USBComm::ReservedA(uint32_t, uint32_t) {
    return 0;
}

int CTK52USBComm::ReservedB(uint32_t) {
    return 0;
}

int CTK52USBComm::ReservedC(uint32_t, uint32_t) {
    return 0;
}

int CTK52USBComm::SetEventCallback(JQEventCallback callback, void* context) {
    // Uses callbackGuard_ rather than lock_. DeliverEvents calls the callback outside this mutex,
    // so a callback may replace itself without deadlock.
    std::lock_guard<std::mutex> guard(callbackGuard_);
    eventCallback_ = callback;
    eventContext_ = context;
    return 1;
}

int CTK52USBComm::GetDpiTable(const DpiGear** table) {
    if (table == nullptr) {
        return 0;
    }
    *table = DpiGearTable();
    return 1;
}

int CTK52USBComm::GetCapability(uint8_t* value) {
    if (value == nullptr) {
        return 0;
    }
    *value = kCapability;
    return 1;
}

int CTK52USBComm::GetDpiGears(uint8_t gears[8]) {
    std::lock_guard<CriticalSection> hold(lock_);
    if (gears == nullptr) {
        return 0;
    }
    // The status request refreshes currentProfile_. Its failure does not stop the gear read, but
    // it makes the result 0.
    const bool statusRead = Exchange(StatusRequest());
    // Each byte starts as 0xFF, so a read that fails before its first chunk leaves 0xFF, and a
    // read that fails later keeps its first chunk.
    std::fill_n(gears, kReadLength, 0xFF);
    int profile = 0;
    if (!ActiveProfile(&profile)) {
        return 0;
    }
    const unsigned offset = (kGearRecords + kGearRecordSize * profile) % kBlockSize;
    const bool gearsRead = ReadSettings(offset, gears);
    return statusRead && gearsRead ? 1 : 0;
}

int CTK52USBComm::GetDpiLevel(int32_t* level) {
    std::lock_guard<CriticalSection> hold(lock_);
    // OnReport updates dpiLevel_ before it signals the reply, so after a successful status
    // exchange Value() returns the fresh level.
    if (level == nullptr || !Exchange(StatusRequest())) {
        return 0;
    }
    *level = dpiLevel_.Value();
    return 1;
}

int CTK52USBComm::GetReportRate(int32_t* rate) {
    std::lock_guard<CriticalSection> hold(lock_);
    if (rate == nullptr || !Exchange(StatusRequest())) {
        return 0;
    }
    *rate = reportRate_.Value();
    return 1;
}

int CTK52USBComm::SetDpiLevel(int32_t level) {
    std::lock_guard<CriticalSection> hold(lock_);
    int profile = 0;
    // The level is written into the profile the mouse reports as active, so the status is
    // refreshed first; only the level's low byte is sent.
    if (!Exchange(StatusRequest()) || !ActiveProfile(&profile)) {
        return 0;
    }
    return Exchange(SetLevelRequest(profile, static_cast<uint8_t>(level))) ? 1 : 0;
}

int CTK52USBComm::SetReportRate(int32_t rate) {
    std::lock_guard<CriticalSection> hold(lock_);
    int profile = 0;
    if (!Exchange(StatusRequest()) || !ActiveProfile(&profile)) {
        return 0;
    }
    return Exchange(SetRateRequest(profile, static_cast<uint32_t>(rate))) ? 1 : 0;
}

int CTK52USBComm::ApplyProfile(const char* document) {
    std::lock_guard<CriticalSection> hold(lock_);
    std::optional<ProfilePlan> plan;
    // An exception from the builder leaves plan empty, and the call returns 0.
    try {
        plan = ProfileBuilder(DpiGearTable()).Build(document);
    } catch (const std::exception&) {
        plan.reset();  // a document the JSON reader cannot take counts as unreadable
    }
    if (!plan) {
        return 0;
    }
    // Each profile's rate goes out at once; its outcome does not decide the result.
    for (const auto& [profile, rate] : plan->reportRates) {
        Exchange(SetRateRequest(profile, rate));
    }
    // Runs in this order and stops at the first failure, leaving earlier steps on the mouse. The
    // key block is erased and written, then the settings block, then the levels are set and the
    // profile selected. Only the low byte of currentProfile is kept, so 258 selects profile 2.
    const bool applied = EraseBlock(kKeyBlock) && WriteBlock(kKeyBlock, plan->keyBlock) &&
                         EraseBlock(kSettingsBlock) &&
                         WriteBlock(kSettingsBlock, plan->settingsBlock) &&
                         Exchange(SetLevelsRequest(plan->levels)) &&
                         SelectProfile(static_cast<uint8_t>(plan->currentProfile & 0xFF));
    return applied ? 1 : 0;
}

int CTK52USBComm::SetCurrentProfile(int32_t profile) {
    std::lock_guard<CriticalSection> hold(lock_);
    // Only the low byte is kept, so 256 becomes 0; SelectProfile then refuses a profile outside
    // the addressable range without sending anything.
    return SelectProfile(static_cast<uint8_t>(profile & 0xFF)) ? 1 : 0;
}

// --- Reader thread ---------------------------------------------------------------------

bool CTK52USBComm::OnReport(const unsigned char* report, unsigned long length) {
    // Reports of another length or id are skipped; every report returns true.
    if (length != kReportLength || report[0] != kReportId) {
        return true;
    }
    switch (report[1]) {
        case code::kStatus:
            dpiLevel_.Update(LevelOf(report[5]));
            reportRate_.Update(RateOf(report[4]));
            currentProfile_.Update(ProfileOf(report[4]));
            MatchReply(report);
            break;
        case code::kStatusWord:
            // Little-endian: bytes 0x34, 0x12 give 0x1234.
            statusWord_.Update(report[2] + 256 * report[3]);
            break;
        case code::kBlockWrite:
        case code::kBlockRead:
        case code::kBlockErase:
        case code::kSetLevels:
        case code::kSetRates:
        case code::kModelId:
        case code::kUniqueId:
            MatchReply(report);
            break;
        default:
            break;  // direct commands are never answered; anything else is not ours
    }
    return true;
}

void CTK52USBComm::MatchReply(const unsigned char* report) {
    {
        std::lock_guard<std::mutex> guard(replyGuard_);
        // A reply is taken only when its code matches the exchange in progress; reply_ is filled
        // from report[1] on, so reply_[0] holds the code.
        if (pendingCode_ != report[1]) {
            return;
        }
        replyArrived_ = 1;
        std::copy_n(report + 1, reply_.size(), reply_.begin());
    }
    SetEvent(replyEvent_.get());
}

// --- Worker thread ---------------------------------------------------------------------

unsigned CTK52USBComm::Run() {
    // Delivery passes alternate with 100 ms sleeps, and stopRequested is checked after each one,
    // so a stop is seen within about one sleep or one delivery.
    bool deliveryPass = true;
    while (!stopRequested) {
        if (deliveryPass) {
            DeliverEvents();
        } else {
            Sleep(kEventPeriodMs);
        }
        deliveryPass = !deliveryPass;
    }
    return 0;
}

void CTK52USBComm::DeliverEvents() {
    JQEventCallback callback;
    void* context;
    {
        std::lock_guard<std::mutex> guard(callbackGuard_);
        callback = eventCallback_;
        context = eventContext_;
    }
    // The callback and context were copied under the mutex and are called outside it. A null
    // context also holds delivery back.
    if (callback == nullptr || context == nullptr) {
        return;  // the flags stay set until someone listens
    }
    struct Event {
        StatusField& field;
        uint32_t code;
    };
    const Event events[] = {{dpiLevel_, jq_event::kDpiLevel},
                            {reportRate_, jq_event::kReportRate},
                            {currentProfile_, jq_event::kCurrentProfile},
                            {statusWord_, jq_event::kStatusWord}};
    for (const Event& event : events) {
        if (event.field.TakeChange()) {
            callback(context, event.code, event.field.Value());
        }
    }
}

// --- Exchanges -------------------------------------------------------------------------

bool CTK52USBComm::Exchange(const Request& request, Reply* reply) {
    BusyGuard busy(busy_);
    // Fails at once, without waiting, when no device is open or another exchange holds busy_.
    if (m_hDevice == nullptr || !busy.acquired()) {
        return false;
    }
    return ExchangeHeld(request, reply);
}

bool CTK52USBComm::ExchangeHeld(const Request& request, Reply* reply) {
    command_ = request.command;
    _HID_REPORT report;
    MakeHIDReport(command_.data(), kCommandLength, &report, kReportId);
    {
        std::lock_guard<std::mutex> guard(replyGuard_);
        pendingCode_ = command_[0];
        replyArrived_ = 0;
        // A signal left over from a reply that came too late must not end this wait.
        ResetEvent(replyEvent_.get());
    }
    bool arrived = false;
    // A write that does not return 0 is retried without a wait. After a completed write, the loop
    // waits up to kReplyWaitMs, then checks replyArrived_, because the wait can also end by
    // timeout.
    for (int attempt = 0; attempt < kTries && !arrived; ++attempt) {
        unsigned long written = 0;
        if (Write(report.data, report.length, &written, nullptr, kWriteTimeoutMs) != 0) {
            continue;
        }
        WaitForSingleObject(replyEvent_.get(), kReplyWaitMs);
        std::lock_guard<std::mutex> guard(replyGuard_);
        arrived = replyArrived_ == 1;
    }
    Reply received{};
    {
        std::lock_guard<std::mutex> guard(replyGuard_);
        // Clearing pendingCode_ ends the hand-over. arrived is read again here to catch a reply
        // that came after the last wait timed out.
        pendingCode_ = 0;
        arrived = replyArrived_ == 1;
        received = reply_;
    }
    // accepts judges whether the reply answers this request; on rejection the exchange fails and
    // *reply is left untouched.
    if (!arrived || !request.accepts(received)) {
        return false;
    }
    if (reply != nullptr) {
        *reply = received;
    }
    return true;
}

// Direct commands get no reply, so success only means that one of up to three writes returned 0.
bool CTK52USBComm::SendDirect(const Command& command) {
    BusyGuard busy(busy_);
    if (m_hDevice == nullptr || !busy.acquired()) {
        return false;
    }
    command_ = command;
    _HID_REPORT report;
    MakeHIDReport(command_.data(), kCommandLength, &report, kReportId);
    {
        std::lock_guard<std::mutex> guard(replyGuard_);
        pendingCode_ = command_[0];
        replyArrived_ = 0;
    }
    bool sent = false;
    for (int attempt = 0; attempt < kTries && !sent; ++attempt) {
        unsigned long written = 0;
        sent = Write(report.data, report.length, &written, nullptr, kWriteTimeoutMs) == 0;
    }
    std::lock_guard<std::mutex> guard(replyGuard_);
    pendingCode_ = 0;
    return sent;
}

bool CTK52USBComm::EraseBlock(uint8_t block) {
    return Exchange(EraseRequest(block));
}

bool CTK52USBComm::WriteBlock(uint8_t block, const Block& data) {
    // busy_ is held across every chunk, so no other exchange can come between them. The chunks go
    // through ExchangeHeld, since Exchange would find busy_ already taken by this call.
    BusyGuard busy(busy_);
    if (m_hDevice == nullptr || !busy.acquired()) {
        return false;
    }
    for (std::size_t offset = 0; offset < kBlockSize; offset += kChunkSize) {
        const Request chunk = WriteChunkRequest(block, static_cast<uint8_t>(offset), &data[offset]);
        if (!ExchangeHeld(chunk, nullptr)) {
            return false;  // the chunks before stay written
        }
    }
    return true;
}

bool CTK52USBComm::ReadSettings(unsigned offset, uint8_t* out) {
    // Rejects a range that runs past the block before touching the device; offset 232 needs a
    // kBlockSize of at least 240.
    if (offset + kReadLength > kBlockSize) {
        return false;
    }
    BusyGuard busy(busy_);
    if (m_hDevice == nullptr || !busy.acquired()) {
        return false;
    }
    for (unsigned half = 0; half < kReadLength; half += kChunkSize) {
        Reply reply{};
        if (!ExchangeHeld(ReadChunkRequest(static_cast<uint8_t>(offset + half)), &reply)) {
            return false;
        }
        // The chunk's data starts at reply byte 3.
        std::copy_n(reply.begin() + 3, kChunkSize, out + half);
    }
    return true;
}

bool CTK52USBComm::SelectProfile(uint8_t profile) {
    if (!IsAddressableProfile(profile)) {
        return false;  // the mouse has five profiles; nothing else is sent
    }
    return Exchange(SelectProfileRequest(profile));
}

bool CTK52USBComm::ActiveProfile(int* profile) const {
    // Returns the last value reported without a new exchange; callers refresh it with a status
    // request first.
    const int reported = currentProfile_.Value();
    if (!IsAddressableProfile(reported)) {
        return false;
    }
    *profile = reported;
    return true;
}
