// Icons from .ico files and the predefined ones.
#include <gtest/gtest.h>
#include <platform/testing/tray.h>
#include <unistd.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "IconFileBuilder.h"

namespace fs = std::filesystem;
using platform::testing::DescribeIcon;

namespace {

// Writes the bytes to a temporary file named with the process id and a running counter, so files
// of different cases and processes do not collide. The file is removed when the object is
// destroyed.
class IconFile {
public:
    explicit IconFile(const std::string& bytes)
        : path_(fs::temp_directory_path() / ("icon_test_" + std::to_string(getpid()) + "_" +
                                             std::to_string(counter_++) + ".ico")) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~IconFile() { fs::remove(path_); }
    HICON Load(int width = 0, int height = 0) const {
        // A zero width and height leave the size to the loader; GoodIconFileTest checks which size
        // that gives.
        return static_cast<HICON>(LoadImageW(nullptr, path_.wstring().c_str(), IMAGE_ICON, width,
                                             height, LR_LOADFROMFILE));
    }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

struct GoodFileCase {
    const char* name;
    std::vector<IconImageSpec> images;
    int width, height;  // requested
    int loadedWidth, loadedHeight;
};

class GoodIconFileTest : public ::testing::TestWithParam<GoodFileCase> {};

TEST_P(GoodIconFileTest, LoadsAtTheExpectedSize) {
    const GoodFileCase& c = GetParam();
    const IconFile file(IconFileBuilder(c.images).Bytes());
    const HICON icon = file.Load(c.width, c.height);
    ASSERT_NE(icon, nullptr);
    const auto image = DescribeIcon(icon);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.loadedWidth);
    EXPECT_EQ(image->height, c.loadedHeight);
    EXPECT_EQ(image->predefinedId, 0);
    // After DestroyIcon the handle describes nothing, and a second destroy fails.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DescribeIcon(icon).has_value());
    EXPECT_FALSE(DestroyIcon(icon));
}

// With no size requested, the 32-pixel image is taken from the 16, 32 and 48 images. A request for
// 20 gives 20 by 20. A requested width of 64 with height 0 gives 64 by 64.
INSTANTIATE_TEST_SUITE_P(
    Files, GoodIconFileTest,
    ::testing::Values(
        GoodFileCase{"OwnSize16", {{16, 16, 24}}, 0, 0, 16, 16},
        GoodFileCase{"Palette8Bit", {{32, 32, 8}}, 0, 0, 32, 32},
        GoodFileCase{"Monochrome", {{16, 16, 1}}, 0, 0, 16, 16},
        GoodFileCase{"Png256", {{256, 256, 32, true}}, 0, 0, 256, 256},
        GoodFileCase{"SeveralTakesTheStandardSize",
                     {{16, 16, 24}, {32, 32, 24}, {48, 48, 24}},
                     0,
                     0,
                     32,
                     32},
        GoodFileCase{
            "SeveralTakesTheNearest", {{16, 16, 24}, {32, 32, 24}, {48, 48, 24}}, 20, 20, 20, 20},
        GoodFileCase{"RequestedSizeStretches", {{16, 16, 24}}, 64, 0, 64, 64}),
    [](const ::testing::TestParamInfo<GoodFileCase>& info) { return info.param.name; });

struct BadFileCase {
    const char* name;
    std::string bytes;
};

class BadIconFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadIconFileTest, GivesNoIcon) {
    const IconFile file(GetParam().bytes);
    EXPECT_EQ(file.Load(), nullptr);
}

// kGood is 22 bytes of header and directory, a 40-byte DIB header, 16 rows of 48 bytes and 16 mask
// rows of 4 bytes: 894 bytes in all.
const std::string kGood = IconFileBuilder({{16, 16, 24}}).Bytes();
const std::string kPng = IconFileBuilder({{48, 48, 32, true}}).Bytes();

// Offsets follow kGood's layout: the image count at 4, the entry's image size at 14 and offset at
// 18, and the DIB header at 22, with its width 4 bytes in, bit count 14 in and compression 16 in.
// DirectoryPastTheEnd claims 200 entries, which need 6 + 16 * 200 = 3206 bytes. ImagePastTheEnd
// drops the image's last 100 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, BadIconFileTest,
    ::testing::Values(
        BadFileCase{"Empty", ""}, BadFileCase{"ShortHeader", kGood.substr(0, 5)},
        BadFileCase{"ReservedNotZero", IconFileBuilder::WithByte(kGood, 0, 1)},
        BadFileCase{"CursorType", IconFileBuilder::WithByte(kGood, 2, 2)},
        BadFileCase{"NoImages", IconFileBuilder::WithByte(kGood, 4, 0)},
        BadFileCase{"DirectoryPastTheEnd", IconFileBuilder::WithByte(kGood, 4, 200)},
        BadFileCase{"ImagePastTheEnd", kGood.substr(0, kGood.size() - 100)},
        BadFileCase{"OffsetPastTheEnd", IconFileBuilder::WithUint32(kGood, 18, 0xFFFFFFF0u)},
        BadFileCase{"OffsetIntoTheDirectory", IconFileBuilder::WithUint32(kGood, 18, 2)},
        BadFileCase{"ZeroSizedImage", IconFileBuilder::WithUint32(kGood, 14, 0)},
        BadFileCase{"DibWidthDisagrees", IconFileBuilder::WithUint32(kGood, 22 + 4, 17)},
        BadFileCase{"DibHeaderUnknown", IconFileBuilder::WithUint32(kGood, 22, 7)},
        BadFileCase{"DibBitCountInvalid", IconFileBuilder::WithByte(kGood, 22 + 14, 3)},
        BadFileCase{"DibCompressed", IconFileBuilder::WithUint32(kGood, 22 + 16, 1)},
        // A byte of the compressed pixels changed: the chunk's checksum no longer holds.
        BadFileCase{"PngDataCorrupt",
                    IconFileBuilder::WithByte(kPng, kPng.size() / 2,
                                              static_cast<unsigned char>(~kPng[kPng.size() / 2]))},
        BadFileCase{"LargerThanAnyIcon", kGood + std::string(5 * 1024 * 1024, '\0')},
        BadFileCase{"TextFile", "[Setting]\nLanguage=409\n"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

TEST(IconLoadTest, MissingFileOrFolderGivesNoIcon) {
    EXPECT_EQ(LoadImageW(nullptr, L"/nonexistent/x.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE),
              nullptr);
    const std::wstring folder = fs::temp_directory_path().wstring();
    EXPECT_EQ(LoadImageW(nullptr, folder.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageW(nullptr, nullptr, IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(IconLoadTest, PredefinedIconsAreSharedAndOutliveDestroyIcon) {
    const HICON application = LoadIconW(nullptr, IDI_APPLICATION);
    ASSERT_NE(application, nullptr);
    // A predefined icon is one shared handle: loading it again gives the same handle, while other
    // predefined icons and cursors have their own.
    EXPECT_EQ(LoadIconW(nullptr, IDI_APPLICATION), application);
    EXPECT_NE(LoadIconW(nullptr, IDI_WARNING), application);
    EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), application);  // same number, other kind
    // DestroyIcon reports success but leaves the shared icon describable.
    EXPECT_TRUE(DestroyIcon(application));
    const auto image = DescribeIcon(application);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->predefinedId, 32512);
    // An unknown number, the identifier spelled as a string, and the same identifier asked of the
    // program's own module each give no icon.
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(LoadIconW(nullptr, L"IDI_APPLICATION"), nullptr);
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), IDI_APPLICATION), nullptr);
}

}  // namespace
