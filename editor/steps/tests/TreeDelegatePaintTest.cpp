/*
 * Paints single cells of TreeModel through TreeDelegate onto an offscreen image and checks both
 * what the delegate asked the style to draw, through RecordingStyle, and which pixels changed.
 * Each case binds a one-step list, resets the model and paints with a fixed cell rect set in from
 * the image's corner. The cases cover which image the action cell shows, which text the value cell
 * shows for each action, where translations are looked up, the marker blanking only the marked
 * value cell, and the absence of focus rectangles.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <memory>

#include "RecordingStyle.h"
#include "TableTranslator.h"
#include "TreeDelegate.h"
#include "TreeModel.h"

namespace {

// The stand-in images under :/image/ are plain colours (step_icons.qrc).
const QColor kKeyDownColour(255, 0, 0);
const QColor kKeyUpColour(0, 255, 0);
const QColor kDelayColour(0, 0, 255);
const QColor kMouseColour(255, 255, 0);
// The background differs from every icon colour, so an untouched pixel can be told from a painted
// one.
const QColor kBackground(10, 20, 30);

// Cells are painted away from the image's corner so offsets from the cell are visible.
const QRect kCell(20, 30, 200, 26);

class TreeDelegatePaintTest : public ::testing::Test {
protected:
    // A new RecordingStyle per test starts with empty records and becomes the application style
    // that painting goes through.
    void SetUp() override {
        style = new RecordingStyle;
        QApplication::setStyle(style);  // the application takes ownership
        model.setStepList(&steps);
        model.refresh();
    }

    // Paints one cell of row 0 with the given step and returns the image.
    QImage paintCell(const MacroStep& step, int column, QStyle::State extraState = {}) {
        // The list is replaced, so the model is reset before an index into it is taken.
        steps = {step};
        model.refresh();
        return paintIndex(model.index(0, column), delegate, extraState);
    }

    // The option carries only the cell rect, the enabled state plus any extra state, and the
    // application palette.
    QImage paintIndex(const QModelIndex& index, QStyledItemDelegate& painterDelegate,
                      QStyle::State extraState = {}) {
        // The image holds the whole cell: 20 + 200 = 220 is at most 260 wide and 30 + 26 = 56 is
        // at most 80 high.
        QImage image(260, 80, QImage::Format_ARGB32);
        image.fill(kBackground);
        QStyleOptionViewItem option;
        option.rect = kCell;
        option.state = QStyle::State_Enabled | extraState;
        option.palette = QApplication::palette();
        QPainter painter(&image);
        painterDelegate.paint(&painter, option, index);
        return image;
    }

    // QRect's right() and bottom() are inclusive, so this scans x from 20 to 219 and y from 30 to
    // 55.
    static bool cellIsBlank(const QImage& image) {
        for (int y = kCell.top(); y <= kCell.bottom(); ++y) {
            for (int x = kCell.left(); x <= kCell.right(); ++x) {
                if (image.pixelColor(x, y) != kBackground) {
                    return false;
                }
            }
        }
        return true;
    }

    RecordingStyle* style = nullptr;
    MacroStepList steps;
    TreeModel model;
    TreeDelegate delegate;
};

struct IconCase {
    const char* action;
    QColor colour;
};

TEST_F(TreeDelegatePaintTest, ActionCellShowsTheImageOfItsActionAsAPushButtonLabel) {
    // Lower-case "keydown", "Wheel" and an empty action are expected to fall back to the mouse
    // image, just like the real mouse actions.
    const IconCase cases[] = {
        {"KeyDown", kKeyDownColour}, {"KeyUp", kKeyUpColour},   {"Delay", kDelayColour},
        {"LeftDown", kMouseColour},  {"RightUp", kMouseColour}, {"keydown", kMouseColour},
        {"Wheel", kMouseColour},     {"", kMouseColour},
    };
    // The icon is 16 by 16 pixels, set in 5 pixels from the cell's top-left, spanning (25, 35) to
    // (40, 50).
    const QRect iconRect(kCell.left() + 5, kCell.top() + 5, 16, 16);
    for (const IconCase& icon : cases) {
        SCOPED_TRACE(icon.action);
        style->clear();
        const QImage image = paintCell({icon.action, "50"}, 0);

        ASSERT_EQ(style->buttonLabels.size(), 1);
        const RecordingStyle::ButtonLabel& label = style->buttonLabels.front();
        EXPECT_EQ(label.rect, iconRect);
        EXPECT_EQ(label.iconSize, QSize(16, 16));
        EXPECT_TRUE(label.text.isEmpty());
        EXPECT_TRUE(label.state & QStyle::State_Enabled);
        EXPECT_TRUE(style->visibleTexts().isEmpty());

        // The icon's corners and centre must carry its colour, while the pixels diagonally just
        // outside it and the cell's own corner stay background.
        for (const QPoint& inside :
             {iconRect.topLeft(), iconRect.center(), iconRect.bottomRight()}) {
            EXPECT_EQ(image.pixelColor(inside), icon.colour) << inside.x() << "," << inside.y();
        }
        for (const QPoint& outside : {iconRect.topLeft() - QPoint(1, 1),
                                      iconRect.bottomRight() + QPoint(1, 1), kCell.topLeft()}) {
            EXPECT_EQ(image.pixelColor(outside), kBackground) << outside.x() << "," << outside.y();
        }
    }
}

struct TextCase {
    const char* action;
    const char* value;
    const char* text;  // what the value cell shows without a translator
};

TEST_F(TreeDelegatePaintTest, ValueCellShowsTheTextOfItsActionInTheDelegatesLook) {
    // Delay appends "ms" to any value, even an empty one. The four mouse actions show their button
    // name whatever the value. Wheel and lower-case "keyup" still make one drawItemText call, but
    // with an empty text.
    const TextCase cases[] = {
        {"KeyDown", "\"A\"", "\"A\""},
        {"KeyUp", "F5", "F5"},
        {"Delay", "50", "50ms"},
        {"Delay", "abc", "abcms"},
        {"Delay", "", "ms"},
        {"LeftDown", "", "LeftButtonDown"},
        {"LeftUp", "x", "LeftButtonUp"},
        {"RightDown", "", "RightButtonDown"},
        {"RightUp", "", "RightButtonUp"},
        {"Wheel", "3", ""},
        {"keyup", "\"B\"", ""},
    };
    for (const TextCase& cell : cases) {
        SCOPED_TRACE(std::string(cell.action) + " " + cell.value);
        style->clear();
        paintCell({cell.action, cell.value}, 1);

        EXPECT_TRUE(style->buttonLabels.isEmpty());
        ASSERT_EQ(style->itemTexts.size(), 1);
        const RecordingStyle::ItemText& text = style->itemTexts.front();
        EXPECT_EQ(text.text, QString::fromUtf8(cell.text));
        EXPECT_EQ(text.rect, kCell);
        EXPECT_EQ(text.alignment, int(Qt::AlignLeft | Qt::AlignVCenter));
        EXPECT_TRUE(text.enabled);
        EXPECT_EQ(text.textRole, QPalette::NoRole);
        // The value text's pen colour and font are fixed by the delegate, not taken from the
        // palette or from the text role, which stays NoRole.
        EXPECT_EQ(text.pen, QColor(141, 141, 141, 255));
        EXPECT_EQ(text.font.family(), QStringLiteral("微软雅黑"));
        EXPECT_EQ(text.font.pixelSize(), 14);
    }
}

TEST_F(TreeDelegatePaintTest, ValueTextReachesTheImage) {
    EXPECT_FALSE(cellIsBlank(paintCell({"Delay", "50"}, 1)));
    // Wheel's empty text leaves every pixel of the cell untouched.
    EXPECT_TRUE(cellIsBlank(paintCell({"Wheel", "50"}, 1)));
}

// Each table is installed on its own and removed before the next one, so only one translator
// answers each lookup under context "TreeDelegate".
TEST_F(TreeDelegatePaintTest, MouseTextsAskTheTranslatorInContextTreeDelegate) {
    using Key = TableTranslator::Key;
    const QString context = QStringLiteral("TreeDelegate");
    const QHash<Key, QString> english = {
        {{context, "LeftButtonDown"}, "Left Button Down"},
        {{context, "LeftButtonUp"}, "Left Button Up"},
        {{context, "RightButtonDown"}, "Right Button Down"},
        {{context, "RightButtonUp"}, "Right Button Up"},
    };
    const QHash<Key, QString> chinese = {
        {{context, "LeftButtonDown"}, "鼠标左键按下"},
        {{context, "LeftButtonUp"}, "鼠标左键弹起"},
        {{context, "RightButtonDown"}, "鼠标右键按下"},
        {{context, "RightButtonUp"}, "鼠标右键弹起"},
    };
    const std::pair<const char*, const char*> actions[] = {
        {"LeftDown", "LeftButtonDown"},
        {"LeftUp", "LeftButtonUp"},
        {"RightDown", "RightButtonDown"},
        {"RightUp", "RightButtonUp"},
    };
    for (const auto* language : {&english, &chinese}) {
        TableTranslator translator(*language);
        ASSERT_TRUE(QApplication::installTranslator(&translator));
        for (const auto& [action, source] : actions) {
            SCOPED_TRACE(action);
            style->clear();
            paintCell({action, ""}, 1);
            ASSERT_EQ(style->itemTexts.size(), 1);
            EXPECT_EQ(style->itemTexts.front().text, language->value({context, source}));
        }
        QApplication::removeTranslator(&translator);
    }
}

// Setting the marker to "1" must blank only row 1's value cell. Records are not cleared between
// these paints, so the single text at 860 comes from row 0.
TEST_F(TreeDelegatePaintTest, MarkedRowLeavesOutOnlyItsValueText) {
    steps = {{"Delay", "50"}, {"KeyDown", "\"A\""}};
    model.refresh();
    ASSERT_TRUE(model.setData(model.index(1, 1), "1", Qt::EditRole));

    EXPECT_TRUE(cellIsBlank(paintIndex(model.index(1, 1), delegate)));
    EXPECT_TRUE(style->itemTexts.isEmpty());

    EXPECT_FALSE(cellIsBlank(paintIndex(model.index(0, 1), delegate)));
    ASSERT_EQ(style->itemTexts.size(), 1);
    EXPECT_EQ(style->itemTexts.front().text, "50ms");

    // The action icon of the marked row is still drawn.
    EXPECT_FALSE(cellIsBlank(paintIndex(model.index(1, 0), delegate)));
    // The marked row's action cell still yields one button label; no label was recorded before it.
    EXPECT_EQ(style->buttonLabels.size(), 1);

    // Setting "-1" unmarks the row, and its value text returns.
    ASSERT_TRUE(model.setData(model.index(1, 1), "-1", Qt::EditRole));
    style->clear();
    paintIndex(model.index(1, 1), delegate);
    ASSERT_EQ(style->itemTexts.size(), 1);
    EXPECT_EQ(style->itemTexts.front().text, "\"A\"");
}

// The plain delegate serves as a probe: it shows that the recorder sees focus rectangles under
// this state, so a count of zero for TreeDelegate means something.
TEST_F(TreeDelegatePaintTest, NeverDrawsAFocusRectangle) {
    steps = {{"KeyDown", "\"A\""}};
    model.refresh();
    const QStyle::State focused = QStyle::State_HasFocus | QStyle::State_Selected;

    // The probe: the plain delegate does draw one for the current cell.
    QStyledItemDelegate plain;
    paintIndex(model.index(0, 0), plain, focused);
    ASSERT_GT(style->focusRects, 0);

    style->clear();
    paintIndex(model.index(0, 0), delegate, focused);
    paintIndex(model.index(0, 1), delegate, focused);
    EXPECT_EQ(style->focusRects, 0);
    // The two paints leave one button label from the action cell and one visible text from the
    // value cell.
    EXPECT_EQ(style->buttonLabels.size(), 1);
    EXPECT_EQ(style->visibleTexts().size(), 1);
}

}  // namespace
