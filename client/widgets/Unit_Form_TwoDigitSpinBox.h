#pragma once
// A spin box for hours and minutes: shows its value with two digits ("08").
//
// GUI thread only.

#include <QSpinBox>

namespace Client {

class TTwoDigitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override { return QString("%1").arg(value, 2, 10, QChar('0')); }
};

}  // namespace Client
