// The pixels a desktop gets for an icon loaded from an .ico file, against the same file
// decoded by ImageMagick.
#include <gtest/gtest.h>
#include <platform/testing/tray.h>
#include <unistd.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../window/IconFileBuilder.h"
#include "platform/testing/message_thread.h"
#include "support/PrivateSessionBus.h"
#include "support/TestPanel.h"

namespace fs = std::filesystem;

namespace {

// ImageMagick's reading of one image of the file: RGBA bytes, top row first.
std::string ImageMagickRgba(const fs::path& file, size_t index) {
    // The bracketed index picks one image of a multi-image file; -depth 8 with rgba:- writes raw
    // 8-bit R,G,B,A bytes to stdout, and stderr is discarded so only pixel bytes reach the pipe.
    const std::string command = "convert '" + file.string() + "[" + std::to_string(index) +
                                "]' -depth 8 rgba:- 2>/dev/null";
    // pclose as the deleter closes the pipe and reaps the convert process on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string out;
    if (!pipe) {
        // An empty result makes the caller's size comparison fail rather than pass.
        return out;
    }
    char buffer[4096];
    size_t got;
    // Reads until end of file, so the whole image arrives; a 16x16 image gives 1024 bytes.
    while ((got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        out.append(buffer, got);
    }
    return out;
}

// One parameter set; its name also becomes the test name's suffix and part of the temporary file's
// name.
struct PixmapCase {
    const char* name;
    std::vector<IconImageSpec> images;  // empty: the tray plug-in's own icon
};

class IconPixmapTest : public ::testing::TestWithParam<PixmapCase> {
protected:
    PrivateSessionBus bus_;
    platform::testing::MessageThread thread_;
};

TEST_P(IconPixmapTest, EveryImageOfTheFileReachesThePanelAsImageMagickReadsIt) {
    ASSERT_TRUE(bus_.Running());
    fs::path file = SHIPPED_TRAY_ICON;
    // Holds no path until a file is written, so the deleter runs only then; it removes the
    // temporary .ico when the test ends, including after a failed ASSERT.
    std::unique_ptr<fs::path, void (*)(fs::path*)> written(nullptr, [](fs::path* path) {
        fs::remove(*path);
        delete path;
    });
    if (!GetParam().images.empty()) {
        // The process id and case name keep concurrent runs and different cases from sharing one
        // file.
        file = fs::temp_directory_path() /
               ("pixmap_" + std::to_string(getpid()) + "_" + GetParam().name + ".ico");
        std::ofstream(file, std::ios::binary) << IconFileBuilder(GetParam().images).Bytes();
        written.reset(new fs::path(file));
    }

    std::string busName;
    // Window creation, icon loading and registration happen on the message thread; only the
    // resulting bus name leaves it.
    thread_.Run([&] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"pixmap";
        RegisterClassW(&windowClass);
        const HWND window = CreateWindowExW(0, L"pixmap", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                            nullptr, GetModuleHandleW(nullptr), nullptr);
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window;
        data.uFlags = NIF_ICON;
        data.hIcon = static_cast<HICON>(
            LoadImageW(nullptr, file.wstring().c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
        ASSERT_NE(data.hIcon, nullptr);
        ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
        busName = platform::testing::NotificationIcons().at(0).busName;
    });
    TestPanel panel(busName);
    const std::vector<PanelPixmap> pixmaps = panel.IconPixmap();
    // The shipped icon is expected to yield one pixmap, and a built file one pixmap per image.
    const size_t expected = GetParam().images.empty() ? 1 : GetParam().images.size();
    ASSERT_EQ(pixmaps.size(), expected);
    for (size_t i = 0; i < pixmaps.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const PanelPixmap& pixmap = pixmaps[i];
        const std::string reference = ImageMagickRgba(file, i);
        // Each pixel takes 4 bytes, so a 16x16 pixmap must hold 1024.
        ASSERT_EQ(pixmap.argb.size(), size_t(pixmap.width) * pixmap.height * 4);
        ASSERT_EQ(reference.size(), pixmap.argb.size()) << "ImageMagick disagrees on the size";
        size_t differing = 0;
        for (size_t p = 0; p < pixmap.argb.size() / 4; ++p) {
            const auto* ours = &pixmap.argb[p * 4];                                    // A R G B
            // The byte orders differ: ours[0..3] pair with theirs[3], theirs[0], theirs[1],
            // theirs[2], so opaque red is 255,255,0,0 here and 255,0,0,255 there.
            const auto* theirs = reinterpret_cast<const uint8_t*>(&reference[p * 4]);  // R G B A
            // A transparent pixel's colour shows nowhere.
            const bool same = ours[0] == theirs[3] &&
                              (ours[0] == 0 || (ours[1] == theirs[0] && ours[2] == theirs[1] &&
                                                ours[3] == theirs[2]));
            // Every mismatch is counted, but only the first three are reported, so a wholly wrong
            // image does not flood the log.
            if (!same && differing++ < 3) {
                ADD_FAILURE() << "pixel " << p << ": ours " << int(ours[0]) << "," << int(ours[1])
                              << "," << int(ours[2]) << "," << int(ours[3]) << " theirs "
                              << int(theirs[3]) << "," << int(theirs[0]) << "," << int(theirs[1])
                              << "," << int(theirs[2]);
            }
        }
        EXPECT_EQ(differing, 0u);
    }
}

// The cases run from a monochrome image, through palette, true-colour and alpha images, to a PNG
// image and a file of three images; the lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Files, IconPixmapTest,
    ::testing::Values(PixmapCase{"TrayIcon", {}}, PixmapCase{"Monochrome", {{16, 16, 1}}},
                      PixmapCase{"Palette4Bit", {{16, 16, 4}}},
                      PixmapCase{"Palette8Bit", {{32, 32, 8}}},
                      PixmapCase{"TrueColour24Bit", {{20, 20, 24}}},
                      PixmapCase{"Alpha32Bit", {{24, 24, 32}}},
                      PixmapCase{"Png", {{48, 48, 32, true}}},
                      PixmapCase{"SeveralKinds", {{16, 16, 4}, {32, 32, 24}, {64, 64, 32, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
