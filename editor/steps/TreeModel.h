// Item model of the step view: one bound list of macro steps as a flat table, action in
// column 0 and value in column 1. Data is published only in Qt::UserRole (TreeDelegate paints
// everything); Qt::EditRole carries the edit-row marker, the row whose value cell an open
// editor covers.
#pragma once

#include <QAbstractItemModel>
#include <QString>

#include "MacroStep.h"

class TreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TreeModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Binds the list to show, or none with nullptr. The model does not own it; whoever binds a
    // list or changes its length calls refresh() afterwards.
    void setStepList(MacroStepList* steps);
    // Makes attached views forget every index and read everything again.
    void refresh();
    // Appends step to the bound list and announces just the new row, so attached views keep
    // their indexes, selection and open editors; false when no list is bound. Recording
    // grows the list by one step at a time, where a reset would cost every view a full
    // relayout per step.
    bool appendStep(const MacroStep& step);

signals:
    // A step's value was changed through setData; the owner saves the macro.
    void itemModified();

private:
    MacroStepList* stepList = nullptr;
    QString editRow = QStringLiteral("-1");
};
