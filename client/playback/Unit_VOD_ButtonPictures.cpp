/*
 * Paints the playback buttons' symbols in code at whatever size is asked for. A table built on
 * first use maps each picture name to a drawing function that works in fractions of its rectangle.
 * Draw looks up a name and prepares the painter, Icon combines the plain and highlighted results
 * into button states, and Apply puts the icon on a tool button. Glyph is a second way in: it maps
 * a number to one of the same drawings in a fixed colour.
 */
#include "client/playback/Unit_VOD_ButtonPictures.h"

#include "client/playback/Unit_VOD_Layout.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <functional>
#include <map>

namespace Client {
namespace {

const QColor kNormal(200, 204, 210);
const QColor kSelected(72, 191, 223);
// The last value is the alpha, 90 of 255, so the button's own background shows through the
// highlight.
const QColor kSelectedBack(31, 111, 139, 90);

// Draws one picture into r (a square-ish area) with pen and brush colour c.
using Drawing = std::function<void(QPainter&, const QRectF& r, const QColor& c)>;

// Maps fractions to a point: in an area 24 wide starting at x 4, 0.5 gives 16. Values outside 0 to
// 1 are allowed, and some drawings use them to shift a shape.
QPointF At(const QRectF& r, double x, double y) { return {r.left() + x * r.width(), r.top() + y * r.height()}; }

// Fills with the brush already set on the painter, so the caller chooses the colour. The left form
// mirrors the right one about x 0.5.
void Triangle(QPainter& p, const QRectF& r, bool right) {
    QPolygonF shape;
    if (right)
        shape << At(r, 0.3, 0.2) << At(r, 0.8, 0.5) << At(r, 0.3, 0.8);
    else
        shape << At(r, 0.7, 0.2) << At(r, 0.2, 0.5) << At(r, 0.7, 0.8);
    p.drawPolygon(shape);
}

// A positive sign draws a plus in the lens, a negative one a minus, and zero leaves it empty. The
// painter is left with an outline pen and no brush, so a filled shape drawn afterwards must set
// its own.
void Magnifier(QPainter& p, const QRectF& r, const QColor& c, int sign) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, r.width() / 10));
    const QRectF lens(At(r, 0.15, 0.15), At(r, 0.65, 0.65));
    p.drawEllipse(lens);
    p.drawLine(At(r, 0.6, 0.6), At(r, 0.85, 0.85));
    if (sign == 0) return;
    p.setPen(QPen(c, r.width() / 14));
    p.drawLine(At(r, 0.28, 0.4), At(r, 0.52, 0.4));
    // The horizontal stroke above serves both signs; this second stroke turns the minus into a
    // plus.
    if (sign > 0) p.drawLine(At(r, 0.4, 0.28), At(r, 0.4, 0.52));
}

void Camera(QPainter& p, const QRectF& r, const QColor& c) {
    p.drawRoundedRect(QRectF(At(r, 0.12, 0.32), At(r, 0.88, 0.8)), r.width() / 12, r.width() / 12);
    p.drawRect(QRectF(At(r, 0.36, 0.22), At(r, 0.62, 0.34)));
    p.setBrush(Qt::NoBrush);
    // The lens is a ring in a fixed dark colour, because in colour c it would vanish against the
    // body already filled with c.
    p.setPen(QPen(QColor(40, 44, 48), r.width() / 14));
    p.drawEllipse(QRectF(At(r, 0.36, 0.4), At(r, 0.64, 0.7)));
    // Puts back the state a drawing starts with, no pen and brush c.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

void Speaker(QPainter& p, const QRectF& r, const QColor& c, bool on) {
    QPolygonF cone;
    cone << At(r, 0.15, 0.38) << At(r, 0.32, 0.38) << At(r, 0.52, 0.2) << At(r, 0.52, 0.8) << At(r, 0.32, 0.62)
         << At(r, 0.15, 0.62);
    p.drawPolygon(cone);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, r.width() / 14));
    if (on) {
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so this runs from -50
        // to +50 degrees and opens away from the cone. The second arc has a larger box and lies
        // further out.
        p.drawArc(QRectF(At(r, 0.4, 0.3), At(r, 0.72, 0.7)), -50 * 16, 100 * 16);
        p.drawArc(QRectF(At(r, 0.4, 0.16), At(r, 0.9, 0.84)), -50 * 16, 100 * 16);
    } else {
        // With the sound off, a cross takes the place of the waves.
        p.drawLine(At(r, 0.62, 0.38), At(r, 0.84, 0.62));
        p.drawLine(At(r, 0.84, 0.38), At(r, 0.62, 0.62));
    }
}

