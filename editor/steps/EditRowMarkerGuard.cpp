#include "EditRowMarkerGuard.h"

#include <QAbstractItemModel>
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

EditRowMarkerGuard::~EditRowMarkerGuard() {
    if (model == nullptr) {
        return;
    }
    // The marker is one value for the whole model, readable and writable through any cell.
    const QModelIndex anyCell = model->index(0, 0);
    // A commit has cleared it already, or another edit marked a different row meanwhile.
    if (!anyCell.isValid() ||
        model->data(anyCell, Qt::EditRole).toString() != QString::number(row)) {
        return;
    }
    model->setData(anyCell, QStringLiteral("-1"), Qt::EditRole);
    if (view != nullptr) {
        view->update();
    }
}
