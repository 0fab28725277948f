/*
 * The window is one label that scales its pixmap to its own size, so fitting the picture means
 * only keeping the label as large as the panel.
 */
#include "client/alarm/Unit_Form_AlarmDel_Picture.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace Client {

TForm_AlarmDel_Picture::TForm_AlarmDel_Picture(QWidget* owner) : TForm_BaseDialog(owner) {
    setObjectName("TForm_AlarmDel_Picture");
    SetTitle(QString::fromUtf8("图片"));
    RzBmpButton_OK->hide();
    RzBmpButton_Channel->hide();
    Image1 = new QLabel(RzPanel_Main);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    resize(600, 470);
}

bool TForm_AlarmDel_Picture::Load(const std::string& path) {
    QPixmap picture(QString::fromStdString(path));
    // An unreadable file gives a null pixmap, which clears an earlier picture.
    Image1->setPixmap(picture);
    return !picture.isNull();
}

void TForm_AlarmDel_Picture::resizeEvent(QResizeEvent* event) {
    TForm_BaseDialog::resizeEvent(event);
    Image1->setGeometry(RzPanel_Main->rect());
}

}  // namespace Client
