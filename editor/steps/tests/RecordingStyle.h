// A Fusion style that remembers what it was asked to draw: push-button labels, item texts and
// focus rectangles, with the painter state at the time, then draws them as Fusion would.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QProxyStyle>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class RecordingStyle : public QProxyStyle {
public:
    struct ButtonLabel {
        QRect rect;
        QSize iconSize;
        QIcon icon;
        QString text;
        QStyle::State state;
    };
    struct ItemText {
        QRect rect;
        int alignment;
        bool enabled;
        QString text;
        QPalette::ColorRole textRole;
        QColor pen;
        QFont font;
    };

    RecordingStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawItemText(QPainter* painter, const QRect& rect, int alignment, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;

    void clear();
    // The item texts that put something on screen; a push-button label asks for its empty text.
    QVector<ItemText> visibleTexts() const;

    // Drawing is const in QStyle; the records are what this style is for.
    mutable QVector<ButtonLabel> buttonLabels;
    mutable QVector<ItemText> itemTexts;
    mutable int focusRects = 0;
};
