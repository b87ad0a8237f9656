/*
 * Drives a shown QTreeView with TreeModel and TreeDelegate through real mouse and key events and
 * checks the editing of a step's value. The tests check which cell opens an editor, what the
 * editor holds, what reaches the step list, when itemModified and dataChanged fire, and what the
 * edit-row marker reads afterwards. Each test gets a fresh three-step fixture, ModelTesterLog
 * watches the model throughout, and TearDown fails the test with the tester's reports.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "ModelTesterLog.h"
#include "TreeDelegate.h"
#include "TreeModel.h"

namespace {

// This is the upper bound for waiting on editors closing and on the marker resetting, which can
// finish after the triggering event returns.
constexpr int kWaitMs = 5000;

// A step view set up as the editor's window sets up its own, editing a three-step macro.
class TreeDelegateEditTest : public ::testing::Test {
protected:
    // Column 0 is made narrow, so column 1 takes the rest of the 250-pixel width as the value
    // cell. The model is reset after the view is attached so the view reads all three rows before
    // it is shown.
    void SetUp() override {
        view.setEditTriggers(QAbstractItemView::DoubleClicked);
        view.setHeaderHidden(true);
        view.setRootIsDecorated(false);
        view.setItemsExpandable(false);
        view.setExpandsOnDoubleClick(false);
        view.setColumnWidth(0, 26);
        view.resize(250, 200);
        model.setStepList(&steps);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        model.refresh();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void TearDown() override {
        EXPECT_TRUE(tester.failures().isEmpty()) << tester.failures().join('\n').toStdString();
    }

    QString marker() const { return model.index(0, 0).data(Qt::EditRole).toString(); }

    // Sends a plain click before the double-click event, matching the sequence of a real double
    // click.
    void doubleClick(const QModelIndex& index) {
        const QPoint centre = view.visualRect(index).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre);
    }

    // Gives nullptr when no editor is open over the index or when the widget there is not a
    // QLineEdit.
    QLineEdit* editorOf(const QModelIndex& index) {
        return qobject_cast<QLineEdit*>(view.indexWidget(index));
    }

    // Double-clicks the value cell of row and returns the editor that opened over it.
    QLineEdit* openEditor(int row) {
        const QModelIndex cell = model.index(row, 1);
        doubleClick(cell);
        return editorOf(cell);
    }

    // The editor goes away after the key event returns, so this polls until the value cell has no
    // widget.
    bool waitUntilClosed(int row) {
        return QTest::qWaitFor([&] { return view.indexWidget(model.index(row, 1)) == nullptr; },
                               kWaitMs);
    }

    // Destruction runs in reverse order: the view goes first, then the delegate, then the tester
    // before the model it watches, and the steps last.
    MacroStepList steps{{"KeyDown", "\"A\""}, {"Delay", "50"}, {"LeftDown", ""}};
    TreeModel model;
    ModelTesterLog tester{&model};
    TreeDelegate delegate;
    QTreeView view;
};

TEST_F(TreeDelegateEditTest, DoubleClickOpensAnEditorCoveringTheValueCell) {
    QLineEdit* editor = openEditor(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(marker(), "1");
    // The editor exactly covers the value cell, whose painted text the marker suppresses.
    EXPECT_EQ(editor->geometry(), view.visualRect(model.index(1, 1)));
    EXPECT_EQ(editor->text(), "50");

    // A mouse step's value is edited too, although its cell shows the button's name.
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(waitUntilClosed(1));
    QLineEdit* mouseEditor = openEditor(2);
    ASSERT_NE(mouseEditor, nullptr);
    EXPECT_EQ(marker(), "2");
    EXPECT_TRUE(mouseEditor->text().isEmpty());
}

// A changed value emits itemModified exactly once, leaves the action alone and resets the marker
// to "-1".
TEST_F(TreeDelegateEditTest, CommittingANewValueSavesOnceAndShowsTheRowAgain) {
    QSignalSpy modified(&model, &TreeModel::itemModified);
    QLineEdit* editor = openEditor(1);
    ASSERT_NE(editor, nullptr);

    editor->selectAll();
    QTest::keyClicks(editor, "80");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntilClosed(1));

    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(steps[1].value, "80");
    EXPECT_EQ(steps[1].action, "Delay");
    EXPECT_EQ(marker(), "-1");
}

// Committing the text the editor started with reaches setData's equal-value branch, so neither
// signal fires.
TEST_F(TreeDelegateEditTest, CommittingTheSameTextSavesNothing) {
    QSignalSpy modified(&model, &TreeModel::itemModified);
    QSignalSpy changed(&model, &TreeModel::dataChanged);
    QLineEdit* editor = openEditor(0);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(marker(), "0");

    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntilClosed(0));

    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(steps[0].value, "\"A\"");
    EXPECT_EQ(marker(), "-1");
}

// Each text is stored verbatim, with no trimming and no check against key names; the keypad Enter
// key commits as well.
TEST_F(TreeDelegateEditTest, EnteredTextIsStoredUnchecked) {
    for (const QString text : {"abc", " 7 ", "\"NoSuchKey\"", "\"A\" "}) {
        SCOPED_TRACE(text.toStdString());
        QLineEdit* editor = openEditor(0);
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Enter);
        ASSERT_TRUE(waitUntilClosed(0));
        EXPECT_EQ(steps[0].value, text);
    }
}

// Escape commits nothing, yet the marker is still reset, and the wait covers the editor closing
// after the event.
TEST_F(TreeDelegateEditTest, CancellingLeavesTheStepAndClearsTheMarker) {
    QSignalSpy modified(&model, &TreeModel::itemModified);
    QLineEdit* editor = openEditor(1);
    ASSERT_NE(editor, nullptr);
    editor->setText("999");

    QTest::keyClick(editor, Qt::Key_Escape);

    EXPECT_TRUE(QTest::qWaitFor([&] { return marker() == "-1"; }, kWaitMs));
    EXPECT_EQ(steps[1].value, "50");
    EXPECT_EQ(modified.count(), 0);
}

// A reset while an editor is open also clears the marker, and the step keeps its old value.
TEST_F(TreeDelegateEditTest, ResettingTheModelUnderAnOpenEditorClearsTheMarker) {
    ASSERT_NE(openEditor(1), nullptr);
    ASSERT_EQ(marker(), "1");

    model.refresh();

    EXPECT_TRUE(QTest::qWaitFor([&] { return marker() == "-1"; }, kWaitMs));
    EXPECT_EQ(steps[1].value, "50");
}

// The action column is not editable, so no editor opens in either cell of the row and the marker
// stays at "-1".
TEST_F(TreeDelegateEditTest, DoubleClickOnAnActionCellMarksNothing) {
    QSignalSpy modified(&model, &TreeModel::itemModified);
    doubleClick(model.index(1, 0));

    EXPECT_EQ(marker(), "-1");
    EXPECT_EQ(view.indexWidget(model.index(1, 0)), nullptr);
    EXPECT_EQ(view.indexWidget(model.index(1, 1)), nullptr);
    EXPECT_EQ(modified.count(), 0);
}

// Only the left-button double-click is expected to open an editor and set the marker.
TEST_F(TreeDelegateEditTest, RightDoubleClickMarksNothing) {
    const QPoint centre = view.visualRect(model.index(1, 1)).center();
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, centre);
    QTest::mouseDClick(view.viewport(), Qt::RightButton, {}, centre);
    EXPECT_EQ(marker(), "-1");
}

}  // namespace
