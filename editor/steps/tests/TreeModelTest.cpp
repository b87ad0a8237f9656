/*
 * Exercises TreeModel as a flat two-column view over a MacroStepList it does not own. The fixture
 * binds a list with setStepList and refresh, and ModelTesterLog watches the model from
 * construction on; any failure it logged fails the test in TearDown. The tests pin several rules:
 * step text is published only through Qt::UserRole, and a UserRole write lands in the row's value
 * whichever column it names. EditRole holds one shared marker that survives rebinding. Later tests
 * cover flags, resets on rebinding and refresh, appending with a row insert instead of a reset,
 * and the tester catching a model whose items claim children.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ModelTesterLog.h"
#include "TreeModel.h"

namespace {

// Roles every bound cell must answer with an invalid variant; UserRole + 1 checks that only
// UserRole itself is published, not the roles above it.
constexpr int kDisplayLikeRoles[] = {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole,
                                     Qt::FontRole,    Qt::ForegroundRole, Qt::UserRole + 1};

class TreeModelTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Runs after each test body, so a consistency failure logged during any bind, refresh or
        // write of that test fails it, printed as one newline-joined message.
        EXPECT_TRUE(tester.failures().isEmpty()) << tester.failures().join('\n').toStdString();
    }

    void bind(MacroStepList* list) {
        model.setStepList(list);
        model.refresh();
    }

    // Three steps with a quoted key, a number and an empty value, so the rows differ in both
    // columns; each test gets a fresh copy because writes change it in place.
    MacroStepList steps{{"KeyDown", "\"A\""}, {"Delay", "50"}, {"LeftDown", ""}};
    TreeModel model;
    // Declared after model, so model exists when the tester attaches to it.
    ModelTesterLog tester{&model};
};

// Before any bind the model has no columns as well as no rows, and it refuses writes.
TEST_F(TreeModelTest, ShowsNothingUntilAListIsBound) {
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.index(0, 0).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::TextAlignmentRole).isValid());
    EXPECT_FALSE(model.setData(model.index(0, 1), "80", Qt::UserRole));
}

TEST_F(TreeModelTest, BoundEmptyListHasNoRowsAndNoDataEvenForAlignment) {
    MacroStepList empty;
    bind(&empty);
    EXPECT_EQ(model.rowCount(), 0);
    // Once any list is bound there are two columns, even for an empty list; the row count follows
    // the list.
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_FALSE(model.index(0, 0).isValid());

    // An index taken while the list had a step, read after the list became empty.
    empty.append(MacroStep{"KeyUp", "\"B\""});
    // Rebinding after the append gives row 0, so a valid index can be taken.
    bind(&empty);
    const QModelIndex stale = model.index(0, 0);
    ASSERT_TRUE(stale.isValid());
    // Clearing the list without a refresh leaves the index valid but past the end, so reads and
    // writes must check it against the list's current size and refuse.
    empty.clear();
    EXPECT_FALSE(model.data(stale, Qt::TextAlignmentRole).isValid());
    EXPECT_FALSE(model.data(stale, Qt::UserRole).isValid());
    EXPECT_FALSE(model.setData(stale, "x", Qt::UserRole));
    // refresh brings the row count back in line with the emptied list.
    model.refresh();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(TreeModelTest, PublishesStepsOnlyInTheUserRole) {
    bind(&steps);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 2);
    for (int row = 0; row < steps.size(); ++row) {
        const QModelIndex action = model.index(row, 0);
        const QModelIndex value = model.index(row, 1);
        EXPECT_EQ(action.data(Qt::UserRole).toString(), steps[row].action);
        EXPECT_EQ(value.data(Qt::UserRole).toString(), steps[row].value);
        for (const QModelIndex& cell : {action, value}) {
            // Every bound cell reports the same alignment, 0x81. The EditRole marker reads -1
            // until an EditRole write sets it.
            EXPECT_EQ(cell.data(Qt::TextAlignmentRole).toInt(), 0x81);
            EXPECT_EQ(cell.data(Qt::EditRole).toString(), "-1");
            for (int role : kDisplayLikeRoles) {
                // The row and role are streamed so a failure names the exact cell.
                EXPECT_FALSE(cell.data(role).isValid()) << "row " << row << " role " << role;
            }
        }
    }
    // A mouse step has an empty value text.
    EXPECT_TRUE(model.index(2, 1).data(Qt::UserRole).toString().isEmpty());
}

TEST_F(TreeModelTest, IsFlatAndRejectsCellsOutsideTheList) {
    bind(&steps);
    const QModelIndex item = model.index(1, 1);
    // Every item has an invalid parent and reports no children, so views see a flat list.
    EXPECT_FALSE(model.parent(item).isValid());
    EXPECT_EQ(model.rowCount(item), 0);
    EXPECT_EQ(model.columnCount(item), 0);
    EXPECT_FALSE(model.hasChildren(item));
    EXPECT_FALSE(model.index(0, 0, item).isValid());
    // One step past each edge: with three rows and two columns, rows -1 and 3 and columns -1 and 2
    // are all rejected.
    for (const auto& [row, column] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
        EXPECT_FALSE(model.index(row, column).isValid()) << row << "," << column;
    }
}

TEST_F(TreeModelTest, UserRoleWritesTheValueOfTheRowWhateverTheColumn) {
    bind(&steps);
    QSignalSpy changed(&model, &TreeModel::dataChanged);
    QSignalSpy modified(&model, &TreeModel::itemModified);

    // Writing 80 over the Delay's 50 changes only the value. It emits one dataChanged covering
    // just that cell with UserRole as its only role, plus one itemModified.
    ASSERT_TRUE(model.setData(model.index(1, 1), "80", Qt::UserRole));
    EXPECT_EQ(steps[1].action, "Delay");
    EXPECT_EQ(steps[1].value, "80");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(1, 1));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(1, 1));
    EXPECT_EQ(changed[0][2].value<QVector<int>>(), QVector<int>{Qt::UserRole});
    EXPECT_EQ(modified.count(), 1);

    // Column 0 names the row; the action stays and the value cell is reported changed.
    ASSERT_TRUE(model.setData(model.index(0, 0), "\"Page Up\"", Qt::UserRole));
    EXPECT_EQ(steps[0].action, "KeyDown");
    EXPECT_EQ(steps[0].value, "\"Page Up\"");
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changed[1][1].toModelIndex(), model.index(0, 1));
    EXPECT_EQ(modified.count(), 2);
}

TEST_F(TreeModelTest, UnchangedOrRejectedWritesEmitNothing) {
    bind(&steps);
    QSignalSpy changed(&model, &TreeModel::dataChanged);
    QSignalSpy modified(&model, &TreeModel::itemModified);

    // 50 equals the stored value, so it is refused as no change. A DisplayRole write, writes on an
    // invalid index and every header write are refused as well.
    EXPECT_FALSE(model.setData(model.index(1, 1), "50", Qt::UserRole));
    EXPECT_FALSE(model.setData(model.index(0, 1), "\"a\"", Qt::DisplayRole));
    EXPECT_FALSE(model.setData(QModelIndex(), "80", Qt::UserRole));
    EXPECT_FALSE(model.setData(QModelIndex(), "2", Qt::EditRole));
    EXPECT_FALSE(model.setHeaderData(0, Qt::Horizontal, "Action", Qt::DisplayRole));
    EXPECT_FALSE(model.setHeaderData(1, Qt::Vertical, "x", Qt::EditRole));
    EXPECT_FALSE(model.setHeaderData(-5, Qt::Horizontal, QVariant(), Qt::UserRole));

    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(steps[0].value, "\"A\"");
    EXPECT_EQ(steps[1].value, "50");
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toString(), "-1");
}

TEST_F(TreeModelTest, ValueTextIsStoredAsGivenAndComparedCaseSensitively) {
    bind(&steps);
    QSignalSpy modified(&model, &TreeModel::itemModified);
    // Each text differs from the one before it, starting from the stored quoted A. Lowercase
    // counts as a change, surrounding spaces are kept and the empty text is accepted, so four
    // writes give four itemModified.
    for (const QString text : {"\"a\"", " 80 ", "abc", ""}) {
        ASSERT_TRUE(model.setData(model.index(0, 1), text, Qt::UserRole)) << text.toStdString();
        EXPECT_EQ(steps[0].value, text);
    }
    EXPECT_EQ(modified.count(), 4);
}

TEST_F(TreeModelTest, EditRoleMarkerIsOneSilentValueForEveryCell) {
    bind(&steps);
    QSignalSpy changed(&model, &TreeModel::dataChanged);
    QSignalSpy modified(&model, &TreeModel::itemModified);

    // A single EditRole write on cell 0,0 sets the marker that every cell reports; it emits no
    // signal and leaves the steps untouched.
    ASSERT_TRUE(model.setData(model.index(0, 0), "3", Qt::EditRole));
    for (int row = 0; row < steps.size(); ++row) {
        for (int column = 0; column < 2; ++column) {
            EXPECT_EQ(model.index(row, column).data(Qt::EditRole).toString(), "3");
        }
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(steps[0].value, "\"A\"");
}

TEST_F(TreeModelTest, FlagsMakeOnlyTheValueCellEditableAndNotSelectable) {
    bind(&steps);
    // Value cells are editable but not selectable, action cells are selectable but not editable,
    // and an invalid index has no flags.
    EXPECT_EQ(model.flags(model.index(0, 1)), Qt::ItemIsEditable | Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

TEST_F(TreeModelTest, RebindingAndRefreshResetViewsAndKeepTheMarker) {
    QSignalSpy resets(&model, &TreeModel::modelReset);
    bind(&steps);
    // Sets the marker to 1 so the rebinds below can show that it is kept.
    ASSERT_TRUE(model.setData(model.index(1, 1), "1", Qt::EditRole));

    MacroStepList recordBuffer;
    bind(&recordBuffer);
    EXPECT_EQ(model.rowCount(), 0);
    // An append made directly on the bound list appears only after the refresh.
    recordBuffer.append(MacroStep{"KeyDown", "\"Esc\""});
    model.refresh();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 1).data(Qt::UserRole).toString(), "\"Esc\"");
    EXPECT_EQ(model.index(0, 1).data(Qt::EditRole).toString(), "1");

    // Binding null returns the model to the unbound state of zero rows and zero columns.
    bind(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);

    bind(&steps);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toString(), "1");
    // Four binds and the one lone refresh give five resets.
    EXPECT_EQ(resets.count(), 5);
}

// The harness itself: a model whose items claim children they cannot hand out must be caught.
class ChildlessParentsModel : public TreeModel {
public:
    // Answers one row for any parent, items included, so every item claims a child.
    int rowCount(const QModelIndex&) const override { return 1; }
    // Ignores the parent: row 0 under any parent is the same top-level item, so a claimed child's
    // index does not lead back to its parent.
    QModelIndex index(int row, int column, const QModelIndex&) const override {
        return row == 0 && column >= 0 && column < columnCount() ? createIndex(row, column)
                                                                 : QModelIndex();
    }
};

TEST(ModelTesterLogTest, ReportsAModelWhoseItemsClaimChildren) {
    MacroStepList one{{"KeyDown", "\"A\""}};
    ChildlessParentsModel broken;
    broken.setStepList(&one);
    ModelTesterLog log(&broken);
    // The refresh comes after the log attaches, so the tester sees the reset and probes the model;
    // at least one failure must be logged.
    broken.refresh();
    EXPECT_FALSE(log.failures().isEmpty());
}

TEST_F(TreeModelTest, AppendingAnnouncesOnlyTheNewRow) {
    MacroStepList buffer{{"KeyDown", "\"A\""}};
    EXPECT_FALSE(model.appendStep({"Delay", "5"}));  // nothing bound: nothing to grow

    bind(&buffer);
    QSignalSpy inserted(&model, &TreeModel::rowsInserted);
    QSignalSpy reset(&model, &TreeModel::modelReset);
    // Each append emits rowsInserted for a single row at the end and no reset.
    ASSERT_TRUE(model.appendStep({"Delay", "120"}));
    ASSERT_TRUE(model.appendStep({"KeyUp", "\"A\""}));

    ASSERT_EQ(inserted.count(), 2);
    // rowsInserted carries parent, first and last. The first append goes in at row 1 of a one-step
    // list, and the second ends at row 2.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 2);
    EXPECT_EQ(reset.count(), 0);
    // The appended steps land in the bound buffer itself.
    EXPECT_EQ(buffer, (MacroStepList{{"KeyDown", "\"A\""}, {"Delay", "120"}, {"KeyUp", "\"A\""}}));
    EXPECT_EQ(model.index(2, 1).data(Qt::UserRole).toString(), "\"A\"");
}

}  // namespace
