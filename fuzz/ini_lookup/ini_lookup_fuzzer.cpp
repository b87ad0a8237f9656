// The INI look-up as the tray calls it: a file of any content, any section and key, any
// buffer size. The result fits the buffer, ends in a NUL and is what the count says.
#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::wstring section = fuzz::WideText(input.ConsumeRandomLengthString(40));
    const std::wstring key = fuzz::WideText(input.ConsumeRandomLengthString(40));
    const DWORD bufferSize = input.ConsumeIntegralInRange<DWORD>(1, 1000);
    const std::string file = input.ConsumeRemainingBytesAsString();
    const std::filesystem::path path = fuzz::ProcessFolder() / "language.ini";
    fuzz::WriteFile(path, file);

    // Exactly bufferSize characters, so a write past them is caught.
    const auto buffer = std::make_unique<wchar_t[]>(bufferSize);
    const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"Not found",
                                                  buffer.get(), bufferSize, path.wstring().c_str());
    if (length >= bufferSize || buffer[length] != L'\0' || std::wcslen(buffer.get()) != length) {
        fuzz::Fail("the result does not fit its buffer or its count");
    }
    return 0;
}
