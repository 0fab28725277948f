#pragma once
// The pictures of the playback window's image buttons, drawn in code and
// named by the buttons' resource names ("RePlay_Play", "RealPlay_Screen16",
// "RePlay_Image_Del" and the like). Each has a normal form (_0) and a form
// for the selected button or the one under the mouse (_1).
//
// GUI thread.

#include <QIcon>
#include <QPixmap>
#include <QString>

class QToolButton;

namespace Client {

class TVODButtonPictures {
public:
    // The picture named name + "_0" or name + "_1" (selected) at the given size;
    // a name without a drawing gives an empty picture.
    static QPixmap Draw(const QString& name, QSize size, bool selected);
    // Both forms in one icon: _1 while the mouse is over it or it is checked.
    static QIcon Icon(const QString& name, QSize size);
    static bool Known(const QString& name);
    // A glyph of the panes' tag bars by its number: snapshot 0 idle / 1 active;
    // record 3 unavailable / 4 available / 5 recording; download 6 unavailable /
    // 7 available / 8 while the sound is on; full screen 12 / 13; close 15 / 16.
    static QPixmap Glyph(int number, QSize size);
    // Gives button the pictures of name (the button then shows no frame).
    static void Apply(QToolButton* button, const QString& name, QSize size);
};

}  // namespace Client
