// Draws the editor's PNG artwork: flat shapes in the window's palette, one file per image.
// Usage: keyloom_artwork <output folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// The palette that every image draws with.
const QColor kGrey(141, 141, 141);
const QColor kBorder(60, 64, 73);
const QColor kBlue(0, 126, 255);
const QColor kWhite(255, 255, 255);
const QColor kPanel(23, 27, 35);

// The three states each button and close image is drawn in.
enum class Look { Normal, Hover, Pressed };

using Drawing = std::function<void(QPainter&)>;

// Paints one width x height image on a fully transparent ARGB canvas with antialiasing, then
// writes it as name.png in folder. A failed write is reported on standard error and returns false
// rather than stopping, so main still attempts the remaining images.
bool save(const QString& folder, const char* name, int width, int height, const Drawing& draw) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter must be ended before the image is saved, so all drawing has reached the pixels.
    painter.end();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A 56 x 26 button: outlined when idle, blue outline on hover, filled blue when pressed.
void buttonFrame(QPainter& painter, Look look) {
    // The half-pixel offset puts the 1-pixel pen on pixel centres, so the outline stays sharp, and
    // 0.5 + 55 keeps it inside the 56-pixel width.
    const QRectF frame(0.5, 0.5, 55, 25);
    painter.setPen(QPen(look == Look::Normal ? kBorder : kBlue, 1));
    painter.setBrush(look == Look::Pressed ? kBlue : kPanel);
    painter.drawRoundedRect(frame, 3, 3);
}

// Grey when idle; white on both hover and pressed, where it stands on the blue outline or fill.
QColor symbolColour(Look look) {
    return look == Look::Normal ? kGrey : kWhite;
}

// A plus sign centred on (28, 13), the middle of the 56 x 26 button, 12 pixels wide and high.
void addSymbol(QPainter& painter, Look look) {
    painter.setPen(QPen(symbolColour(look), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(22, 13), QPointF(34, 13));
    painter.drawLine(QPointF(28, 7), QPointF(28, 19));
}

void deleteSymbol(QPainter& painter, Look look) {
    // A waste bin: lid, handle and body.
    painter.setPen(QPen(symbolColour(look), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(22, 8), QPointF(34, 8));
    painter.drawLine(QPointF(26, 6), QPointF(30, 6));
    painter.drawRoundedRect(QRectF(23.5, 9.5, 9, 10), 1.5, 1.5);
    painter.drawLine(QPointF(26.5, 12), QPointF(26.5, 17));
    painter.drawLine(QPointF(29.5, 12), QPointF(29.5, 17));
}

// Three filled dots at x 22, 28 and 34, so the middle one sits on the button's centre line.
void moreSymbol(QPainter& painter, Look look) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(symbolColour(look));
    for (int dot = 0; dot < 3; ++dot) {
        painter.drawEllipse(QPointF(22 + dot * 6, 13), 1.8, 1.8);
    }
}

// Unlike the buttons, pressed turns the cross blue rather than white, since no filled frame sits
// behind it.
void closeSymbol(QPainter& painter, Look look) {
    const QColor colour = look == Look::Normal ? kGrey : look == Look::Hover ? kWhite : kBlue;
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The two diagonals span (1.5, 1.5) to (9.5, 9.5), inside the 11 x 11 image.
    painter.drawLine(QPointF(1.5, 1.5), QPointF(9.5, 9.5));
    painter.drawLine(QPointF(9.5, 1.5), QPointF(1.5, 9.5));
}

// A ring of radius 7 centred in the 20 x 20 image; checked turns it blue and adds a filled dot of
// radius 3.5.
void radioMark(QPainter& painter, bool checked) {
    painter.setPen(QPen(checked ? kBlue : kGrey, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(10, 10), 7, 7);
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBlue);
        painter.drawEllipse(QPointF(10, 10), 3.5, 3.5);
    }
}

// A downward chevron: from (6, 8) down to the point (10, 12) and back up to (14, 8).
void dropArrow(QPainter& painter, const QColor& colour) {
    painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    chevron.moveTo(6, 8);
    chevron.lineTo(10, 12);
    chevron.lineTo(14, 8);
    painter.drawPath(chevron);
}

