/*
 * Asks a question in a small modal box and reports the answer as kOK or kCancel. ShowCommonDialog
 * builds the box on the stack, fills in title and text and blocks in exec until the user decides.
 */
#include "client/widgets/Unit_Form_CommonDialog.h"

#include "client/lib/ZorvikWithUIPictures.h"

#include <QLabel>
#include <QPushButton>

namespace Client {

TForm_CommonDialog::TForm_CommonDialog(QWidget* owner) : TForm_BaseDialog(owner) {
    setObjectName("TForm_CommonDialog");
    Image_Question = new QLabel(RzPanel_Main);
    Image_Question->setObjectName("Image_Question");
    Image_Question->setPixmap(Lib::DrawQuestionPicture(32));
    Image_Question->setGeometry(18, 38, 32, 32);
    RzLabel_Caption = new QLabel(RzPanel_Main);
    RzLabel_Caption->setObjectName("RzLabel_Caption");
    RzLabel_Caption->setTextFormat(Qt::PlainText);  // outside text never renders as markup
    RzLabel_Caption->setWordWrap(true);
    RzLabel_Caption->setGeometry(63, 41, 145, 50);
    RzLabel_Caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The buttons stand in a column right of the text, which ends at x 208. Moving them before the
    // first layout makes the base leave them here at every resize.
    RzBmpButton_OK->move(216, 24);
    RzBmpButton_Channel->move(216, 64);
    resize(323, 130);
}

void TForm_CommonDialog::SetText(const QString& text) { RzLabel_Caption->setText(text); }

void TForm_CommonDialog::showEvent(QShowEvent* event) {
    TForm_BaseDialog::showEvent(event);
    // With the focus on OK, the keyboard can confirm at once.
    RzBmpButton_OK->setFocus();
}

int ShowCommonDialog(QWidget* owner, const QString& title, const QString& text) {
    TForm_CommonDialog dialog(owner);
    dialog.SetTitle(title);
    dialog.SetText(text);
    // Anything but Accepted counts as a cancel, so closing the box never reads as consent.
    return dialog.exec() == QDialog::Accepted ? TForm_CommonDialog::kOK : TForm_CommonDialog::kCancel;
}

}  // namespace Client
