// The account, application-configuration, profile and model-data records as files on disk.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "Crc16.h"
#include "StoreFixture.h"

namespace filestore_test {
namespace {

using ContainerOperationsTest = StoreFixture;

// One record's write and read operations, with the file they must produce and the category byte
// and eight tag bytes expected at offsets 20 and 24.
struct RecordKind {
    const char* name;
    fs::path file;  // below the base folder
    uint8_t category;
    std::string tag;  // eight bytes
    std::function<int(ZNFile*, const char*)> write;
    std::function<int(ZNFile*, const char**)> read;
};

// The profile folder is UINT64_MAX printed in decimal. The model tag is the model number's decimal
// text padded with zeros, here -42.
std::vector<RecordKind> RecordKinds() {
    return {
        {"account", "Account.znf", 1, std::string("ACCOUNT\0", 8),
         [](ZNFile* s, const char* t) { return s->WriteAccount(t); },
         [](ZNFile* s, const char** t) { return s->ReadAccount(t); }},
        {"application configuration", "settings/app.cfg", 4, std::string("APPCONF\0", 8),
         [](ZNFile* s, const char* t) { return s->WriteAppConfig(L"\\settings\\app.cfg", t); },
         [](ZNFile* s, const char** t) { return s->ReadAppConfig(L"\\settings\\app.cfg", t); }},
        {"profile", "UserData/3/18446744073709551615/p.json", 2, std::string("PROFILE\0", 8),
         [](ZNFile* s, const char* t) { return s->WriteProfile(3, UINT64_MAX, L"p.json", t); },
         [](ZNFile* s, const char** t) { return s->ReadProfile(3, UINT64_MAX, L"p.json", t); }},
        {"model data", "ModelData/-42/sub/m.bin", 2, std::string("-42\0\0\0\0\0", 8),
         [](ZNFile* s, const char* t) { return s->WriteModelData(-42, L"sub\\m.bin", t); },
         [](ZNFile* s, const char** t) { return s->ReadModelData(-42, L"sub\\m.bin", t); }},
    };
}

TEST_F(ContainerOperationsTest, EveryKindRoundTripsWithItsCategoryAndTag) {
    // Multi-line text with non-ASCII UTF-8 bytes, to show that the record comes back byte for byte
    // without any text conversion.
    const std::string text = "{\n  \"name\": \"Gr\xC3\xBC\xC3\x9F\x65\",\n  \"dpi\": 1600\n}\n";
    for (const RecordKind& kind : RecordKinds()) {
        SCOPED_TRACE(kind.name);
        ASSERT_EQ(kind.write(store, text.c_str()), 1);
        const std::string stored = ReadFileBytes(Base() / kind.file);
        ASSERT_EQ(stored.size(), 32 + text.size());
        EXPECT_EQ(static_cast<uint8_t>(stored[20]), kind.category);
        EXPECT_EQ(stored.substr(24, 8), kind.tag);
        // The stored body differs from the text, so it is scrambled rather than kept in clear.
        EXPECT_NE(stored.substr(32), text);

        const char* read = nullptr;
        ASSERT_EQ(kind.read(store, &read), 1);
        EXPECT_EQ(std::string(read), text);
    }
}

TEST_F(ContainerOperationsTest, AccountFileHasTheDocumentedLayout) {
    ASSERT_EQ(store->WriteAccount("{\"user\":\"alice\"}"), 1);
    const std::string file = ReadFileBytes(Base() / "Account.znf");
    // Body and CRC from a Python transcription of the format (binascii.crc_hqx).
    const std::string expectedBody =
        "\x92\x91\x7A\x7A\x62\x72\x10\xB6\x47\x89\xFC\x16\x18\x60\x9D\x8C";
    // 32 header bytes plus the 16 text bytes. The timestamp at offset 8 and CRC bytes 4 and 5
    // depend on the write time, so only the CRC's zero high half is checked.
    ASSERT_EQ(file.size(), 48u);
    EXPECT_EQ(file.substr(0, 4), "\x31\x46\x4E\x5A");
    EXPECT_EQ(file.substr(6, 2), std::string(2, '\0'));
    EXPECT_EQ(file.substr(12, 4), std::string("\x10\0\0\0", 4));
    EXPECT_EQ(file.substr(16, 4), std::string("\x6B\xCF\0\0", 4));
    // Category 1 followed by three zero reserved bytes.
    EXPECT_EQ(file.substr(20, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(file.substr(32), expectedBody);
}

TEST_F(ContainerOperationsTest, EmptyTextIsAHeaderAloneAndReadsBackEmpty) {
    ASSERT_EQ(store->WriteAccount(""), 1);
    const std::string file = ReadFileBytes(Base() / "Account.znf");
    ASSERT_EQ(file.size(), 32u);
    EXPECT_EQ(file.substr(12, 4), std::string(4, '\0'));
    // No body byte passes the CRC, so the stored body CRC is the start value 0xFFFF.
    EXPECT_EQ(file.substr(16, 4), std::string("\xFF\xFF\0\0", 4));
    const char* text = nullptr;
    ASSERT_EQ(store->ReadAccount(&text), 1);
    EXPECT_STREQ(text, "");
}

void Store32(std::string& file, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[offset + i] = static_cast<char>(value >> (8 * i));
    }
}

// Recomputes the header CRC so that a case breaks one thing only.
void FixHeaderCrc(std::string& file) {
    // Only the header is hashed, with its CRC field zero, as in HeaderCrcOf. The whole 32-bit
    // field is rewritten, so its high half returns to zero.
    std::string header = file.substr(0, 32);
    Store32(header, 4, 0);
    Store32(file, 4,
            filestore::Crc16Update(filestore::kCrc16Start,
                                   reinterpret_cast<const uint8_t*>(header.data()), 32));
}

TEST_F(ContainerOperationsTest, ReadRejectsEachDamageAndKeepsThePreviousResult) {
    ASSERT_EQ(store->WriteAccount("first"), 1);
    const char* previous = nullptr;
    // previous points at the store's result text. Each failed read below must leave it showing
    // "first" and hand back null.
    ASSERT_EQ(store->ReadAccount(&previous), 1);
    ASSERT_EQ(store->WriteAccount("a valid account text"), 1);
    const std::string valid = ReadFileBytes(Base() / "Account.znf");

    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
    };
    // Each damage breaks one thing: the length, the magic, the CRC including its two high bytes,
    // the category, the body size or the body. Cases that change a header field call FixHeaderCrc
    // so that field alone is wrong. Category 0 and 9 are unknown, and 4 belongs to the application
    // configuration.
    const Damage damages[] = {
        {"empty file", [](std::string& f) { f.clear(); }},
        {"31 bytes", [](std::string& f) { f.resize(31); }},
        {"magic", [](std::string& f) { f[3] = 'Y'; }},
        {"header CRC", [](std::string& f) { f[4] ^= 1; }},
        {"header CRC byte 6", [](std::string& f) { f[6] = 1; }},
        {"header CRC byte 7", [](std::string& f) { f[7] = static_cast<char>(0x80); }},
        {"category 0",
         [](std::string& f) {
             f[20] = 0;
             FixHeaderCrc(f);
         }},
        {"category 9",
         [](std::string& f) {
             f[20] = 9;
             FixHeaderCrc(f);
         }},
        {"category of another record",
         [](std::string& f) {
             f[20] = 4;
             FixHeaderCrc(f);
         }},
        {"body one byte short", [](std::string& f) { f.pop_back(); }},
        {"body size far beyond the file",
         [](std::string& f) {
             // A header that is otherwise valid but claims almost 4 GiB must fail, because the
             // file holds far fewer bytes.
             Store32(f, 12, 0xFFFFFFF0u);
             FixHeaderCrc(f);
         }},
        {"body CRC", [](std::string& f) { f.back() ^= 0x04; }},
        {"body CRC upper half",
         [](std::string& f) {
             // Byte 18 is the body CRC's third byte. The 16-bit check register can never equal a
             // value with that byte set.
             f[18] = 1;
             FixHeaderCrc(f);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::string file = valid;
        damage.apply(file);
        WriteFileBytes(Base() / "Account.znf", file);
        const char* text = nullptr;
        EXPECT_EQ(store->ReadAccount(&text), 0);
        EXPECT_EQ(text, nullptr);
        EXPECT_STREQ(previous, "first");
    }

    // Bytes after the declared body are ignored, so the read still succeeds.
    WriteFileBytes(Base() / "Account.znf", valid + "surplus bytes");
    const char* text = nullptr;
    ASSERT_EQ(store->ReadAccount(&text), 1);
    EXPECT_STREQ(text, "a valid account text");
}

TEST_F(ContainerOperationsTest, StoredBodyDependsOnTextCategoryAndTagOnly) {
    const char* text = "identical record text";
    // Only the body is compared, since the header's timestamp can change between writes.
    const auto body = [&](const fs::path& file) { return ReadFileBytes(file).substr(32); };
    ASSERT_EQ(store->WriteModelData(7, L"m.bin", text), 1);
    const std::string first = body(Base() / "ModelData/7/m.bin");
    ASSERT_EQ(store->WriteModelData(7, L"m.bin", text), 1);
    EXPECT_EQ(body(Base() / "ModelData/7/m.bin"), first);
    ASSERT_EQ(store->WriteModelData(7, L"other.bin", text), 1);
    EXPECT_EQ(body(Base() / "ModelData/7/other.bin"), first);

    // Model 8 changes only the tag, and that alone changes the stored body.
    ASSERT_EQ(store->WriteModelData(8, L"m.bin", text), 1);
    EXPECT_NE(body(Base() / "ModelData/8/m.bin"), first);
}

TEST_F(ContainerOperationsTest, ProfilesAndModelDataShareTheirCategory) {
    // Both kinds use category 2, and the reader takes the tag from the stored header, so a file
    // copied between them reads back.
    ASSERT_EQ(store->WriteModelData(5, L"m.bin", "model record"), 1);
    fs::create_directories(Base() / "UserData/1/2");
    fs::copy_file(Base() / "ModelData/5/m.bin", Base() / "UserData/1/2/p.json");
    const char* text = nullptr;
    ASSERT_EQ(store->ReadProfile(1, 2, L"p.json", &text), 1);
    EXPECT_STREQ(text, "model record");

    ASSERT_EQ(store->WriteProfile(1, 2, L"q.json", "profile record"), 1);
    fs::copy_file(Base() / "UserData/1/2/q.json", Base() / "ModelData/5/q.bin");
    ASSERT_EQ(store->ReadModelData(5, L"q.bin", &text), 1);
    EXPECT_STREQ(text, "profile record");
}

TEST_F(ContainerOperationsTest, ReadOfAnotherCategoryFails) {
    ASSERT_EQ(store->WriteAppConfig(L"\\app.cfg", "configuration"), 1);
    // A category 4 file at the account's path fails ReadAccount. It still reads as application
    // configuration, which checks the category and not the file name.
    fs::copy_file(Base() / "app.cfg", Base() / "Account.znf");
    const char* text = nullptr;
    EXPECT_EQ(store->ReadAccount(&text), 0);
    EXPECT_EQ(store->ReadAppConfig(L"\\Account.znf", &text), 1);
}

TEST_F(ContainerOperationsTest, WriteThatCannotReplaceItsFileLeavesTheOldOne) {
    ASSERT_EQ(store->WriteProfile(1, 2, L"p", "old profile"), 1);
    // A folder where the record's folder should be: the write cannot put its file there.
    ASSERT_EQ(store->WriteProfile(1, 3, L"q", "other"), 1);
    // UserData/1/3 becomes a file, so the folder for the record cannot be made.
    fs::remove_all(Base() / "UserData/1/3");
    WriteFileBytes(Base() / "UserData/1/3", "a file, not a folder");
    const std::vector<std::string> before = Snapshot(Base());

    EXPECT_EQ(store->WriteProfile(1, 3, L"q", "new"), 0);
    // A record that is a folder cannot be replaced by a file.
    fs::create_directories(Base() / "UserData/1/2/dir");
    WriteFileBytes(Base() / "UserData/1/2/dir/x", "x");
    const std::vector<std::string> withFolder = Snapshot(Base());
    EXPECT_EQ(store->WriteProfile(1, 2, L"dir", "new"), 0);
    // The unchanged snapshot shows that a failed write leaves no temporary file behind.
    EXPECT_EQ(Snapshot(Base()), withFolder);
    fs::remove_all(Base() / "UserData/1/2/dir");
    EXPECT_EQ(Snapshot(Base()), before);
    const char* text = nullptr;
    ASSERT_EQ(store->ReadProfile(1, 2, L"p", &text), 1);
    EXPECT_STREQ(text, "old profile");
}

TEST_F(ContainerOperationsTest, ModelNumberMustFitSevenCharacters) {
    struct Case {
        int modelNo;
        int result;
    };
    // Seven characters include the sign: 9999999 and -999999 fit, 10000000 and -1000000 need
    // eight, and INT_MIN and INT_MAX are longer still.
    const Case cases[] = {
        {9999999, 1}, {-999999, 1}, {10000000, 0}, {-1000000, 0}, {INT_MIN, 0}, {INT_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modelNo);
        const std::vector<std::string> before = Snapshot(Base());
        EXPECT_EQ(store->WriteModelData(c.modelNo, L"m.bin", "record"), c.result);
        if (c.result == 0) {
            // A refused number must create no folder or file.
            EXPECT_EQ(Snapshot(Base()), before);
        } else {
            const char* text = nullptr;
            ASSERT_EQ(store->ReadModelData(c.modelNo, L"m.bin", &text), 1);
            EXPECT_STREQ(text, "record");
        }
    }
}

TEST_F(ContainerOperationsTest, NamesKeepTheirCharactersOnDisk) {
    ASSERT_EQ(store->WriteProfile(1, 2, L"profil\u00E9 \u4E2D.json", "text"), 1);
    // The wide name is stored as the same characters, checked here through its UTF-8 spelling.
    EXPECT_TRUE(fs::is_regular_file(Base() / "UserData/1/2" /
                                    fs::u8path("profil\xC3\xA9 \xE4\xB8\xAD.json")));
}

TEST_F(ContainerOperationsTest, DeleteAllDataRemovesTheBaseUntilAWriteCreatesFolders) {
    ASSERT_EQ(store->WriteAccount("account"), 1);
    ASSERT_EQ(store->WriteProfile(1, 2, L"p.json", "profile"), 1);
    ASSERT_EQ(store->DeleteAllData(), 1);
    EXPECT_FALSE(fs::exists(Base()));
    // Deleting a base that no longer exists reports failure.
    EXPECT_EQ(store->DeleteAllData(), 0);

    // WriteAccount creates no folders, so it fails while the base is gone. WriteProfile creates
    // them, after which the account write works again.
    EXPECT_EQ(store->WriteAccount("account"), 0);
    const char* text = nullptr;
    EXPECT_EQ(store->ReadAccount(&text), 0);
    EXPECT_FALSE(fs::exists(Base()));

    ASSERT_EQ(store->WriteProfile(1, 2, L"p.json", "profile"), 1);
    ASSERT_EQ(store->WriteAccount("account again"), 1);
    ASSERT_EQ(store->ReadAccount(&text), 1);
    EXPECT_STREQ(text, "account again");
}

}  // namespace
}  // namespace filestore_test
