/*
 * Paints the two-column step list and edits its value cell in place. The action column shows an
 * icon chosen by the step's action. The value column shows text derived from the action and value
 * stored under Qt::UserRole. An edit marker is a row number kept under Qt::EditRole as one value
 * for the whole model. editorEvent sets it on a double-click, and while it names a row that row's
 * value text is not painted beneath the open editor. setModelData resets it to -1, and
 * EditRowMarkerGuard resets it when an edit ends without a commit.
 */
#include "TreeDelegate.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

#include "EditRowMarkerGuard.h"

namespace {

// Column 0 holds the action, column 1 the value.
constexpr int kActionColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kIconSize = 16;
// The icon's distance in pixels from the cell's top-left corner.
constexpr int kIconOffset = 5;
constexpr int kTextPixelSize = 14;

// Any action other than KeyDown, KeyUp or Delay, including an empty one, gets the mouse icon.
QString iconPath(const QString& action) {
    if (action == QLatin1String("KeyDown")) {
        return QStringLiteral(":/image/key_down");
    }
    if (action == QLatin1String("KeyUp")) {
        return QStringLiteral(":/image/key_up");
    }
    if (action == QLatin1String("Delay")) {
        return QStringLiteral(":/image/delay");
    }
    return QStringLiteral(":/image/mouse");
}

// The marker names the row whose value cell is covered by an open editor.
bool isMarkedRow(const QModelIndex& index) {
    // A text that is not a number, such as an empty one, marks no row, and the reset value -1
    // never matches a row.
    bool isNumber = false;
    const int markedRow = index.data(Qt::EditRole).toInt(&isNumber);
    return isNumber && markedRow == index.row();
}

}  // namespace

TreeDelegate::TreeDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem background(option);
    // Clearing the focus state keeps the base painting from drawing a focus frame over the cell.
    background.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, background, index);

    // The save and restore keep the font and pen set below from reaching later cells.
    painter->save();
    if (index.column() == kActionColumn) {
        paintActionIcon(painter, option, index);
    } else if (index.column() == kValueColumn) {
        paintValueText(painter, option, index);
    }
    painter->restore();
}

void TreeDelegate::paintActionIcon(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // The action is read from Qt::UserRole, where the step's raw text is kept.
    const QPixmap pixmap(iconPath(index.data(Qt::UserRole).toString()));
    QStyleOptionButton button;
    button.icon = QIcon(pixmap);
    button.state |= QStyle::State_Enabled;
    button.iconSize = QSize(kIconSize, kIconSize);
    button.text = QString();
    // A 16 x 16 square placed 5 pixels in from the cell's left and top edges.
    button.rect = QRect(option.rect.left() + kIconOffset, option.rect.top() + kIconOffset,
                        kIconSize, kIconSize);
    // The label element with an empty text draws only the icon, with no button frame.
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &button, painter, nullptr);
}

void TreeDelegate::paintValueText(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The editor covers this cell, so drawing the text would show it through or around the editor.
    if (isMarkedRow(index)) {
        return;
    }
    const QAbstractItemModel* model = index.model();
    // Both columns are read by row, so the text is the same whichever cell's index arrived.
    const QString action =
        model->index(index.row(), kActionColumn, QModelIndex()).data(Qt::UserRole).toString();
    const QString value =
        model->index(index.row(), kValueColumn, QModelIndex()).data(Qt::UserRole).toString();

    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(kTextPixelSize);
    painter->setFont(font);
    painter->setPen(QColor(141, 141, 141, 255));
    // No palette role, so the pen set above gives the colour.
    QApplication::style()->drawItemText(painter, option.rect, Qt::AlignLeft | Qt::AlignVCenter,
                                        QApplication::palette(), true, valueText(action, value),
                                        QPalette::NoRole);
}

// Key steps show their quoted name as stored, a delay of 250 shows as 250ms, mouse steps show a
// translated caption, and an unknown action shows nothing.
QString TreeDelegate::valueText(const QString& action, const QString& value) const {
    if (action == QLatin1String("KeyDown") || action == QLatin1String("KeyUp")) {
        return value;
    }
    if (action == QLatin1String("Delay")) {
        return value + QStringLiteral("ms");
    }
    if (action == QLatin1String("LeftDown")) {
        return tr("LeftButtonDown");
    }
    if (action == QLatin1String("LeftUp")) {
        return tr("LeftButtonUp");
    }
    if (action == QLatin1String("RightDown")) {
        return tr("RightButtonDown");
    }
    if (action == QLatin1String("RightUp")) {
        return tr("RightButtonUp");
    }
    return QString();
}

void TreeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* lineEdit = qobject_cast<QLineEdit*>(editor);
    if (index.column() != kValueColumn || lineEdit == nullptr) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The editor gets the raw value, for example 250 rather than the 250ms that is painted.
    lineEdit->setText(index.data(Qt::UserRole).toString());
    // The guard clears the marker if this editor closes without reaching setModelData.
    EditRowMarkerGuard::attach(editor, index);
}

// Non-value cells and non-line-edit editors keep the base behaviour.
void TreeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    auto* lineEdit = qobject_cast<QLineEdit*>(editor);
    if (index.column() != kValueColumn || lineEdit == nullptr) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // An unchanged text is ignored by the model, so nothing is saved for it.
    model->setData(index, lineEdit->text(), Qt::UserRole);
    // Resetting the marker to -1 lets the row's value text be painted again.
    model->setData(index, QStringLiteral("-1"), Qt::EditRole);
}

void TreeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    // The editor fills the whole cell, which is why the value text beneath it is hidden.
    editor->setGeometry(option.rect);
}

// On a left double-click over an editable cell, stores that row's number as the marker, so row 3
// is stored as the text 3. This happens before the base class handles the event.
bool TreeDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only a cell that gets an editor is marked: marking an action cell would hide its row's
    // value text with no editor over it.
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        (model->flags(index) & Qt::ItemIsEditable)) {
        model->setData(index, QString::number(index.row()), Qt::EditRole);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
