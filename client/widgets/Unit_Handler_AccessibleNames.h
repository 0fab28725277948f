#pragma once
// Names a screen reader reads for the client's controls that show no text
// of their own (picture buttons, lists, boxes and edits without a label):
// once installed, every control polished without an accessible name gets
// the name its object name stands for, else its hint. A name a window sets
// itself always wins.
//
// GUI thread only.

#include <QObject>
#include <QString>

class QWidget;

namespace Client {

class TAccessibleNames : public QObject {
    Q_OBJECT
public:
    // Watches every widget of the application; once, GUI thread.
    static void Install();
    // The name for widget: its own, else by its object name, else its hint.
    static QString NameFor(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace Client
