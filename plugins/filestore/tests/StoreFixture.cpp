/*
 * Loads the plug-in library once per suite and keeps its ZNFileRegister export, then gives each
 * test a new temporary root holding a data folder and a host folder, points the roaming folder at
 * data, and makes a store with kVersion. TearDown undoes this in reverse: the store is released,
 * the roaming folder restored, and the whole root removed. ReadFileBytes, WriteFileBytes and
 * Snapshot let tests compare a folder's full content before and after an operation.
 */
#include "StoreFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace filestore_test {
namespace {

// A new, empty folder below the system's temporary folder; empty path when none was made.
fs::path MakeUniqueFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        // A taken name makes create_directory return false and the loop try another, up to 100
        // times; the error_code keeps failures from throwing.
        name << "znfile-test-" << std::hex << random() << random();
        const fs::path folder = fs::temp_directory_path() / name.str();
        std::error_code error;
        if (fs::create_directory(folder, error)) {
            return folder;
        }
    }
    return fs::path();
}

}  // namespace

std::unique_ptr<plugin_testing::PluginLibrary> StoreFixture::library;
ZNFileRegisterFunction StoreFixture::registerFunction = nullptr;

void StoreFixture::SetUpTestSuite() {
    library = std::make_unique<plugin_testing::PluginLibrary>(ZNFILE_LIBRARY_PATH);
    ASSERT_TRUE(library->IsLoaded()) << library->Error();
    registerFunction = library->Export<ZNFileRegisterFunction>("ZNFileRegister");
    ASSERT_NE(registerFunction, nullptr) << "ZNFileRegister is not exported";
}

void StoreFixture::TearDownTestSuite() {
    registerFunction = nullptr;
    library.reset();
}

void StoreFixture::SetUp() {
    ASSERT_NE(registerFunction, nullptr);
    root = MakeUniqueFolder();
    ASSERT_FALSE(root.empty());
    fs::create_directories(DataHome());
    fs::create_directories(Outside());
    // Set before the store is made, since Register creates the base in the roaming folder it
    // finds.
    roaming = std::make_unique<RoamingFolderOverride>(DataHome());
    ASSERT_TRUE(roaming->Applied());
    store = registerFunction(kVersion);
    ASSERT_NE(store, nullptr);
}

void StoreFixture::TearDown() {
    // Null when SetUp stopped early or a test released it and set it null.
    if (store != nullptr) {
        store->Release();
    }
    roaming.reset();
    std::error_code error;
    fs::remove_all(root, error);
}

std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // An ASSERT here only returns from this helper; the calling test carries on.
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> Snapshot(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        entries.push_back(entry.is_directory() ? name + "/" : name + "=" + ReadFileBytes(entry));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace filestore_test
