// What the host sees of an opened RX-4820: 17 operations, called through this table in
// this order. Results are 1 for success and 0 for failure unless stated.
#pragma once

#include <cstdint>

// One entry of the DPI gear table: the DPI value and the code the mouse stores for it.
struct DpiGear {
    int32_t dpi;
    int32_t code;
};

// Device events: context as registered, one of the event codes, the new value.
typedef void (*JQEventCallback)(void* context, uint32_t eventCode, int32_t value);

namespace jq_event {
constexpr uint32_t kDpiLevel = 0x01010102;
constexpr uint32_t kReportRate = 0x01010103;
constexpr uint32_t kCurrentProfile = 0x01010104;
constexpr uint32_t kStatusWord = 0x01010105;
}  // namespace jq_event

class JQOperations {
public:
    // model receives the model identifier, version the firmware version byte times 256.
    virtual int GetModelInfo(uint32_t* model, uint16_t* version) = 0;
    // Unacknowledged: succeeds once the report is sent. Carries value and the first
    // min(length, 4) bytes of data.
    virtual int SendDirectData(uint8_t value, const uint8_t* data, uint32_t length) = 0;
    virtual int SendDirectBytes(uint8_t byte0, uint8_t byte1, uint8_t byte2, uint8_t byte3) = 0;
    virtual int SetModeFlag(int32_t on) = 0;
    // Kept for the table's layout; always 0.
    virtual int ReservedA(uint32_t first, uint32_t second) = 0;
    virtual int ReservedB(uint32_t value) = 0;
    virtual int ReservedC(uint32_t first, uint32_t second) = 0;
    // Events are delivered on the device's worker thread while both are non-null; changes
    // made before registration are delivered afterwards with their latest values.
    virtual int SetEventCallback(JQEventCallback callback, void* context) = 0;
    // The static gear table: 14 gears, then an entry with DPI -1 and code 0xFF.
    virtual int GetDpiTable(const DpiGear** table) = 0;
    virtual int GetCapability(uint8_t* value) = 0;
    // The gear codes of the active profile's four levels, then FF FF FF FF.
    virtual int GetDpiGears(uint8_t gears[8]) = 0;
    virtual int GetDpiLevel(int32_t* level) = 0;
    virtual int GetReportRate(int32_t* rate) = 0;
    // Set the level or the report rate of the active profile.
    virtual int SetDpiLevel(int32_t level) = 0;
    virtual int SetReportRate(int32_t rate) = 0;
    // Writes a JSON profile document (UTF-8, zero-terminated) to the mouse's five profiles.
    virtual int ApplyProfile(const char* document) = 0;
    // Profiles are 0 to 4 (the low byte of profile counts).
    virtual int SetCurrentProfile(int32_t profile) = 0;

protected:
    // The host hands an object back to the driver's ReleaseDevice; it never deletes one.
    ~JQOperations() = default;
};
