#pragma once
// The small pictures of the client's common windows, drawn in code.

#include <QPixmap>

namespace Client::Lib {

QPixmap DrawErrorPicture(int size);     // red disc with a white cross
QPixmap DrawWarningPicture(int size);   // yellow triangle with "!"
QPixmap DrawInfoPicture(int size);      // blue disc with "i"
QPixmap DrawQuestionPicture(int size);  // blue disc with "?"
// Title-strip buttons: 0 minimise, 1 maximise, 2 close.
QPixmap DrawTitleButtonPicture(int which, int size);
// Vertical gradient strip used for title bars and backgrounds.
QPixmap DrawGradientPicture(int width, int height, const QColor& top, const QColor& bottom);

}  // namespace Client::Lib
