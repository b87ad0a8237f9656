// User and model files: copying in and out, deleting, listing, path queries, and the limits
// that keep every host path inside its folder.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <set>
#include <string>

#include "StoreFixture.h"

namespace filestore_test {
namespace {

using FileOperationsTest = StoreFixture;

// The user-file and model-file operations behave alike in their own folders.
struct Area {
    // Folder name under the base, used only to build expected paths and trace messages.
    const char* folder;
    // Member-function pointers let one test body run the same checks against both the user-file
    // and model-file methods.
    int (ZNFile::*importFile)(int, const wchar_t*, const wchar_t*);
    int (ZNFile::*exportFile)(int, const wchar_t*, const wchar_t*);
    int (ZNFile::*deleteFile)(int, const wchar_t*);
    int (ZNFile::*getPath)(int, const wchar_t*, const wchar_t**);
};

// Two areas; each loop over this array repeats its checks once in UserData and once in ModelData.
const Area kAreas[] = {
    {"UserData", &ZNFile::ImportUserFile, &ZNFile::ExportUserFile, &ZNFile::DeleteUserFile,
     &ZNFile::GetUserFilePath},
    {"ModelData", &ZNFile::ImportModelFile, &ZNFile::ExportModelFile, &ZNFile::DeleteModelFile,
     &ZNFile::GetModelFilePath},
};

TEST_F(FileOperationsTest, ImportCreatesFoldersAndReplacesExport) {
    const fs::path source = Outside() / "source.bin";
    // The length 23 is given so the string keeps its embedded NUL; together with the CR LF it
    // shows the file is copied byte for byte, with no text conversion.
    const std::string content("bytes\0kept\r\nas they are", 23);
    WriteFileBytes(source, content);
    for (const Area& area : kAreas) {
        SCOPED_TRACE(area.folder);
        const fs::path stored = Base() / area.folder / "12/a/b/c.bin";
        // A backslash-separated relative path creates every missing folder under the area's "12"
        // folder; the methods return 1 on success and 0 on failure.
        ASSERT_EQ((store->*area.importFile)(12, L"a\\b\\c.bin", source.wstring().c_str()), 1);
        EXPECT_EQ(ReadFileBytes(stored), content);

        WriteFileBytes(Outside() / "newer.bin", "newer");
        // The same entry named with forward slashes reaches the same file and overwrites it.
        ASSERT_EQ((store->*area.importFile)(12, L"a/b/c.bin",
                                            (Outside() / "newer.bin").wstring().c_str()),
                  1);
        EXPECT_EQ(ReadFileBytes(stored), "newer");

        const fs::path target = Outside() / "exported.bin";
        WriteFileBytes(target, "to be replaced");
        // Export overwrites a target that already exists.
        ASSERT_EQ((store->*area.exportFile)(12, L"a\\b\\c.bin", target.wstring().c_str()), 1);
        EXPECT_EQ(ReadFileBytes(target), "newer");

        const fs::path unmade = Outside() / "missing" / "exported.bin";
        // Export into a folder that does not exist fails and does not create it.
        EXPECT_EQ((store->*area.exportFile)(12, L"a\\b\\c.bin", unmade.wstring().c_str()), 0);
        EXPECT_FALSE(fs::exists(unmade.parent_path()));
        // A missing entry cannot be exported, a missing source cannot be imported, and a folder is
        // not accepted as a source.
        EXPECT_EQ((store->*area.exportFile)(12, L"absent.bin", target.wstring().c_str()), 0);
        EXPECT_EQ(
            (store->*area.importFile)(12, L"x.bin", (Outside() / "absent.bin").wstring().c_str()),
            0);
        EXPECT_EQ((store->*area.importFile)(12, L"x.bin", Outside().wstring().c_str()), 0);
    }
}

TEST_F(FileOperationsTest, DeleteRemovesFilesAndWholeFolders) {
    WriteFileBytes(Outside() / "f.txt", "f");
    const std::wstring source = (Outside() / "f.txt").wstring();
    for (const Area& area : kAreas) {
        SCOPED_TRACE(area.folder);
        ASSERT_EQ((store->*area.importFile)(4, L"one.txt", source.c_str()), 1);
        ASSERT_EQ((store->*area.importFile)(4, L"dir\\deep\\two.txt", source.c_str()), 1);

        EXPECT_EQ((store->*area.deleteFile)(4, L"one.txt"), 1);
        EXPECT_FALSE(fs::exists(Base() / area.folder / "4/one.txt"));
        // Deleting a folder name removes the whole subtree, including dir/deep/two.txt.
        EXPECT_EQ((store->*area.deleteFile)(4, L"dir"), 1);
        EXPECT_FALSE(fs::exists(Base() / area.folder / "4/dir"));
        // The id's own folder stays in place after its contents go.
        EXPECT_TRUE(fs::is_directory(Base() / area.folder / "4"));
        // A second delete of the same entry fails.
        EXPECT_EQ((store->*area.deleteFile)(4, L"one.txt"), 0);
    }
}

TEST_F(FileOperationsTest, PathQueriesNameEntriesWithoutTouchingThem) {
    for (const Area& area : kAreas) {
        SCOPED_TRACE(area.folder);
        const std::vector<std::string> before = Snapshot(root);
        const wchar_t* path = nullptr;
        // A negative id becomes a folder named "-3", and backslashes become path separators.
        ASSERT_EQ((store->*area.getPath)(-3, L"a\\b.txt", &path), 1);
        EXPECT_EQ(fs::path(path), Base() / area.folder / "-3/a/b.txt");
        // The query only builds a path and creates nothing on disk.
        EXPECT_EQ(Snapshot(root), before);
    }
    const wchar_t* user = nullptr;
    const wchar_t* model = nullptr;
    ASSERT_EQ(store->GetUserFilePath(1, L"u", &user), 1);
    ASSERT_EQ(store->GetModelFilePath(1, L"m", &model), 1);
    // User and model queries for the same id resolve under different folders.
    EXPECT_EQ(fs::path(user), Base() / "UserData/1/u");
}

// A path as the store builds it: with the system's separator.
std::string Native(const std::string& utf8Path) {
    // Converts the UTF-8 path to the system's preferred separator and back to UTF-8, so expected
    // names match on any system.
    return fs::u8path(utf8Path).make_preferred().u8string();
}

// Each listed entry must be an object with exactly one member, "File"; parsing the text "null"
// gives a null value, which yields no entries, so an empty listing gives an empty set.
std::set<std::string> ListedNames(const char* json) {
    Json::Value list;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const std::string text(json);
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &list, &errors)) << errors;
    std::set<std::string> names;
    for (const Json::Value& entry : list) {
        EXPECT_EQ(entry.getMemberNames(), std::vector<std::string>{"File"});
        names.insert(entry["File"].asString());
    }
    return names;
}

