#include "EditRowMarkerGuard.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QWidget>

void EditRowMarkerGuard::attach(QWidget* editor, const QModelIndex& index) {
    if (editor->findChild<EditRowMarkerGuard*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        new EditRowMarkerGuard(editor, index);
    }
}

EditRowMarkerGuard::EditRowMarkerGuard(QWidget* editor, const QModelIndex& index)
    : QObject(editor),
      row(index.row()),
      model(const_cast<QAbstractItemModel*>(index.model())),
      view(editor->parentWidget()) {}

namespace {

// The marker is one value for the whole model, readable and writable through any cell only.
// Clears it unless a commit has cleared it already or another edit marked a different row.
void clearMarker(QAbstractItemModel& model, int row, QWidget* view) {
    const QModelIndex anyCell = model.index(0, 0);
    if (!anyCell.isValid() ||
        model.data(anyCell, Qt::EditRole).toString() != QString::number(row)) {
        return;
    }
    model.setData(anyCell, QStringLiteral("-1"), Qt::EditRole);
    if (view != nullptr) {
        view->update();
    }
}

// Waits, as a child of the model, until the model has a cell again and clears the marker
// then, before any view paints a row with it.
class DeferredMarkerReset : public QObject {
public:
    DeferredMarkerReset(QAbstractItemModel& model, int row, QWidget* view)
        : QObject(&model), row(row), view(view) {
        connect(&model, &QAbstractItemModel::modelReset, this, &DeferredMarkerReset::tryNow);
        connect(&model, &QAbstractItemModel::rowsInserted, this, &DeferredMarkerReset::tryNow);
    }

private:
    void tryNow() {
        auto* model = static_cast<QAbstractItemModel*>(parent());
        if (!model->index(0, 0).isValid()) {
            return;
        }
        clearMarker(*model, row, view);
        deleteLater();
        disconnect(model, nullptr, this, nullptr);
    }

    int row;
    QPointer<QWidget> view;
};

}  // namespace

EditRowMarkerGuard::~EditRowMarkerGuard() {
    if (model == nullptr) {
        return;
    }
    // An editor closed because an empty list was bound leaves no cell to reach the marker by.
    if (!model->index(0, 0).isValid()) {
        new DeferredMarkerReset(*model, row, view);
        return;
    }
    clearMarker(*model, row, view);
}
