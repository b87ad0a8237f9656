// The container reader as a host reaches it: the fuzz input is the file on disk, and the
// four read operations of the file store take it. A read that succeeds must have checked
// the category and kept to the file's size; what it hands back must write and read back
// the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "ZNFile.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kHeaderSize = 32;
constexpr size_t kCategoryOffset = 20;

ZNFile* store = nullptr;
fs::path base;

void Check(bool condition, const char* what) {
    if (!condition) {
        fuzz::Fail(what);
    }
}

// A read's result against the file it came from.
void CheckRead(int result, const char* text, std::string_view file, uint8_t category) {
    if (result != 1) {
        return;
    }
    Check(text != nullptr, "read succeeded without a text");
    Check(file.size() >= kHeaderSize, "read succeeded on a short file");
    Check(static_cast<uint8_t>(file[kCategoryOffset]) == category,
          "read succeeded for another category");
    Check(std::strlen(text) <= file.size() - kHeaderSize, "read handed back more than the body");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path dataHome = fuzz::ProcessFolder() / "data";
    fs::create_directories(dataHome);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    auto reg = reinterpret_cast<ZNFileRegisterFunction>(
        fuzz::PluginExport(ZNFILE_LIBRARY_PATH, "ZNFileRegister"));
    store = reg(0x01000001);
    Check(store != nullptr, "no store");
    base = dataHome / "ZNS-V40";
    fs::create_directories(base / "UserData/1/2");
    fs::create_directories(base / "ModelData/3");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(base / "Account.znf", file);
    fuzz::WriteFile(base / "UserData/1/2/p", file);
    fuzz::WriteFile(base / "ModelData/3/m", file);
    fuzz::WriteFile(base / "app.cfg", file);
    try {
        const char* text = nullptr;
        CheckRead(store->ReadAccount(&text), text, file, 1);
        text = nullptr;
        CheckRead(store->ReadProfile(1, 2, L"p", &text), text, file, 2);
        text = nullptr;
        CheckRead(store->ReadModelData(3, L"m", &text), text, file, 2);
        text = nullptr;
        const int configRead = store->ReadAppConfig(L"\\app.cfg", &text);
        CheckRead(configRead, text, file, 4);
        if (configRead == 1) {
            // What was read is stored again and reads back the same.
            const std::string body(text);
            Check(store->WriteAppConfig(L"\\again.cfg", body.c_str()) == 1, "rewrite failed");
            const char* again = nullptr;
            Check(store->ReadAppConfig(L"\\again.cfg", &again) == 1 && body == again,
                  "rewritten record reads back differently");
        }
    } catch (...) {
        fuzz::Fail("an exception left the file store");
    }
    return 0;
}