TEST_F(FileOperationsTest, ListingNamesFilesAndFoldersOneLevelDeep) {
    const fs::path folder = Base() / "UserData/2";
    fs::create_directories(folder / "sub/deeper");
    WriteFileBytes(folder / "a.txt", "a");
    WriteFileBytes(folder / "noext", "n");
    WriteFileBytes(folder / "sub/x.zns", "x");

    const char* json = nullptr;
    // Mode 0 with an empty path gives bare names one level deep: "sub" appears but sub/x.zns does
    // not.
    ASSERT_EQ(store->ListUserFiles(2, L"", 0, &json), 1);
    EXPECT_EQ(ListedNames(json), (std::set<std::string>{"a.txt", "noext", "sub"}));
    // The JSON text ends with a newline.
    EXPECT_EQ(std::string(json).back(), '\n');

    // With a sub-folder, mode 0 names are relative to the id folder and include that folder;
    // "deeper" is listed but not its contents.
    ASSERT_EQ(store->ListUserFiles(2, L"sub", 0, &json), 1);
    EXPECT_EQ(ListedNames(json),
              (std::set<std::string>{Native("sub/x.zns"), Native("sub/deeper")}));

    ASSERT_EQ(store->ListUserFiles(2, L"", 1, &json), 1);
    // Mode 1 gives full paths; with an empty relative path the expected names have the folder
    // followed by two separators.
    const std::string prefix = Native(folder.u8string() + "//");
    EXPECT_EQ(ListedNames(json),
              (std::set<std::string>{prefix + "a.txt", prefix + "noext", prefix + "sub"}));

    ASSERT_EQ(store->ListUserFiles(2, L"sub", 1, &json), 1);
    EXPECT_EQ(ListedNames(json),
              (std::set<std::string>{Native(folder.u8string() + "/sub/x.zns"),
                                     Native(folder.u8string() + "/sub/deeper")}));
}

