#include "StoreFixture.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace filestore_test {

void* StoreFixture::library = nullptr;
ZNFileRegisterFunction StoreFixture::registerFunction = nullptr;

void StoreFixture::SetUpTestSuite() {
    library = dlopen(ZNFILE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    registerFunction = reinterpret_cast<ZNFileRegisterFunction>(dlsym(library, "ZNFileRegister"));
    ASSERT_NE(registerFunction, nullptr) << dlerror();
}

void StoreFixture::TearDownTestSuite() {
    if (library != nullptr) {
        dlclose(library);
        library = nullptr;
        registerFunction = nullptr;
    }
}

void StoreFixture::SetUp() {
    ASSERT_NE(registerFunction, nullptr);
    std::string pattern = (fs::temp_directory_path() / "znfile-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(DataHome());
    fs::create_directories(Outside());
    ASSERT_EQ(setenv("XDG_DATA_HOME", DataHome().c_str(), 1), 0);
    store = registerFunction(kVersion);
    ASSERT_NE(store, nullptr);
}

void StoreFixture::TearDown() {
    if (store != nullptr) {
        store->Release();
    }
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