void Printer(QPainter& p, const QRectF& r, const QColor& c, bool gear) {
    p.drawRect(QRectF(At(r, 0.3, 0.14), At(r, 0.7, 0.36)));
    p.drawRoundedRect(QRectF(At(r, 0.12, 0.38), At(r, 0.88, 0.7)), 2, 2);
    // The lower sheet has a fixed light colour, to stand out from the body it overlaps.
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(At(r, 0.3, 0.6), At(r, 0.7, 0.88)));
    p.setBrush(c);
    if (!gear) return;
    // The print set-up variant differs only by this orange disc over the lower right corner.
    p.setBrush(QColor(234, 157, 1));
    p.drawEllipse(QRectF(At(r, 0.66, 0.62), At(r, 0.96, 0.92)));
    p.setBrush(c);
}

// The panes of a layout, as the layout places them, in miniature.
Drawing Screens(int count) {
    // The count is captured by value because the returned function stays in the table long after
    // this call has ended.
    return [count](QPainter& p, const QRectF& r, const QColor& c) {
        const QRectF box(At(r, 0.1, 0.18), At(r, 0.9, 0.82));
        // The panes are laid out for a nominal 60 by 48 area and then scaled to the box.
        const int w = 60, h = 48;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 1));
        // The box size is a floating-point factor and is multiplied first, so no fraction is lost
        // to whole-number division: a pane with Left 20 starts exactly a third of the way across.
        for (const TPaneRect& pane : TVODLayout::Rects(count, w, h))
            p.drawRect(QRectF(box.left() + box.width() * pane.Left / w, box.top() + box.height() * pane.Top / h,
                              box.width() * pane.Width / w, box.height() * pane.Height / h));
    };
}

