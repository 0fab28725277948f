/*
 * Lists the device kinds of info_.DDKList, one row each, drawn entirely by a delegate of its own.
 * The first show stores each kind's texts in the item's data, where the delegate picks them up
 * when painting. An event filter on the list's viewport follows the mouse and keeps an image
 * number per row, which HoverImage works out from the old number and the mouse position.
 */
#include "client/admin/Unit_Form_Manage_DDK.h"

#include "client/core/Unit_Handler_PublicInfo.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace Client {

namespace {
// Qt::UserRole already holds the row's three texts, so the image number takes the next role.
constexpr int kImageRole = Qt::UserRole + 1;

// Draws a device kind's row completely: background, bottom line, texts.
class TDDKRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class's paint is not called, so nothing is drawn but what stands here. The
    // background follows the focus, not the selection.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QRect r = option.rect;
        bool focused = option.state & QStyle::State_HasFocus;
        painter->fillRect(r, focused ? QColor(164, 169, 173) : QColor(192, 192, 192));
        painter->setPen(Qt::black);
        painter->drawLine(0, r.bottom(), r.right(), r.bottom());
        QStringList texts = index.data(Qt::UserRole).toStringList();
        int baseline = r.top() + 10 + painter->fontMetrics().ascent();
        // An item joins the list before its texts are set, so a row without all three is drawn
        // with the installed mark alone.
        if (texts.size() == 3) {
            painter->drawText(r.left() + 50, baseline, texts[0]);
            painter->drawText(r.left() + 300, baseline, texts[1]);
            painter->drawText(r.left() + 450, baseline, texts[2]);
        }
        painter->drawText(r.right() - 250, baseline, QString::fromUtf8("已安装"));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(844, 36); }
};
}  // namespace

TForm_Manage_DDK::TForm_Manage_DDK(TPublicInfo& info, QWidget* parent) : QWidget(parent), info_(info) {
    setObjectName("TForm_Manage_DDK");
    RzListView = new QListWidget(this);
    RzListView->setObjectName("RzListView");
    RzListView->setItemDelegate(new TDDKRowDelegate(RzListView));
    RzListView->setStyleSheet("QListWidget { background: #a0a0a0; }");
    // Without tracking, mouse moves arrive only while a button is held, and that is just when
    // HoverImage allows no hover.
    RzListView->setMouseTracking(true);
    // An item view gets its mouse events through its viewport, so the filter has to sit there and
    // not on the list.
    RzListView->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzListView);
}

void TForm_Manage_DDK::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The rows are built once; later shows keep them with their image numbers.
    if (shown_) return;
    shown_ = true;
    RzListView->clear();
    info_.DDKList.ForEach([&](TDDKObject& kind) {
        auto* item = new QListWidgetItem(RzListView);
        item->setData(Qt::UserRole,
                      QStringList{QString::fromStdString(kind.DeviceName), QString::fromStdString(kind.DeviceKey),
                                  QString::fromStdString(kind.DeviceVersion)});
        item->setData(kImageRole, 0);
        // The delegate draws the texts; a screen reader reads them from here.
        item->setData(Qt::AccessibleTextRole,
                      QString::fromUtf8("%1 %2 %3 已安装")
                          .arg(QString::fromStdString(kind.DeviceName), QString::fromStdString(kind.DeviceKey),
                               QString::fromStdString(kind.DeviceVersion)));
    });
}

// Gives a row's next image from its present one. With right 843 and height 36, the left zone is x
// 694 to 758 and the right zone x 764 to 828, both at y 4 to 32. In the left zone 0 becomes 1 and
// 10 becomes 11; in the right zone 0 becomes 2. Elsewhere, or with a button held, 1 and 2 fall
// back to 0 and 11 to 10. Going straight from image 1 into the right zone takes two moves, first
// to 0 and then to 2.
int TForm_Manage_DDK::HoverImage(int image, int x, int y, int right, int height, bool buttonHeld) {
    bool band = !buttonHeld && y > 3 && y < height - 3;
    if (band && x > right - 150 && x < right - 84) {
        if (image == 0) return 1;
        if (image == 10) return 11;
        return image;
    }
    if (band && x > right - 80 && x < right - 14 && image == 0) return 2;
    if (image == 1 || image == 2) return 0;
    if (image == 11) return 10;
    return image;
}

// Presses and releases only update held_, which the next move passes on. The events go on to the
// base class, so the list still handles them itself.
bool TForm_Manage_DDK::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RzListView->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            held_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            held_ = false;
        else if (event->type() == QEvent::MouseMove) {
            QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (QListWidgetItem* item = RzListView->itemAt(at)) {
                QRect r = RzListView->visualItemRect(item);
                int image = item->data(kImageRole).toInt();
                // y is counted from the top of the row, while x and the right edge are both in
                // viewport coordinates, as HoverImage expects.
                item->setData(kImageRole, HoverImage(image, at.x(), at.y() - r.top(), r.right(), r.height(), held_));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Client
