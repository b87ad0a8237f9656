// One opened RX-4820: the host's JQOperations, the HID library's device (input reports
// arrive in OnReport on its reader thread) and a worker thread that turns status changes
// into host events.
#pragma once

#include "CThread.h"
#include "CriticalSection.h"
#include "DeviceCommands.h"
#include "EventHandle.h"
#include "JQOperations.h"
#include "StatusField.h"

#include <HIDComm.h>

#include <atomic>
#include <cstdint>
#include <mutex>

class CTK52USBComm : public JQOperations, public CHIDCommSTD, public CThread {
public:
    CTK52USBComm();
    // Stops the worker, then closes the device so no report reaches a half-destroyed object.
    ~CTK52USBComm() override;

    // The mouse's unique id when the open device is an RX-4820, else 0.
    uint64_t Identify();
    // Before the object goes: ends the worker, waiting out a host callback in progress (and
    // any operation it calls), then closes the device under the lock, so no call is in
    // flight when the connection goes.
    void Shutdown();

    int GetModelInfo(uint32_t* model, uint16_t* version) override;
    int SendDirectData(uint8_t value, const uint8_t* data, uint32_t length) override;
    int SendDirectBytes(uint8_t byte0, uint8_t byte1, uint8_t byte2, uint8_t byte3) override;
    int SetModeFlag(int32_t on) override;
    int ReservedA(uint32_t first, uint32_t second) override;
    int ReservedB(uint32_t value) override;
    int ReservedC(uint32_t first, uint32_t second) override;
    int SetEventCallback(JQEventCallback callback, void* context) override;
    int GetDpiTable(const DpiGear** table) override;
    int GetCapability(uint8_t* value) override;
    int GetDpiGears(uint8_t gears[8]) override;
    int GetDpiLevel(int32_t* level) override;
    int GetReportRate(int32_t* rate) override;
    int SetDpiLevel(int32_t level) override;
    int SetReportRate(int32_t rate) override;
    int ApplyProfile(const char* document) override;
    int SetCurrentProfile(int32_t profile) override;

    bool OnReport(const unsigned char* report, unsigned long length) override;

protected:
    unsigned Run() override;

private:
    // Makes a second exchange fail at once while one is in progress.
    class BusyGuard;

    // One acknowledged exchange; reply (when given) receives the accepted reply.
    bool Exchange(const rx4820::Request& request, rx4820::Reply* reply = nullptr);
    // The exchange itself, for callers that hold the busy guard.
    bool ExchangeHeld(const rx4820::Request& request, rx4820::Reply* reply);
    bool SendDirect(const rx4820::Command& command);
    bool EraseBlock(uint8_t block);
    bool WriteBlock(uint8_t block, const rx4820::Block& data);
    // 8 bytes of block 6 from offset; the first 4 are stored even when the second read fails.
    bool ReadSettings(unsigned offset, uint8_t* out);
    bool SelectProfile(uint8_t profile);
    // The profile the mouse last reported, when it is one the commands can address.
    bool ActiveProfile(int* profile) const;

    void MatchReply(const unsigned char* report);
    void DeliverEvents();

    std::atomic<int> busy_{0};
    // Guards the reply hand-over between the reader thread and the waiting caller.
    std::mutex replyGuard_;
    int replyArrived_ = 0;
    int pendingCode_ = 0;
    rx4820::Reply reply_{};
    // This object's own: a reply for another mouse never ends this one's wait.
    EventHandle replyEvent_{false, false};
    rx4820::Command command_{};

    StatusField dpiLevel_{-1};
    StatusField reportRate_{4};
    StatusField currentProfile_{5};
    StatusField statusWord_{0};

    std::mutex callbackGuard_;
    JQEventCallback eventCallback_ = nullptr;
    void* eventContext_ = nullptr;

    // Serialises the operations that talk to the device.
    CriticalSection lock_;
};
