/*
 * Turns a click on OK into one guarded call of Apply and accepts the dialog when that returns
 * true. Derived dialogs fill the form through AddRow. tag_ stays 1 while Apply runs, so a click
 * delivered by a nested event loop is dropped; a false result or an exception leaves the dialog
 * open for another try.
 */
#include "client/widgets/Unit_Form_AdminDialog.h"

#include "zorvik/base/ErrorText.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace Client {

TForm_AdminDialog::TForm_AdminDialog(QWidget* owner, int width, int height) : TForm_BaseDialog(owner) {
    body_ = new QWidget(RzPanel_Main);
    body_->setObjectName("RzPanel_Body");
    form_ = new QFormLayout(body_);
    form_->setContentsMargins(20, 12, 20, 4);
    form_->setVerticalSpacing(6);
    // The base connected OK straight to accept; left in place, that would end the dialog whatever
    // Apply returned.
    disconnect(RzBmpButton_OK, nullptr, this, nullptr);
    connect(RzBmpButton_OK, &QPushButton::clicked, this, &TForm_AdminDialog::OKClick);
    resize(width, height);
}

void TForm_AdminDialog::AddRow(const char* label, QWidget* control) {
    form_->addRow(QString::fromUtf8(label), control);
}

void TForm_AdminDialog::resizeEvent(QResizeEvent* event) {
    // The base goes first because it sizes RzPanel_Main, and the positions below are taken from
    // that new size.
    TForm_BaseDialog::resizeEvent(event);
    int w = RzPanel_Main->width(), h = RzPanel_Main->height();
    body_->setGeometry(0, 0, w, h - 44);
    RzBmpButton_OK->move(w - 180, h - 38);
    RzBmpButton_Channel->move(w - 95, h - 38);
}

void TForm_AdminDialog::OKClick() {
    if (tag_ == 1) return;
    tag_ = 1;
    bool ok = false;
    try {
        ok = Apply();
    } catch (...) {
        Zorvik::ReportFailure("TForm_AdminDialog::Apply", Zorvik::CurrentExceptionText());
        ok = false;
    }
    tag_ = 0;
    if (ok) TForm_BaseDialog::RzButton_OKClick();
}

}  // namespace Client
