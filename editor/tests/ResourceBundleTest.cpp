// The compiled-in bundle: every image in its size, a style sheet that names only images the
// bundle holds, and both translations.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTranslator>

#include <ostream>

#include "CaseName.h"

namespace {

// One bundled image: its resource path, which doubles as the failure label, and the size it must
// load at.
struct ImageCase {
    const char* path;
    QSize size;
};

void PrintTo(const ImageCase& image, std::ostream* out) {
    *out << image.path;
}

// One test per ImageCase from the Values list below.
class BundledImage : public testing::TestWithParam<ImageCase> {};

TEST_P(BundledImage, HasItsStatedSize) {
    const QImage image(QString::fromLatin1(GetParam().path));
    ASSERT_FALSE(image.isNull()) << GetParam().path;
    EXPECT_EQ(image.size(), GetParam().size) << GetParam().path;
}

// Sizes shared by groups of images: the three looks of each 56×26 button, the close button's
// looks, the marks and arrows, and the four 16×16 images.
const QSize kButton(56, 26);
const QSize kClose(11, 11);
const QSize kMark(20, 20);
const QSize kStep(16, 16);

INSTANTIATE_TEST_SUITE_P(
    Images, BundledImage,
    testing::Values(
        ImageCase{":/image/add_normal", kButton}, ImageCase{":/image/add_hover", kButton},
        ImageCase{":/image/add_pressed", kButton}, ImageCase{":/image/delete_normal", kButton},
        ImageCase{":/image/delete_hover", kButton}, ImageCase{":/image/delete_pressed", kButton},
        ImageCase{":/image/more_normal", kButton}, ImageCase{":/image/more_hover", kButton},
        ImageCase{":/image/more_pressed", kButton}, ImageCase{":/image/close_normal", kClose},
        ImageCase{":/image/close_hover", kClose}, ImageCase{":/image/close_pressed", kClose},
        ImageCase{":/image/check", kMark}, ImageCase{":/image/uncheck", kMark},
        ImageCase{":/image/arrow", kMark}, ImageCase{":/image/arrow_hover", kMark},
        ImageCase{":/image/key_down", kStep}, ImageCase{":/image/key_up", kStep},
        ImageCase{":/image/delay", kStep}, ImageCase{":/image/mouse", kStep}),
    [](const testing::TestParamInfo<ImageCase>& info) {
        // Each case is named after the last path segment, so ":/image/add_normal" passes
        // "add_normal" to caseName.
        return caseName(QString::fromLatin1(info.param.path).section(QLatin1Char('/'), -1));
    });

// Checks that every url() in the sheet loads from the bundle and that the sheet styles the named
// widgets.
TEST(StyleSheet, NamesOnlyBundledImagesAndTheWindowsWidgets) {
    QFile file(QStringLiteral(":/qss/macro"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(sheet.contains(QStringLiteral("微软雅黑")));

    // Captures everything from "url(" up to the first ")", so each path is taken as written and
    // must load from the bundle.
    const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    int images = 0;
    // The loop's increment counts the matches, so a path used twice counts twice toward 16.
    for (auto match = url.globalMatch(sheet); match.hasNext(); ++images) {
        const QString path = match.next().captured(1);
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
    EXPECT_EQ(images, 16);  // three looks of four buttons, two marks, two arrows

    // Each selector must appear literally, with its type and object name together.
    for (const char* selector : {"QFrame#top_frame", "QFrame#mid_frame", "QPushButton#pb_addmacro",
                                 "QPushButton#pb_deletemacro", "QToolButton#tb_more",
                                 "QPushButton#pb_close", "QLabel#lb_suffix2"}) {
        EXPECT_TRUE(sheet.contains(QString::fromLatin1(selector))) << selector;
    }
}

TEST(Translations, BothLanguagesCarryBothContexts) {
    struct Row {
        const char* file;
        const char* context;
        const char* source;
        const char* translation;
    };
    // Each row loads its own translator and checks one context and source string; a missing entry
    // makes translate return an empty string, so the compare fails.
    const Row rows[] = {
        {":/qm/keyloom_zh", "MainWindow", "WarningBox", "警告"},
        {":/qm/keyloom_zh", "TreeDelegate", "LeftButtonDown", "鼠标左键按下"},
        {":/qm/keyloom_zh", "TreeDelegate", "RightButtonUp", "鼠标右键弹起"},
        {":/qm/keyloom_en", "MainWindow", "Perform equipment any key press stop",
         "Perform any key press stop"},
        {":/qm/keyloom_en", "MainWindow", "stopRecord", "StopRecord"},
        {":/qm/keyloom_en", "TreeDelegate", "LeftButtonUp", "Left Button Up"},
        {":/qm/keyloom_en", "TreeDelegate", "RightButtonDown", "Right Button Down"},
    };
    for (const Row& row : rows) {
        QTranslator translator;
        // Load fails for a path that is not in the bundle, which stops the test at that row.
        ASSERT_TRUE(translator.load(QString::fromLatin1(row.file))) << row.file;
        EXPECT_EQ(translator.translate(row.context, row.source), QString::fromUtf8(row.translation))
            << row.file << " " << row.source;
    }
}

}  // namespace