// The table is filled once, on the first call, and only read afterwards. Each drawing is entered
// with no pen and with the brush set to c; one that needs lines or text must set a pen, and one
// that needs an outline must clear the brush.
const std::map<QString, Drawing>& Drawings() {
    static const std::map<QString, Drawing> drawings = [] {
        std::map<QString, Drawing> d;
        d["RePlay_Play"] = [](QPainter& p, const QRectF& r, const QColor&) { Triangle(p, r, true); };
        d["RePlay_Pause"] = [](QPainter& p, const QRectF& r, const QColor&) {
            p.drawRect(QRectF(At(r, 0.28, 0.22), At(r, 0.44, 0.78)));
            p.drawRect(QRectF(At(r, 0.56, 0.22), At(r, 0.72, 0.78)));
        };
        d["RePlay_Stop"] = [](QPainter& p, const QRectF& r, const QColor&) {
            p.drawRect(QRectF(At(r, 0.26, 0.26), At(r, 0.74, 0.74)));
        };
        d["RePlay_PlaySpeed"] = [](QPainter& p, const QRectF& r, const QColor&) {
            // Moving the rectangle while keeping its size shifts the whole triangle: -0.1 puts its
            // base at 0.3 - 0.1 = 0.2, and 0.25 below puts the second one at 0.55.
            Triangle(p, QRectF(At(r, -0.1, 0), r.size()), true);
            Triangle(p, QRectF(At(r, 0.25, 0), r.size()), true);
        };
        d["RePlay_OneByOne"] = [](QPainter& p, const QRectF& r, const QColor&) {
            p.drawRect(QRectF(At(r, 0.2, 0.24), At(r, 0.32, 0.76)));
            // The shift of 0.12 starts the triangle at 0.42, clear of the bar that ends at 0.32.
            Triangle(p, QRectF(At(r, 0.12, 0), r.size()), true);
        };
        d["RePlay_Zoom"] = [](QPainter& p, const QRectF& r, const QColor& c) { Magnifier(p, r, c, 1); };
        d["RePlay_Sound"] = [](QPainter& p, const QRectF& r, const QColor& c) { Speaker(p, r, c, false); };
        d["RePlay_Sound_On"] = [](QPainter& p, const QRectF& r, const QColor& c) { Speaker(p, r, c, true); };
        d["RePlay_QuickPicture"] = [](QPainter& p, const QRectF& r, const QColor& c) { Camera(p, r, c); };
        d["RePlay_QuickPictureList"] = [](QPainter& p, const QRectF& r, const QColor&) {
            // Three frames, each 0.22 wide and starting 0.3 apart, leave gaps of 0.08.
            for (double x : {0.1, 0.4, 0.7}) p.drawRect(QRectF(At(r, x, 0.3), At(r, x + 0.22, 0.7)));
        };
        d["RealPlay_FullScreen"] = [](QPainter& p, const QRectF& r, const QColor& c) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c, r.width() / 12));
            // Each entry is a corner and the direction inwards from it: 0.18, 0.22 with 1, 1 draws
            // one stroke right to 0.38 and one down to 0.42.
            for (auto [x, y, dx, dy] :
                 {std::tuple{0.18, 0.22, 1, 1}, {0.82, 0.22, -1, 1}, {0.18, 0.78, 1, -1}, {0.82, 0.78, -1, -1}}) {
                p.drawLine(At(r, x, y), At(r, x + dx * 0.2, y));
                p.drawLine(At(r, x, y), At(r, x, y + dy * 0.2));
            }
        };
        // Each supported layout gets its own name, made from its pane count, so a new value in
        // kLayouts gains a picture without further code here.
        for (int count : TVODLayout::kLayouts) d[QString("RealPlay_Screen%1").arg(count)] = Screens(count);
        d["RePlay_Search"] = [](QPainter& p, const QRectF& r, const QColor& c) {
            // This drawing receives the whole button rather than a square, so the lens is sized
            // from the height: 36 high gives a 24 by 24 lens, 8 from the left. The height must be
            // more than 12 for the lens to have a size.
            Magnifier(p, QRectF(r.left() + 8, r.top() + 6, r.height() - 12, r.height() - 12), c, 0);
            p.setPen(c);
            QFont font = p.font();
            font.setPixelSize(int(r.height() * 0.4));
            font.setBold(true);
            p.setFont(font);
            p.drawText(r, Qt::AlignCenter, QString::fromUtf8("搜  索"));
        };
        d["RePlay_11"] = [](QPainter& p, const QRectF& r, const QColor&) {  // video: a film frame
            p.drawRect(QRectF(At(r, 0.15, 0.25), At(r, 0.85, 0.75)));
            p.setBrush(QColor(40, 44, 48));
            // The last hole starts at 0.76 and ends at 0.84, just inside the frame edge at 0.85; a
            // regular step to 0.8 would stick out.
            for (double x : {0.2, 0.4, 0.6, 0.76}) {
                p.drawRect(QRectF(At(r, x, 0.3), At(r, x + 0.08, 0.38)));
                p.drawRect(QRectF(At(r, x, 0.62), At(r, x + 0.08, 0.7)));
            }
        };
        d["RePlay_12"] = [](QPainter& p, const QRectF& r, const QColor&) {  // pictures: a landscape
            p.drawRect(QRectF(At(r, 0.15, 0.25), At(r, 0.85, 0.75)));
            // The hill is cut out in a dark colour, as the frame behind it is already filled with
            // c.
            p.setBrush(QColor(40, 44, 48));
            QPolygonF hill;
            hill << At(r, 0.2, 0.7) << At(r, 0.42, 0.42) << At(r, 0.58, 0.6) << At(r, 0.68, 0.5) << At(r, 0.8, 0.7);
            p.drawPolygon(hill);
        };
        d["RePlay_31"] = [](QPainter& p, const QRectF& r, const QColor& c) {  // the time axis
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c, 1.5));
            p.drawLine(At(r, 0.1, 0.65), At(r, 0.9, 0.65));
            // Ticks fall at 0.1, 0.3, 0.5, 0.7 and 0.9, the ends of the line included. The limit
            // of 0.95 leaves room for rounding in the repeated addition, so the fifth tick is not
            // lost.
            for (double x = 0.1; x < 0.95; x += 0.2) p.drawLine(At(r, x, 0.5), At(r, x, 0.65));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRect(QRectF(At(r, 0.25, 0.3), At(r, 0.55, 0.45)));
        };
        d["RePlay_32"] = [](QPainter& p, const QRectF& r, const QColor&) {  // the file list
            for (double y : {0.25, 0.45, 0.65}) {
                p.drawRect(QRectF(At(r, 0.15, y), At(r, 0.25, y + 0.1)));
                p.drawRect(QRectF(At(r, 0.32, y), At(r, 0.85, y + 0.1)));
            }
        };
        d["Pane_Snapshot"] = [](QPainter& p, const QRectF& r, const QColor& c) { Camera(p, r, c); };
        d["Pane_Record"] = [](QPainter& p, const QRectF& r, const QColor&) {
            p.drawEllipse(QRectF(At(r, 0.22, 0.22), At(r, 0.78, 0.78)));
        };
        d["Pane_Download"] = [](QPainter& p, const QRectF& r, const QColor&) {
            p.drawRect(QRectF(At(r, 0.4, 0.12), At(r, 0.6, 0.5)));
            QPolygonF head;
            head << At(r, 0.2, 0.48) << At(r, 0.8, 0.48) << At(r, 0.5, 0.8);
            p.drawPolygon(head);
            p.drawRect(QRectF(At(r, 0.18, 0.84), At(r, 0.82, 0.92)));
        };
        d["Pane_Close"] = [](QPainter& p, const QRectF& r, const QColor& c) {
            p.setPen(QPen(c, r.width() / 8));
            p.drawLine(At(r, 0.25, 0.25), At(r, 0.75, 0.75));
            p.drawLine(At(r, 0.75, 0.25), At(r, 0.25, 0.75));
        };
        d["RePlay_Image_Big"] = [](QPainter& p, const QRectF& r, const QColor& c) { Magnifier(p, r, c, 1); };
        d["RePlay_Image_Small"] = [](QPainter& p, const QRectF& r, const QColor& c) { Magnifier(p, r, c, -1); };
        d["RePlay_Image_Original"] = [](QPainter& p, const QRectF& r, const QColor& c) {
            // Text is drawn with the pen, and the painter arrives without one, so the label would
            // not appear without this.
            p.setPen(c);
            QFont font = p.font();
            font.setPixelSize(int(r.height() * 0.42));
            font.setBold(true);
            p.setFont(font);
            p.drawText(r, Qt::AlignCenter, "1:1");
        };
        d["RePlay_Image_Del"] = [](QPainter& p, const QRectF& r, const QColor&) {  // a bin
            p.drawRect(QRectF(At(r, 0.22, 0.24), At(r, 0.78, 0.32)));
            p.drawRect(QRectF(At(r, 0.42, 0.16), At(r, 0.58, 0.24)));
            QPolygonF bin;
            bin << At(r, 0.28, 0.36) << At(r, 0.72, 0.36) << At(r, 0.66, 0.86) << At(r, 0.34, 0.86);
            p.drawPolygon(bin);
        };
        d["RePlay_Image_TurnLeft"] = [](QPainter& p, const QRectF& r, const QColor&) { Triangle(p, r, false); };
        d["RePlay_Image_TurnRight"] = [](QPainter& p, const QRectF& r, const QColor&) { Triangle(p, r, true); };
        d["RePlay_Image_Play"] = [](QPainter& p, const QRectF& r, const QColor& c) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c, r.width() / 14));
            p.drawEllipse(QRectF(At(r, 0.12, 0.12), At(r, 0.88, 0.88)));
            // The ring needed a pen and no brush; the triangle needs the opposite, so both are
            // switched back first.
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            // A rectangle at 0.7 of the size keeps the triangle inside the ring. Its tip lies at
            // height 0.15 + 0.5 * 0.7 = 0.5, level with the ring's centre.
            Triangle(p, QRectF(At(r, 0.06, 0.15), r.size() * 0.7), true);
        };
        d["RePlay_Image_Print"] = [](QPainter& p, const QRectF& r, const QColor& c) { Printer(p, r, c, false); };
        d["RePlay_Image_PrintSet"] = [](QPainter& p, const QRectF& r, const QColor& c) { Printer(p, r, c, true); };
        d["RePlay_Image_OpenPath"] = [](QPainter& p, const QRectF& r, const QColor&) {  // a folder
            QPolygonF folder;
            folder << At(r, 0.12, 0.26) << At(r, 0.4, 0.26) << At(r, 0.46, 0.34) << At(r, 0.88, 0.34)
                   << At(r, 0.88, 0.8) << At(r, 0.12, 0.8);
            p.drawPolygon(folder);
        };
        return d;
    }();
    return drawings;
}

}  // namespace

