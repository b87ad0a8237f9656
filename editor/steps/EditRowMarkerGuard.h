// Lives as a child of an open value editor. When the editor goes away without a commit
// (Escape, the view closing it), it clears the model's edit-row marker, which would otherwise
// keep that row's value text hidden until some later commit.
#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemModel;
class QModelIndex;
class QWidget;

class EditRowMarkerGuard : public QObject {
    Q_OBJECT

public:
    // Does nothing unless editor has none yet: an editor is filled again on every data change.
    static void attach(QWidget* editor, const QModelIndex& index);

    ~EditRowMarkerGuard() override;

private:
    EditRowMarkerGuard(QWidget* editor, const QModelIndex& index);

    int row;  // the edited row; a model reset while editing leaves no valid index to keep
    QPointer<QAbstractItemModel> model;
    QPointer<QWidget> view;  // the widget the editor sits on, repainted once the marker is gone
};
