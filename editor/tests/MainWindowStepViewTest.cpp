// The step view in the window: it shows the selected macro's steps, and an edit made in it
// is written to the macro's file and reported to the host once.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "EditorFixture.h"

namespace {

constexpr int kWaitMs = 5000;

class MainWindowStepView : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        writeMacro(QStringLiteral("Jump.zns"),
                   macroFile("Jump", "1", "1", "KeyDown \"A\"\r\nDelay 50\r\nKeyUp \"A\"\r\n"));
        writeMacro(QStringLiteral("Walk.zns"), macroFile("Walk", "1", "1", "LeftDown\r\n"));
        openWindow();
        view = widget<QTreeView>("tv_macroview");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    QAbstractItemModel* model() { return view->model(); }

    // Double-clicks the value cell of row as a person would; the editor that opened, if any.
    QLineEdit* openEditor(int row) {
        const QModelIndex cell = model()->index(row, 1);
        const QPoint centre = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        return qobject_cast<QLineEdit*>(view->indexWidget(cell));
    }

    bool waitUntilClosed(int row) {
        return QTest::qWaitFor([&] { return view->indexWidget(model()->index(row, 1)) == nullptr; },
                               kWaitMs);
    }

    QTreeView* view = nullptr;
};

TEST_F(MainWindowStepView, ShowsTheSelectedMacrosStepsAndNothingWithoutASelection) {
    // At start the view has no model at all: it shows nothing until a macro is picked.
    EXPECT_TRUE(model() == nullptr || model()->rowCount() == 0);

    selectMacro(0);
    ASSERT_NE(model(), nullptr);
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(model()->columnCount(), 2);
    EXPECT_EQ(model()->index(1, 0).data(Qt::UserRole).toString(), QStringLiteral("Delay"));
    EXPECT_EQ(model()->index(1, 1).data(Qt::UserRole).toString(), QStringLiteral("50"));
    EXPECT_NE(qobject_cast<TreeDelegate*>(view->itemDelegate()), nullptr);
    EXPECT_EQ(view->columnWidth(0), 26);

    selectMacro(1);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(model()->index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("LeftDown"));

    selectMacro(-1);
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(model()->columnCount(), 0);
    EXPECT_EQ(notifications(), 0);
}

TEST_F(MainWindowStepView, CommittingANewValueWritesTheFileOnceAndTellsTheHostOnce) {
    selectMacro(0);
    QLineEdit* editor = openEditor(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->geometry(), view->visualRect(model()->index(1, 1)));
    EXPECT_EQ(editor->text(), QStringLiteral("50"));

    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("80"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntilClosed(1));

    EXPECT_EQ(readMacro(QStringLiteral("Jump.zns")),
              macroFile("Jump", "1", "1", "KeyDown \"A\"\r\nDelay 80\r\nKeyUp \"A\"\r\n"));
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(model()->index(1, 1).data(Qt::UserRole).toString(), QStringLiteral("80"));
}

TEST_F(MainWindowStepView, CommittingTheSameTextWritesNothing) {
    selectMacro(0);
    // A file the editor would write differently: any write would show.
    const QByteArray original = QByteArray("\xEF\xBB\xBF[General]\r\nName=Jump\r\nRepeats=1\r\n") +
                                "StopMode=1\r\n\r\n[Script]\r\nKeyDown \"A\"\r\nDelay 50\r\n";
    writeMacro(QStringLiteral("Jump.zns"), original);

    QLineEdit* editor = openEditor(1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntilClosed(1));

    EXPECT_EQ(readMacro(QStringLiteral("Jump.zns")), original);
    EXPECT_EQ(notifications(), 0);
}

// An edit left open while "+" brings an empty macro up: the editor closes with no cell to
// reach the marker through, and no row of any macro may stay marked (its value text hidden).
TEST_F(MainWindowStepView, AnEditLeftOpenForAnEmptyMacroLeavesNoRowMarked) {
    selectMacro(0);
    ASSERT_NE(openEditor(0), nullptr);
    ASSERT_EQ(model()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("0"));

    QTest::mouseClick(widget<QPushButton>("pb_addmacro"), Qt::LeftButton);
    ASSERT_EQ(model()->rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->viewport()->findChildren<QLineEdit*>().isEmpty(); }, kWaitMs));

    for (int macro : {0, 1, 0}) {
        SCOPED_TRACE(macro);
        selectMacro(macro);
        ASSERT_GT(model()->rowCount(), 0);
        EXPECT_EQ(model()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("-1"));
    }
}

}  // namespace
