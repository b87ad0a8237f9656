// What the store does on disk where the text of a path says nothing: links planted inside
// the store, files of the host's beside a record, two writers of one record, and the modes
// of what it creates.
//
// Linux only: links and modes as a host's user meets them there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "StoreFixture.h"

namespace filestore_test {
namespace {

using LinksAndModesTest = StoreFixture;

// A folder outside the store with content that every case below must leave alone.
class Decoy {
public:
    // Builds the folder, its sub-folder and two files with known bytes, so Contents shows whether
    // a case deleted, added or rewrote anything through a link.
    explicit Decoy(const fs::path& folder) : folder(folder) {
        fs::create_directories(folder / "sub");
        WriteFileBytes(folder / "f", "outside file");
        WriteFileBytes(folder / "sub" / "g", "outside too");
    }
    // Each entry as a relative name with its bytes, sorted, so two calls compare equal only when
    // nothing below the folder changed.
    std::vector<std::string> Contents() const { return Snapshot(folder); }
    const fs::path folder;
};

// Uses lstat so a link reports its own mode, not its target's; the 07777 mask drops the file-type
// bits, so a regular file with st_mode 0100600 gives 0600. A failed lstat records a non-fatal
// failure and returns 0 from the zeroed struct.
mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Sets the process's umask for the life of the object.
class Umask {
public:
    // umask returns the mask it replaces, which the destructor puts back; the mask is per process,
    // so it holds for every thread until then.
    explicit Umask(mode_t mask) : previous(umask(mask)) {}
    ~Umask() { umask(previous); }

private:
    mode_t previous;
};

TEST_F(LinksAndModesTest, NoOperationFollowsAFolderLinkOutOfTheStore) {
    const Decoy decoy(Outside() / "decoy");
    const std::vector<std::string> decoyBefore = decoy.Contents();
    WriteFileBytes(Outside() / "source", "host source");
    const std::wstring source = (Outside() / "source").wstring();
    const std::wstring target = (Outside() / "exported").wstring();
    fs::create_directories(Base() / "UserData/3");
    fs::create_directories(Base() / "ModelData/3");
    // Links named link in user and model folder 3 lead to the decoy, so a path through them would
    // reach outside the store.
    fs::create_directory_symlink(decoy.folder, Base() / "UserData/3/link");
    fs::create_directory_symlink(decoy.folder, Base() / "ModelData/3/link");
    // A profile folder and an application-configuration folder that are links.
    fs::create_directory_symlink(decoy.folder, Base() / "UserData/3/77");
    fs::create_directory_symlink(decoy.folder, Base() / "cfg");

    struct Case {
        const char* what;
        std::function<int(ZNFile*)> call;
    };
    const char* text = nullptr;
    const Case cases[] = {
        {"delete a folder through the link",
         [](ZNFile* s) { return s->DeleteUserFile(3, L"link\\sub"); }},
        {"delete a file through the link",
         [](ZNFile* s) { return s->DeleteModelFile(3, L"link\\f"); }},
        // A trailing separator makes the path name the folder the link leads to.
        {"delete the folder the link leads to",
         [](ZNFile* s) { return s->DeleteUserFile(3, L"link\\"); }},
        {"delete the folder a model link leads to",
         [](ZNFile* s) { return s->DeleteModelFile(3, L"link/"); }},
        {"export through the link",
         [&](ZNFile* s) { return s->ExportUserFile(3, L"link\\f", target.c_str()); }},
        {"export a model file through the link",
         [&](ZNFile* s) { return s->ExportModelFile(3, L"link\\sub\\g", target.c_str()); }},
        {"import through the link",
         [&](ZNFile* s) { return s->ImportUserFile(3, L"link\\new", source.c_str()); }},
        {"import over a file through the link",
         [&](ZNFile* s) { return s->ImportModelFile(3, L"link\\f", source.c_str()); }},
        {"list the link", [&](ZNFile* s) { return s->ListUserFiles(3, L"link", 0, &text); }},
        {"list below the link",
         [&](ZNFile* s) { return s->ListUserFiles(3, L"link\\sub", 1, &text); }},
        {"write a profile into a linked folder",
         [](ZNFile* s) { return s->WriteProfile(3, 77, L"f", "profile"); }},
        {"read a profile from a linked folder",
         [&](ZNFile* s) { return s->ReadProfile(3, 77, L"f", &text); }},
        {"write model data through the link",
         [](ZNFile* s) { return s->WriteModelData(3, L"link\\m", "model"); }},
        {"write a configuration into a linked folder",
         [](ZNFile* s) { return s->WriteAppConfig(L"\\cfg\\f", "config"); }},
        {"read a configuration from a linked folder",
         [&](ZNFile* s) { return s->ReadAppConfig(L"\\cfg\\f", &text); }},
    };
    // Each case must fail (0) and, checked right after it, leave the decoy and the export target
    // untouched, so the trace names the first case that got through.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(store), 0);
        EXPECT_EQ(decoy.Contents(), decoyBefore);
        EXPECT_FALSE(fs::exists(Outside() / "exported"));
    }
    // Deleting the link itself removes the link, not what it names.
    EXPECT_EQ(store->DeleteUserFile(3, L"link"), 1);
    // symlink_status looks at the link itself; plain exists would follow it to the decoy folder,
    // which must still be there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Base() / "UserData/3/link")));
    EXPECT_EQ(decoy.Contents(), decoyBefore);
}

// The victim holds the exact bytes the store wrote, so a read that followed the link would find
// valid data; ReadAccount failing shows the link itself is refused. The write must then put a
// regular file in its place and leave the victim as it was.
TEST_F(LinksAndModesTest, ARecordThatIsALinkIsReplacedNotWrittenThroughAndNotRead) {
    ASSERT_EQ(store->WriteAccount("real account"), 1);
    const std::string stored = ReadFileBytes(Base() / "Account.znf");
    WriteFileBytes(Outside() / "victim", stored);
    fs::remove(Base() / "Account.znf");
    fs::create_symlink(Outside() / "victim", Base() / "Account.znf");

    const char* text = nullptr;
    EXPECT_EQ(store->ReadAccount(&text), 0);
    ASSERT_EQ(store->WriteAccount("new account"), 1);
    EXPECT_EQ(ReadFileBytes(Outside() / "victim"), stored);
    EXPECT_FALSE(fs::is_symlink(Base() / "Account.znf"));
    ASSERT_EQ(store->ReadAccount(&text), 1);
    EXPECT_STREQ(text, "new account");
}

TEST_F(LinksAndModesTest, WritesAndImportsLeaveOtherEntriesBesideTheTargetAlone) {
    WriteFileBytes(Outside() / "victim", "outside");
    WriteFileBytes(Outside() / "source", "imported");
    ASSERT_EQ(store->WriteAccount("first"), 1);
    fs::create_directories(Base() / "UserData/1");
    // The host's own files under names a temporary file might take, and links under them.
    WriteFileBytes(Base() / "Account.znf.znf-writing", "host file");
    WriteFileBytes(Base() / "UserData/1/a.txt.znf-copying", "host file");
    // These links point at the victim, so writing a temporary under one of these names through the
    // link would change the victim's bytes.
    fs::create_symlink(Outside() / "victim", Base() / "Account.znf.tmp");
    fs::create_symlink(Outside() / "victim", Base() / "UserData/1/a.txt.tmp");
    // Snapshot reads through the two links, so their entries carry the victim's bytes too.
    const std::vector<std::string> before = Snapshot(Base());

    ASSERT_EQ(store->WriteAccount("second"), 1);
    ASSERT_EQ(store->ImportUserFile(1, L"a.txt", (Outside() / "source").wstring().c_str()), 1);

    std::vector<std::string> after = Snapshot(Base());
    std::vector<std::string> expected = before;
    for (std::string& entry : expected) {
        // Prefix test: only the entry named exactly Account.znf starts with Account.znf=, since
        // Account.znf.tmp has a dot there; that entry gets the bytes now on disk.
        if (entry.rfind("Account.znf=", 0) == 0) {
            entry = "Account.znf=" + ReadFileBytes(Base() / "Account.znf");
        }
    }
    // The only new entry: UserData/1 already existed, so the import adds just the file.
    expected.push_back("UserData/1/a.txt=imported");
    // Snapshot sorts, so the expected list is sorted too before the vectors are compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    EXPECT_EQ(ReadFileBytes(Outside() / "victim"), "outside");
}

TEST_F(LinksAndModesTest, ConcurrentWritersOfOneRecordNeverTearIt) {
    // Two hosts writing the same profile; a third reads it meanwhile.
    const std::string first(20000, 'a');
    // Different lengths and bytes, so a torn or mixed file matches neither.
    const std::string second(30000, 'b');
    // The profile exists before the reader starts, so every read should succeed.
    ASSERT_EQ(store->WriteProfile(1, 2, L"p", first.c_str()), 1);
    ZNFile* other = Register()(kVersion);
    ASSERT_NE(other, nullptr);
    std::atomic<int> failedWrites{0};
    std::atomic<bool> writing{true};
    const auto writer = [&](ZNFile* writerStore, const std::string& text) {
        for (int round = 0; round < 200; ++round) {
            if (writerStore->WriteProfile(1, 2, L"p", text.c_str()) != 1) {
                ++failedWrites;
            }
        }
    };
    ZNFile* third = Register()(kVersion);
    ASSERT_NE(third, nullptr);
    // Writers use two other store objects, as separate hosts would; the fixture's store reads.
    std::thread one(writer, other, first);
    std::thread two(writer, third, second);
    int reads = 0;
    int badReads = 0;
    // Clears writing only after both writers are done, so the loop below reads for the whole time
    // they run.
    std::thread stopper([&] {
        one.join();
        two.join();
        writing = false;
    });
    // reads == 0 forces at least one read even if both writers finish before the loop starts.
    while (writing || reads == 0) {
        const char* text = nullptr;
        ++reads;
        if (store->ReadProfile(1, 2, L"p", &text) != 1 || (text != first && text != second)) {
            ++badReads;
        }
    }
    stopper.join();
    // Released only after all threads are joined, since the writers use them until then.
    other->Release();
    third->Release();
    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(badReads, 0) << "of " << reads << " reads";
    // No temporary file stays behind.
    EXPECT_EQ(Snapshot(Base() / "UserData/1/2").size(), 1u);
}

TEST_F(LinksAndModesTest, EverythingCreatedIsForTheUserAloneWhateverTheUmask) {
    // With umask 0 nothing masks the modes the store asks for, so the modes below come from the
    // store alone; the object lives to the end of the test.
    const Umask open(0);
    // Removed so the fresh store must create the base folder and every folder below it itself.
    fs::remove_all(Base());
    ZNFile* fresh = Register()(kVersion);
    ASSERT_NE(fresh, nullptr);
    WriteFileBytes(Outside() / "source", "source");
    const std::wstring source = (Outside() / "source").wstring();
    EXPECT_EQ(fresh->WriteAccount("account"), 1);
    EXPECT_EQ(fresh->WriteAppConfig(L"\\cfg\\deep\\app.cfg", "config"), 1);
    EXPECT_EQ(fresh->WriteProfile(1, 2, L"p", "profile"), 1);
    EXPECT_EQ(fresh->WriteModelData(3, L"m", "model"), 1);
    EXPECT_EQ(fresh->ImportUserFile(1, L"a\\b\\c.txt", source.c_str()), 1);
    EXPECT_EQ(fresh->ImportModelFile(3, L"d\\e.bin", source.c_str()), 1);
    fresh->Release();

    // The iterator below skips its starting folder, so the base is checked here.
    EXPECT_EQ(ModeOf(Base()), 0700u);
    for (const auto& entry : fs::recursive_directory_iterator(Base())) {
        SCOPED_TRACE(entry.path().string());
        // Folders 0700 and files 0600, including the intermediate folders made for a\b\c.txt and
        // d\e.bin.
        EXPECT_EQ(ModeOf(entry.path()), entry.is_directory() ? 0700u : 0600u);
    }

    // A file the user opened up keeps its mode when the store replaces it.
    fs::permissions(Base() / "Account.znf", fs::perms(0640));
    fs::permissions(Base() / "UserData/1/a/b/c.txt", fs::perms(0644));
    EXPECT_EQ(store->WriteAccount("again"), 1);
    EXPECT_EQ(store->ImportUserFile(1, L"a\\b\\c.txt", source.c_str()), 1);
    EXPECT_EQ(ModeOf(Base() / "Account.znf"), 0640u);
    EXPECT_EQ(ModeOf(Base() / "UserData/1/a/b/c.txt"), 0644u);
}

}  // namespace
}  // namespace filestore_test
