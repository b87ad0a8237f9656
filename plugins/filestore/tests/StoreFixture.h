// A host's view of the plug-in: the library loaded by the system's loader, a store made
// through its export, and a fresh roaming data folder per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PluginLibrary.h"
#include "RoamingFolderOverride.h"
#include "ZNFile.h"

namespace filestore_test {

namespace fs = std::filesystem;

constexpr uint32_t kVersion = 0x01000001;

class StoreFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static ZNFileRegisterFunction Register() { return registerFunction; }

    // The roaming data folder lies one level below root, so escapes land in root.
    fs::path DataHome() const { return root / "data"; }
    fs::path Base() const { return DataHome() / "ZNS-V40"; }
    // A folder outside the store for the host's own files.
    fs::path Outside() const { return root / "host"; }

    fs::path root;
    ZNFile* store = nullptr;

private:
    std::unique_ptr<RoamingFolderOverride> roaming;
    static std::unique_ptr<plugin_testing::PluginLibrary> library;
    static ZNFileRegisterFunction registerFunction;
};

std::string ReadFileBytes(const fs::path& path);
void WriteFileBytes(const fs::path& path, const std::string& bytes);

// Every entry below folder with its content (folders marked), to show nothing changed.
std::vector<std::string> Snapshot(const fs::path& folder);

}  // namespace filestore_test