TEST_F(FileOperationsTest, ListingOfEmptyFolderIsNullAndOfMissingFolderFails) {
    fs::create_directories(Base() / "UserData/9/empty");
    const char* json = nullptr;
    ASSERT_EQ(store->ListUserFiles(9, L"empty", 0, &json), 1);
    // An empty folder lists as "null" followed by a newline, not as an empty array.
    EXPECT_STREQ(json, "null\n");

    const char* untouched = nullptr;
    // A missing folder, or a missing id folder, fails and leaves the output pointer null.
    EXPECT_EQ(store->ListUserFiles(9, L"absent", 0, &untouched), 0);
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(store->ListUserFiles(10, L"", 0, &untouched), 0);
    // The text from the earlier successful call still reads the same after the failed calls.
    EXPECT_STREQ(json, "null\n");
}

TEST_F(FileOperationsTest, ListingEscapesNamesAsJson) {
    const fs::path folder = Base() / "UserData/1";
    fs::create_directories(folder);
    // The name is stored from UTF-8 bytes, and after parsing the listing must give the same UTF-8
    // back.
    WriteFileBytes(folder / fs::u8path("gr\xC3\xBC\xC3\x9F \xE4\xB8\xAD.txt"), "u");
    const char* json = nullptr;
    ASSERT_EQ(store->ListUserFiles(1, L"", 0, &json), 1);
    EXPECT_EQ(ListedNames(json), (std::set<std::string>{"gr\xC3\xBC\xC3\x9F \xE4\xB8\xAD.txt"}));

    fs::create_directories(folder / fs::u8path("d\xC3\xBC"));
    WriteFileBytes(folder / fs::u8path("d\xC3\xBC/x"), "x");
    // The wide relative path with U+00FC must reach the folder created from UTF-8.
    ASSERT_EQ(store->ListUserFiles(1, L"d\u00FC", 1, &json), 1);
    EXPECT_EQ(ListedNames(json),
              (std::set<std::string>{Native(folder.u8string() + "/d\xC3\xBC/x")}));
}

// Paths that would leave their folder: each operation fails and nothing on disk changes.
TEST_F(FileOperationsTest, HostPathsCannotLeaveTheirFolder) {
    WriteFileBytes(Outside() / "victim.txt", "must survive");
    WriteFileBytes(Outside() / "source.txt", "source");
    // Content a "." component would reach: the folder itself and a folder inside it.
    for (const char* area : {"UserData", "ModelData"}) {
        // Real content exists where each "." path would point, so a refusal cannot come from the
        // entry being missing.
        fs::create_directories(Base() / area / "1/zns");
        WriteFileBytes(Base() / area / "1/zns/m.zns", "macro");
        WriteFileBytes(Base() / area / "1/top.txt", "top");
    }
    const std::wstring source = (Outside() / "source.txt").wstring();
    const std::wstring target = (Outside() / "copy.txt").wstring();
    const wchar_t* escapes[] = {
        L".",
        L"zns\\.",
        L".\\zns\\.",
        L"zns\\.\\m.zns",
        L"./zns",
        // A drive means the same on every system: refused, never a folder named "C:".
        L"C:\\x",
        L"c:x",
        L"Z:",
        L"..",
        L"..\\..\\..\\..\\host\\victim.txt",
        L"../../../../host/victim.txt",
        L"a\\..\\..\\..\\..\\..\\host\\victim.txt",
        L"ok\\..\\sibling.txt",
        L"\\abs.txt",
        L"/tmp/abs.txt",
    };
    // Each path is tried against every operation that takes a relative path, and the whole tree
    // must stay unchanged.
    for (const wchar_t* escape : escapes) {
        SCOPED_TRACE(testing::Message() << fs::path(escape));
        const std::vector<std::string> before = Snapshot(root);
        const char* text = nullptr;
        const wchar_t* path = nullptr;
        for (const Area& area : kAreas) {
            EXPECT_EQ((store->*area.importFile)(1, escape, source.c_str()), 0);
            EXPECT_EQ((store->*area.exportFile)(1, escape, target.c_str()), 0);
            EXPECT_EQ((store->*area.deleteFile)(1, escape), 0);
            // A refused path query also leaves the output pointer null, which is checked after the
            // loop.
            EXPECT_EQ((store->*area.getPath)(1, escape, &path), 0);
        }
        // Listing, profile and model-data calls follow the same rules for relative paths.
        EXPECT_EQ(store->ListUserFiles(1, escape, 0, &text), 0);
        EXPECT_EQ(store->WriteProfile(1, 2, escape, "x"), 0);
        EXPECT_EQ(store->ReadProfile(1, 2, escape, &text), 0);
        EXPECT_EQ(store->WriteModelData(1, escape, "x"), 0);
        EXPECT_EQ(store->ReadModelData(1, escape, &text), 0);
        EXPECT_EQ(Snapshot(root), before);
        EXPECT_EQ(path, nullptr);
    }
}