// A key cap with an arrow showing the key going down or coming up.
void keyIcon(QPainter& painter, bool down) {
    painter.setPen(QPen(kGrey, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
    painter.setPen(QPen(down ? kBlue : kWhite, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Down runs the shaft from y 5 to a tip at y 11 with barbs back up to y 8, so the arrow points
    // down; up mirrors it, with its tip at y 5 and barbs at y 8.
    const qreal tip = down ? 11 : 5;
    const qreal tail = down ? 5 : 11;
    const qreal barb = down ? -3 : 3;
    painter.drawLine(QPointF(8, tail), QPointF(8, tip));
    painter.drawLine(QPointF(8, tip), QPointF(5, tip + barb));
    painter.drawLine(QPointF(8, tip), QPointF(11, tip + barb));
}

// A grey dial centred in the 16 x 16 image with two blue hands from its centre.
void delayIcon(QPainter& painter) {
    painter.setPen(QPen(kGrey, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    painter.setPen(QPen(kBlue, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 8), QPointF(8, 4));
    painter.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

// A rounded body whose line at y 6.5 divides off the buttons, with a short blue mark between them.
void mouseIcon(QPainter& painter) {
    painter.setPen(QPen(kGrey, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(3.5, 1.5, 9, 13), 4.5, 4.5);
    painter.drawLine(QPointF(3.5, 6.5), QPointF(12.5, 6.5));
    painter.setPen(QPen(kBlue, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 3), QPointF(8, 5));
}

}  // namespace

// Writes every image into the folder named by the single argument.
int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    // Exit codes: 2 for a wrong argument count, 1 when any image failed to write, 0 when all were
    // written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: keyloom_artwork <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Combined with &= so one failure is remembered while the remaining images are still drawn.
    bool ok = true;

    struct Button {
        const char* stem;
        void (*symbol)(QPainter&, Look);
    };
    // Every button is drawn in every look, giving nine files such as delete_hover.png.
    const Button buttons[] = {{"add", addSymbol}, {"delete", deleteSymbol}, {"more", moreSymbol}};
    const struct {
        const char* suffix;
        Look look;
    } looks[] = {{"_normal", Look::Normal}, {"_hover", Look::Hover}, {"_pressed", Look::Pressed}};

    for (const Button& button : buttons) {
        for (const auto& look : looks) {
            const QByteArray name = QByteArray(button.stem) + look.suffix;
            // The lambda captures by reference; this holds because save calls it before returning.
            ok &= save(folder, name.constData(), 56, 26, [&](QPainter& painter) {
                buttonFrame(painter, look.look);
                button.symbol(painter, look.look);
            });
        }
    }
    // Three close images, 11 x 11, named close_normal, close_hover and close_pressed.
    for (const auto& look : looks) {
        const QByteArray name = QByteArray("close") + look.suffix;
        ok &= save(folder, name.constData(), 11, 11,
                   [&](QPainter& painter) { closeSymbol(painter, look.look); });
    }
    // Single-image artwork: radio marks and drop arrows at 20 x 20, step icons at 16 x 16.
    ok &= save(folder, "check", 20, 20, [](QPainter& painter) { radioMark(painter, true); });
    ok &= save(folder, "uncheck", 20, 20, [](QPainter& painter) { radioMark(painter, false); });
    ok &= save(folder, "arrow", 20, 20, [](QPainter& painter) { dropArrow(painter, kGrey); });
    ok &=
        save(folder, "arrow_hover", 20, 20, [](QPainter& painter) { dropArrow(painter, kWhite); });
    ok &= save(folder, "key_down", 16, 16, [](QPainter& painter) { keyIcon(painter, true); });
    ok &= save(folder, "key_up", 16, 16, [](QPainter& painter) { keyIcon(painter, false); });
    ok &= save(folder, "delay", 16, 16, delayIcon);
    ok &= save(folder, "mouse", 16, 16, mouseIcon);
    return ok ? 0 : 1;
}
