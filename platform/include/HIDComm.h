// The HID communication library the driver derives its device class from: open a HID
// device by path, send output reports, and receive every input report on a reader thread of
// the library through the virtual OnReport.
//
// Order of use: construct, Open, any number of MakeHIDReport + Write pairs while OnReport
// calls arrive, Close, destroy. A derived class whose OnReport touches its own members must
// call Close in its own destructor: once the derived part is gone no report may reach it.
#pragma once

#include <windows.h>

struct _OVERLAPPED;

class CHIDComm {
public:
    // One output report: the report ID first, then up to 64 bytes of data; length is the
    // number of bytes of data to send (report ID included).
    struct _HID_REPORT {
        unsigned char data[65];
        unsigned char length;
    };

    // What the system knows of a HID device.
    struct _HID_ATTRIBUTES_CAPABILITES {
        unsigned short vendorId;
        unsigned short productId;
        unsigned short versionNumber;
        unsigned short usagePage;
        unsigned short usage;
    };

    virtual ~CHIDComm() = default;

    // 0 when the device at path is open; every input report then reaches OnReport, on the
    // library's reader thread, until Close. Opening an open object closes it first.
    virtual long Open(const wchar_t* path) = 0;
    // Stops the reports (waits for a running OnReport to return) and closes the device.
    // 0 when a device was open.
    virtual long Close() = 0;
    // Sends one output report (report ID first, length bytes). 0 when it was sent; written
    // receives the byte count. overlapped must be null; timeoutMs bounds the wait for the
    // device to take the report where the system allows it.
    virtual long Write(const void* data, unsigned length, unsigned long* written,
                       _OVERLAPPED* overlapped, unsigned long timeoutMs) = 0;
    // Asks the device for its current input report (report ID in data[0] on entry). 0 when
    // it answered; read receives the byte count. Reports the device sends by itself go to
    // OnReport, not here.
    virtual long Read(void* data, unsigned length, unsigned long* read, _OVERLAPPED* overlapped,
                      unsigned long timeoutMs) = 0;
    // Attributes of the open device; 0 on success.
    virtual long GetHIDAttCap(_HID_ATTRIBUTES_CAPABILITES* attributes) = 0;
    // Attributes of the device at path, open or not; 0 on success.
    virtual long GetHIDAttCap(const wchar_t* path, _HID_ATTRIBUTES_CAPABILITES* attributes) = 0;
    // Fills report with reportId followed by the length bytes of data, the rest zero, and
    // sets its length byte. 0 on success; more than 64 bytes of data fail.
    virtual long MakeHIDReport(const void* data, unsigned length, _HID_REPORT* report,
                               unsigned char reportId) = 0;
    // One input report, report ID first. Runs on the reader thread; the report is valid
    // only during the call.
    virtual bool OnReport(const unsigned char* report, unsigned long length) = 0;

protected:
    // The reader thread's body: hands every input report to OnReport until Close.
    virtual unsigned ThreadProc() = 0;
};

class CHIDCommSTD : public CHIDComm {
public:
    CHIDCommSTD();
    ~CHIDCommSTD() override;

    CHIDCommSTD(const CHIDCommSTD&) = delete;
    CHIDCommSTD& operator=(const CHIDCommSTD&) = delete;

    long Open(const wchar_t* path) override;
    long Close() override;
    long Write(const void* data, unsigned length, unsigned long* written, _OVERLAPPED* overlapped,
               unsigned long timeoutMs) override;
    long Read(void* data, unsigned length, unsigned long* read, _OVERLAPPED* overlapped,
              unsigned long timeoutMs) override;
    long GetHIDAttCap(_HID_ATTRIBUTES_CAPABILITES* attributes) override;
    long GetHIDAttCap(const wchar_t* path, _HID_ATTRIBUTES_CAPABILITES* attributes) override;
    long MakeHIDReport(const void* data, unsigned length, _HID_REPORT* report,
                       unsigned char reportId) override;
    // The base ignores reports.
    bool OnReport(const unsigned char* report, unsigned long length) override;

protected:
    unsigned ThreadProc() override;

    // The open device, null while none is open. Written only by Open and Close.
    HANDLE m_hDevice;
};
