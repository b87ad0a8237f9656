/*
 * Exposes the bound MacroStepList to views as a flat table of one row per step, with the action in
 * column 0 and the value in column 1. Step text is served and written only under Qt::UserRole,
 * while Qt::EditRole reads and writes editRow, a single string shared by every index. appendStep
 * brackets its append with begin/endInsertRows, and any other change to the list's length needs
 * refresh() to reset the views.
 */
#include "TreeModel.h"

namespace {

// The value is the last column (kColumnCount - 1), which flags() and setData() rely on when they
// pick the editable cell and the changed range.
constexpr int kColumnCount = 2;
constexpr int kActionColumn = 0;

}  // namespace

TreeModel::TreeModel(QObject* parent) : QAbstractItemModel(parent) {}

// With no list bound, rowCount() is 0, so every row fails this check and no valid index can be
// made.
QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Flat: items have no children, so an index below an item does not exist.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return QModelIndex();
    }
    return createIndex(row, column);
}

// Every item sits directly under the invisible root, so any index's parent is the root.
QModelIndex TreeModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || stepList == nullptr) {
        return 0;
    }
    return stepList->size();
}

// An unbound model reports no columns, matching its zero rows.
int TreeModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || stepList == nullptr) {
        return 0;
    }
    return kColumnCount;
}

// Under EditRole every valid index returns the same editRow, whatever its row or column; the edit
// tests read it from (0, 0).
QVariant TreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || stepList == nullptr || stepList->isEmpty()) {
        return QVariant();
    }
    switch (role) {
        case Qt::TextAlignmentRole:
            return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::EditRole:
            return editRow;
        case Qt::UserRole: {
            // Out-of-range rows or columns give an empty variant instead of reading past the
            // list's end.
            if (index.row() >= stepList->size() || index.column() >= kColumnCount) {
                return QVariant();
            }
            const MacroStep& step = stepList->at(index.row());
            return index.column() == kActionColumn ? step.action : step.value;
        }
        default:
            return QVariant();
    }
}

// The value is written whichever column the index names. An unchanged value returns false with no
// signals, so committing "50" over "50" emits neither dataChanged nor itemModified.
bool TreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || stepList == nullptr || index.row() >= stepList->size()) {
        return false;
    }
    switch (role) {
        case Qt::UserRole: {
            const QString newValue = value.toString();
            MacroStep& step = (*stepList)[index.row()];
            if (newValue == step.value) {
                return false;
            }
            step.value = newValue;
            // The value lives in column 1 whichever column was addressed, so the range always
            // reaches the value cell.
            emit dataChanged(index, index.siblingAtColumn(kColumnCount - 1), {Qt::UserRole});
            emit itemModified();
            return true;
        }
        // The row text is stored as given, with no range check; the initial "-1" stands for no
        // marked row.
        case Qt::EditRole:
            // Read by the delegate at its next paint; views need no notification.
            editRow = value.toString();
            return true;
        default:
            return false;
    }
}

// Header data is refused in every orientation and role.
bool TreeModel::setHeaderData(int, Qt::Orientation, const QVariant&, int) {
    return false;
}

// Only the value column is editable; the action column keeps the base flags, so a double-click
// there opens no editor.
Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (index.column() == kColumnCount - 1) {
        return Qt::ItemIsEditable | Qt::ItemIsEnabled;
    }
    return QAbstractItemModel::flags(index);
}

void TreeModel::setStepList(MacroStepList* steps) {
    stepList = steps;
}

// This is an empty reset because the list has already changed by the time it is called; views then
// drop every index and query the model again.
void TreeModel::refresh() {
    beginResetModel();
    endResetModel();
}

// The new row equals the old size, so appending to three steps announces row 3 alone.
bool TreeModel::appendStep(const MacroStep& step) {
    if (stepList == nullptr) {
        return false;
    }
    const int row = stepList->size();
    // The append has to sit between begin and end so that views prepare against the old row count.
    beginInsertRows(QModelIndex(), row, row);
    stepList->append(step);
    endInsertRows();
    return true;
}