bool TVODButtonPictures::Known(const QString& name) { return Drawings().count(name) > 0; }

// The highlight goes on first so that the symbol lies over it.
QPixmap TVODButtonPictures::Draw(const QString& name, QSize size, bool selected) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    auto it = Drawings().find(name);
    // An unknown name gives a transparent picture of the requested size, not a null one; callers
    // that must tell the difference ask Known.
    if (it == Drawings().end()) return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kSelectedBack);
        // The half-pixel inset keeps the smoothed edge of the rounded back inside the picture.
        painter.drawRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    const QColor colour = selected ? kSelected : kNormal;
    // Sets the starting state the drawings rely on, and clears what the highlight left in the
    // brush.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Small pictures are square in the middle; wide ones (search, tabs) use the whole area.
    const double side = std::min(size.width(), size.height());
    // For a size of 40 by 24 the square is 24 wide and starts at x 8, so the symbol is centred and
    // not stretched.
    const QRectF square((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    // Only the search button gets the full rectangle; every other name is drawn in the centred
    // square.
    it->second(painter, name == "RePlay_Search" ? all : square, colour);
    return picture;
}

QIcon TVODButtonPictures::Icon(const QString& name, QSize size) {
    QIcon icon;
    const QPixmap normal = Draw(name, size, false);
    const QPixmap selected = Draw(name, size, true);
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    // The highlighted picture serves both pointing at the button and its checked state. No
    // disabled picture is given, so Qt derives one from these.
    icon.addPixmap(selected, QIcon::Active, QIcon::Off);
    icon.addPixmap(selected, QIcon::Normal, QIcon::On);
    icon.addPixmap(selected, QIcon::Active, QIcon::On);
    return icon;
}

QPixmap TVODButtonPictures::Glyph(int number, QSize size) {
    struct Entry {
        int number;
        const char* drawing;
        QColor colour;
    };
    // These two colours are read only when the static table below is first built.
    const QColor off(90, 95, 102), on = kSelected;
    static const Entry entries[] = {
        {0, "Pane_Snapshot", off},
        {1, "Pane_Snapshot", on},
        {3, "Pane_Record", off},
        {4, "Pane_Record", on},
        {5, "Pane_Record", QColor(224, 64, 64)},
        {6, "Pane_Download", off},
        {7, "Pane_Download", on},
        {8, "Pane_Download", QColor(234, 157, 1)},
        {12, "RealPlay_FullScreen", off},
        {13, "RealPlay_FullScreen", on},
        {15, "Pane_Close", off},
        {16, "Pane_Close", on},
    };
    QPixmap picture(size);
    // A number without an entry, such as 2, leaves the picture fully transparent.
    picture.fill(Qt::transparent);
    for (const Entry& e : entries) {
        if (e.number != number) continue;
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(e.colour);
        const double side = std::min(size.width(), size.height());
        // The lookup throws when the name is missing, so a new entry must use a name that
        // Drawings() holds. Unlike Draw, no highlight is painted behind the symbol; only the
        // colour shows the state.
        Drawings().at(e.drawing)(painter, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side),
                                 e.colour);
    }
    return picture;
}

void TVODButtonPictures::Apply(QToolButton* button, const QString& name, QSize size) {
    // An unknown name leaves the button exactly as it was, with its text and any earlier icon.
    if (!Known(name)) return;
    button->setIcon(Icon(name, size));
    // The icon size matches the size the pictures were drawn at, so Qt need not scale them.
    button->setIconSize(size);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Keeps the picture's name on the button as a dynamic property, since the icon itself does not
    // carry it.
    button->setProperty("picture", name);
}

}  // namespace Client
