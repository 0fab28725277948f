#include "client/lib/ZorvikWithUIUtility.h"

#include <QApplication>
#include <QMessageBox>

namespace Client::Lib {

bool AskYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8("询问"), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setObjectName("AskYesNo");
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace Client::Lib
