/*
 * Builds modal question boxes and gives separate windows readable colours. Both question functions
 * only assemble their box; RunBox then sets the text format, pins the colours and compares the
 * button that ended the box with the agreeing one.
 */
#include "client/lib/ZorvikWithUIUtility.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>

namespace Client::Lib {

namespace {

bool RunBox(QMessageBox& box, QMessageBox::StandardButton yes) {
    // With Qt's default, text that looks like markup would be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    KeepOwnColours(&box);
    // Closing the box without choosing the agreeing button counts as a refusal.
    return box.exec() == yes;
}

}  // namespace

bool AskYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8("询问"), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setObjectName("AskYesNo");
    return RunBox(box, QMessageBox::Yes);
}

bool AskOkCancel(QWidget* owner, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setObjectName("AskOkCancel");
    return RunBox(box, QMessageBox::Ok);
}

void KeepOwnColours(QWidget* window) {
    // The application's palette is read, not the window's own, since a parent's style sheet may
    // already affect the latter.
    const QPalette palette = QApplication::palette();
    const QString text = palette.color(QPalette::WindowText).name();
    const QString face = palette.color(QPalette::Window).name();
    // A message box is all face and text: both are pinned, so that a
    // parent's background rule cannot put its text on a dark face either.
    const QString sheet =
        qobject_cast<QMessageBox*>(window)
            ? QString(
                  "QMessageBox { background-color: %1; } QMessageBox QLabel { color: %2; background: transparent; }")
                  .arg(face, text)
            : QString("QLabel, QCheckBox, QRadioButton, QGroupBox { color: %1; } QLabel { background: transparent; }")
                  .arg(text);
    // This replaces a style sheet the window already carries, so rules of its own have to be added
    // afterwards.
    window->setStyleSheet(sheet);
}

}  // namespace Client::Lib