TEST_F(FileOperationsTest, AppConfigPathStartsWithASeparatorAndStaysBelowTheBase) {
    // Each refused path lacks a leading separator, climbs above the base, names a server share,
    // has a "." part or names a drive.
    const wchar_t* refused[] = {
        L"",
        L"app.cfg",
        L"\\..\\escape.cfg",
        L"\\cfg\\..\\..\\escape.cfg",
        L"\\\\server\\x",
        L"\\.",
        L"\\.\\app.cfg",
        L"\\cfg\\.",
        L"\\C:\\app.cfg",
        L"/d:app.cfg",
    };
    for (const wchar_t* pathBelowBase : refused) {
        SCOPED_TRACE(testing::Message() << fs::path(pathBelowBase));
        const std::vector<std::string> before = Snapshot(root);
        const char* text = nullptr;
        EXPECT_EQ(store->WriteAppConfig(pathBelowBase, "x"), 0);
        EXPECT_EQ(store->ReadAppConfig(pathBelowBase, &text), 0);
        EXPECT_EQ(Snapshot(root), before);
    }
    // A leading forward slash is accepted, and the missing "cfg" folder is created under the base.
    EXPECT_EQ(store->WriteAppConfig(L"/cfg/app.cfg", "x"), 1);
    EXPECT_TRUE(fs::is_regular_file(Base() / "cfg/app.cfg"));
}

TEST_F(FileOperationsTest, FullPathsAreLimitedTo259Characters) {
    WriteFileBytes(Outside() / "s.txt", "s");
    const std::wstring source = (Outside() / "s.txt").wstring();
    // Includes the separator after the id folder, so it plus a relative path of length n gives a
    // full path of folderLength + n characters.
    const size_t folderLength = (Base() / "UserData/1/").native().size();
    // Leaves at least two characters of room for a relative path.
    ASSERT_LT(folderLength + 2, 259u);
    const size_t longest = 259 - folderLength;
    // Split into components the file system accepts.
    const auto relative = [](size_t length) {
        std::wstring path;
        while (length > 100) {
            path += std::wstring(99, L'd') + L"\\";
            length -= 100;
        }
        return path + std::wstring(length, L'f');
    };

    const std::vector<std::string> before = Snapshot(root);
    // One character over the limit is refused by both import and the path query, and nothing is
    // written.
    EXPECT_EQ(store->ImportUserFile(1, relative(longest + 1).c_str(), source.c_str()), 0);
    const wchar_t* path = nullptr;
    EXPECT_EQ(store->GetUserFilePath(1, relative(longest + 1).c_str(), &path), 0);
    EXPECT_EQ(Snapshot(root), before);

    ASSERT_EQ(store->ImportUserFile(1, relative(longest).c_str(), source.c_str()), 1);
    ASSERT_EQ(store->GetUserFilePath(1, relative(longest).c_str(), &path), 1);
    // At exactly the limit the returned full path is 259 characters, counting its separators.
    EXPECT_EQ(std::wstring(path).size(), 259u);
    EXPECT_TRUE(fs::is_regular_file(path));
}

}  // namespace
}  // namespace filestore_test
