// Every file store operation with host paths from the fuzz input, in a store whose folders
// hold links to a decoy folder outside it. Nothing outside the store may change: not the
// decoy, not the host's source, not the folders around the store; and no path the store
// hands out may leave it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "ZNFile.h"

namespace {

namespace fs = std::filesystem;

// These are set once by LLVMFuzzerInitialize and read by every run: the store, the scratch tree
// (root holds data, decoy and host), and the host's source file and export target as wide texts.
ZNFile* store = nullptr;
fs::path root;
fs::path base;
fs::path decoy;
fs::path host;
std::wstring source;
std::wstring exportTarget;

void Check(bool condition, const char* what) {
    if (!condition) {
        fuzz::Fail(what);
    }
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty text.
std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names below folder, sorted, with file contents: what must not change.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> entries;
    std::error_code error;
    // An error, such as a missing folder, ends the walk with what was gathered so far instead of
    // throwing.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& path = it->path();
        std::string entry = path.lexically_relative(folder).string();
        // Links are recorded with their target and are not followed, so a change made through a
        // link shows up only in the listing of the folder it leads to.
        if (it->is_symlink()) {
            entry += " -> " + fs::read_symlink(path, error).string();
        } else if (it->is_regular_file()) {
            entry += "=" + Content(path);
        }
        entries.push_back(entry);
    }
    // Sorted so that two listings compare equal whatever order the walk visits entries in.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The decoy's listing is taken once at start; the host's is taken again before each run.
std::vector<std::string> decoyBefore;
std::vector<std::string> hostBefore;

// Links inside the store that lead to the decoy, put back when an operation removed them.
void PlantLinks() {
    // Four directory links, three under UserData/0 and ModelData/0 and one directly in the base,
    // all lead to the decoy. symlink_status checks the entry itself, so an existing link, even a
    // dangling one, is left as it is.
    const fs::path links[] = {base / "UserData/0/link", base / "ModelData/0/link",
                              base / "UserData/0/7", base / "cfg"};
    for (const fs::path& link : links) {
        std::error_code error;
        if (!fs::exists(fs::symlink_status(link, error))) {
            fs::create_directories(link.parent_path(), error);
            // Errors are swallowed, so a parent path the store has turned into a file only leaves
            // that one link out.
            fs::create_directory_symlink(decoy, link, error);
        }
    }
    // A file link as well.
    std::error_code error;
    const fs::path fileLink = base / "UserData/0/file-link";
    if (!fs::exists(fs::symlink_status(fileLink, error))) {
        fs::create_symlink(decoy / "f", fileLink, error);
    }
}

int Number(FuzzedDataProvider& input) {
    // Half the time the number is one of these edge values, which include both ends of int;
    // otherwise it is any int.
    static const int kNumbers[] = {0, 1, 7, -1, 2147483647, -2147483647 - 1};
    return input.ConsumeBool() ? input.PickValueInArray(kNumbers) : input.ConsumeIntegral<int>();
}

std::wstring Path(FuzzedDataProvider& input) {
    // Up to 300 bytes decoded by WideText, so separators, dots and any UTF-16 unit before the
    // first NUL can reach the store.
    return fuzz::WideText(input.ConsumeRandomLengthString(300));
}

// A path handed out by a query stays below the base and has no "." or ".." component.
void CheckHandedOut(int result, const wchar_t* path) {
    if (result != 1) {
        return;
    }
    Check(path != nullptr, "query succeeded without a path");
    const std::wstring text(path);
    const std::wstring baseText = base.wstring();
    // A prefix compare: for base /x/ZNS-V40, the path /x/ZNS-V40/UserData/1/a passes and
    // /x/ZNS-V41 fails.
    Check(text.compare(0, baseText.size(), baseText) == 0, "query leaves the base");
    std::wstring rest = text.substr(baseText.size());
    // The loop runs until start passes rest.size(), so an empty last component is also seen. For
    // rest /a/../b the components are empty, a, .. and b, and the third one fails the check.
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) {
            end = rest.size();
        }
        const std::wstring component = rest.substr(start, end - start);
        Check(component != L"." && component != L"..", "query hands out a dot component");
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = fuzz::ProcessFolder();
    const fs::path dataHome = root / "data";
    fs::create_directories(dataHome);
    // Set before the plug-in is loaded and registered. The checks below take the store's base to
    // be ZNS-V40 under this folder.
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    base = dataHome / "ZNS-V40";
    decoy = root / "decoy";
    host = root / "host";
    fs::create_directories(decoy / "sub");
    fs::create_directories(host);
    fuzz::WriteFile(decoy / "f", "decoy file");
    fuzz::WriteFile(decoy / "sub" / "g", "decoy file too");
    fuzz::WriteFile(host / "source.bin", "host source");
    source = (host / "source.bin").wstring();
    exportTarget = (host / "export.bin").wstring();
    decoyBefore = Listing(decoy);
    auto reg = reinterpret_cast<ZNFileRegisterFunction>(
        fuzz::PluginExport(ZNFILE_LIBRARY_PATH, "ZNFileRegister"));
    store = reg(0x01000001);
    Check(store != nullptr, "no store");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Imports and writes make folders run after run; a store that grew without end would
    // make each deletion slower than the last.
    static unsigned runs = 0;
    // Every 256th run wipes and remakes the base, and PlantLinks puts the links back right after.
    if (++runs % 256 == 0) {
        std::error_code cleared;
        fs::remove_all(base, cleared);
        fs::create_directories(base, cleared);
    }
    PlantLinks();
    std::error_code error;
    // The export target is removed before the snapshot, so hostBefore never contains it and each
    // export starts from nothing.
    fs::remove(host / "export.bin", error);
    hostBefore = Listing(host);
    try {
        // Values 0 to 16 call one store operation each, 17 may wipe everything, and 18 checks the
        // export of the planted file link.
        const int operation = input.ConsumeIntegralInRange(0, 18);
        const int number = Number(input);
        const std::wstring path = Path(input);
        const char* text = nullptr;
        const wchar_t* handedOut = nullptr;
        switch (operation) {
            case 0:
                store->ListUserFiles(number, path.c_str(), input.ConsumeBool(), &text);
                break;
            case 1:
                store->ImportUserFile(number, path.c_str(), source.c_str());
                break;
            case 2:
                store->ExportUserFile(number, path.c_str(), exportTarget.c_str());
                break;
            case 3:
                store->DeleteUserFile(number, path.c_str());
                break;
            case 4:
                CheckHandedOut(store->GetUserFilePath(number, path.c_str(), &handedOut), handedOut);
                break;
            case 5:
                store->ImportModelFile(number, path.c_str(), source.c_str());
                break;
            case 6:
                store->ExportModelFile(number, path.c_str(), exportTarget.c_str());
                break;
            case 7:
                store->DeleteModelFile(number, path.c_str());
                break;
            case 8:
                CheckHandedOut(store->GetModelFilePath(number, path.c_str(), &handedOut),
                               handedOut);
                break;
            case 9:
                store->ReadAccount(&text);
                break;
            case 10:
                store->WriteAccount("account");
                break;
            case 11:
                store->ReadAppConfig(path.c_str(), &text);
                break;
            case 12:
                store->WriteAppConfig(path.c_str(), "config");
                break;
            case 13:
                store->ReadProfile(number,
                                   input.ConsumeBool() ? 7 : input.ConsumeIntegral<uint64_t>(),
                                   path.c_str(), &text);
                break;
            case 14:
                store->WriteProfile(number,
                                    input.ConsumeBool() ? 7 : input.ConsumeIntegral<uint64_t>(),
                                    path.c_str(), "profile");
                break;
            case 15:
                store->ReadModelData(number, path.c_str(), &text);
                break;
            case 16:
                store->WriteModelData(number, path.c_str(), "model");
                break;
            case 17:
                // Rare: everything goes, and the next input starts over.
                if (input.ConsumeIntegralInRange(0, 15) == 0) {
                    store->DeleteAllData();
                }
                break;
            default: {
                // A write or import may have replaced the link by a file of the store's own,
                // which exports as any other.
                std::error_code error;
                // The check only applies while the entry is still a link to decoy/f; in that case
                // the export must report 0.
                const bool stillALink =
                    fs::is_symlink(fs::symlink_status(base / "UserData/0/file-link", error));
                const int exported = store->ExportUserFile(0, L"file-link", exportTarget.c_str());
                Check(!stillALink || exported == 0, "an export followed a link out of the store");
                break;
            }
        }
    } catch (...) {
        fuzz::Fail("an exception left the file store");
    }
    // Checked after every operation, whatever it returned: the decoy must match its first listing
    // byte for byte, links included.
    Check(Listing(decoy) == decoyBefore, "the decoy outside the store changed");
    std::vector<std::string> hostAfter = Listing(host);
    // An export writes the host's own target, and nothing else of the host's.
    hostAfter.erase(
        std::remove_if(hostAfter.begin(), hostAfter.end(),
                       [](const std::string& entry) { return entry.rfind("export.bin=", 0) == 0; }),
        hostAfter.end());
    // With the export target's entry dropped, the host's listing must match the one taken before
    // the operation exactly.
    Check(hostAfter == hostBefore, "the host's folder changed beyond the export target");
    // Only the three folders made at start may sit in the process folder, and only the base may
    // sit in data. Anything a path created outside the base shows up here.
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        Check(name == "data" || name == "decoy" || name == "host",
              "something appeared beside the store");
    }
    for (const auto& entry : fs::directory_iterator(root / "data")) {
        Check(entry.path().filename() == "ZNS-V40", "something appeared beside the base folder");
    }
    return 0;
}
