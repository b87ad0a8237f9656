// Paints every cell of the step view (an icon for the action, a text for the value) and runs
// the in-place editing of a step's value through the model's edit-row marker.
#pragma once

#include <QStyledItemDelegate>

class TreeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TreeDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void paintActionIcon(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
    void paintValueText(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;
    QString valueText(const QString& action, const QString& value) const;
};
