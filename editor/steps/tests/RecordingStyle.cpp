/*
 * Wraps Fusion in a proxy that records each push-button label and each item text, counts focus
 * rectangles, and then forwards every call, so drawing still reaches the painter. Records build up
 * across paints until clear() is called, which is why tests clear before each painting they
 * inspect.
 */
#include "RecordingStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>

// Fusion is created by name, so records and pixels do not depend on the platform's default style.
RecordingStyle::RecordingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void RecordingStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    if (element == CE_PushButtonLabel) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            // Only options that cast to QStyleOptionButton are recorded; any other option is just
            // drawn.
            buttonLabels.append(
                {button->rect, button->iconSize, button->icon, button->text, button->state});
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void RecordingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameFocusRect) {
        ++focusRects;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void RecordingStyle::drawItemText(QPainter* painter, const QRect& rect, int alignment,
                                  const QPalette& palette, bool enabled, const QString& text,
                                  QPalette::ColorRole textRole) const {
    // The pen colour and font come from the painter because drawItemText is handed only a palette
    // and a role, and the delegate's look lives in the painter's state.
    itemTexts.append(
        {rect, alignment, enabled, text, textRole, painter->pen().color(), painter->font()});
    QProxyStyle::drawItemText(painter, rect, alignment, palette, enabled, text, textRole);
}

void RecordingStyle::clear() {
    buttonLabels.clear();
    itemTexts.clear();
    focusRects = 0;
}

// Keeps the records whose text is not empty. A push-button label drawn as an icon alone asks for
// an empty text, and this leaves it out.
QVector<RecordingStyle::ItemText> RecordingStyle::visibleTexts() const {
    QVector<ItemText> visible;
    for (const ItemText& text : itemTexts) {
        if (!text.text.isEmpty()) {
            visible.append(text);
        }
    }
    return visible;
}
