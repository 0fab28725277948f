/*
 * Builds the page-button column and the page area, and switches pages. A click, or the first show,
 * goes to PressPage, which asks the container logic whether the operator's rights allow the page.
 * If they do, the buttons are repainted, FactoryOf chooses how to make the page, and the form list
 * docks it in the main panel. Pages plugged in by other modules sit in one process-wide map keyed
 * by container name and page number. The fold strip works separately, taking its state and widths
 * from the same logic object.
 */
#include "client/admin/Unit_Form_AdminContainer.h"

#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "client/core/Unit_Handler_PublicInfo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Client {

namespace {
// The page-button artwork: the page's name on a bar, lighter when pressed.
// The page name a page button's picture shows (and a screen reader reads).
QString PageName(const std::string& resource) {
    // The strings are UTF-8 bytes, hence fromUtf8 below. A resource missing from the table shows
    // its own key as the name.
    static const std::map<std::string, const char*> names = {
        {"Manage_State", "健康管理"},        {"Manage_DDK", "插件管理"},    {"Manage_Login", "访问管理"},
        {"Manage_Alarm", "告警管理"},        {"Manage_Log", "事件管理"},    {"Config_Host", "设备配置"},
        {"Config_SoftServer", "服务器配置"}, {"Config_Record", "录像配置"}, {"Config_RecordServer", "存储配置"},
        {"Config_Alarm", "报警配置"},        {"Config_User", "用户配置"},
    };
    auto at = names.find(resource);
    return QString::fromUtf8(at == names.end() ? resource.c_str() : at->second);
}

// The size matches the button and icon size set in the constructor. A new QPixmap has undefined
// content, so the gradient has to cover all of it.
QPixmap ButtonPicture(const std::string& resource, bool pressed) {
    QPixmap picture(200, 40);
    QPainter painter(&picture);
    QLinearGradient fill(0, 0, 0, 40);
    fill.setColorAt(0, pressed ? QColor(110, 170, 235) : QColor(225, 232, 242));
    fill.setColorAt(1, pressed ? QColor(50, 110, 190) : QColor(190, 202, 220));
    painter.fillRect(picture.rect(), fill);
    painter.setPen(pressed ? Qt::white : QColor(40, 50, 70));
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(pressed);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, PageName(resource));
    return picture;
}

// Pages other modules plug in, by container and page number.
std::map<std::pair<std::string, int>, TForm_AdminContainer::TPageFactory>& PluggedPages() {
    static std::map<std::pair<std::string, int>, TForm_AdminContainer::TPageFactory> pages;
    return pages;
}

// One key per page slot: each slot keeps its own form in the form list.
template <int N>
struct PageSlot {};
// Plugged-in pages arrive as plain QWidget pointers with no form type to tell them apart, so the
// slot number supplies a distinct type as key. Keys exist for pages 0 to 7.
std::type_index SlotType(int page) {
    static const std::type_index keys[] = {typeid(PageSlot<0>), typeid(PageSlot<1>), typeid(PageSlot<2>),
                                           typeid(PageSlot<3>), typeid(PageSlot<4>), typeid(PageSlot<5>),
                                           typeid(PageSlot<6>), typeid(PageSlot<7>)};
    return keys[page >= 0 && page < 8 ? page : 0];
}

// What a slot shows while no module fills it.
QWidget* NotAvailablePage() {
    auto* page = new QWidget;
    page->setObjectName("TForm_NotAvailable");
    auto* text = new QLabel(QString::fromUtf8("此功能暂未提供"), page);
    text->setObjectName("RzLabel_NotAvailable");
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    font.setPixelSize(18);
    text->setFont(font);
    (new QVBoxLayout(page))->addWidget(text);
    return page;
}

// The arrow shows where the column will move: folded, its tip is at x 2 and points left to open;
// unfolded, its tip is at x 8 and points right to close.
QPixmap FoldPicture(bool folded) {
    QPixmap picture(10, 40);
    picture.fill(QColor(150, 165, 185));
    QPainter painter(&picture);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    QPolygon arrow = folded ? QPolygon({QPoint(7, 14), QPoint(7, 26), QPoint(2, 20)})
                            : QPolygon({QPoint(3, 14), QPoint(3, 26), QPoint(8, 20)});
    painter.drawPolygon(arrow);
    return picture;
}
}  // namespace

// Only builds widgets. No page is shown yet, because derived classes register pages and override
// AfterShow, and neither is in effect while this base constructor runs.
TForm_AdminContainer::TForm_AdminContainer(TPublicInfo& info, TContainerLogic logic, QWidget* parent)
    : QWidget(parent), info_(info), logic_(std::move(logic)) {
    RzPanel_Main_BK = new QFrame(this);
    RzPanel_Main_BK->setObjectName("RzPanel_Main_BK");
    RzPanel_Main_BK->setStyleSheet(
        "#RzPanel_Main_BK { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #eef3fa, stop:1 #d4dfee); }");
    RzPanel_Right_MainBK = new QFrame(this);
    RzPanel_Right_MainBK->setObjectName("RzPanel_Right_MainBK");
    // 240 is the 10 pixel strip plus the 230 pixel column, and 230 is a 200 pixel button with
    // margins of 15 on both sides.
    RzPanel_Right_MainBK->setFixedWidth(240);
    RzPanel_Right_Control = new QFrame(RzPanel_Right_MainBK);
    RzPanel_Right_Control->setObjectName("RzPanel_Right_Control");
    RzPanel_Right_Control->setFixedWidth(10);
    Image_Right_Right = new QLabel(RzPanel_Right_Control);
    Image_Right_Right->setObjectName("Image_Right_Right");
    Image_Right_Right->setPixmap(FoldPicture(false));
    // QLabel has no clicked signal, so its mouse events are caught in eventFilter.
    Image_Right_Right->installEventFilter(this);
    RzPanel_Right_BK = new QFrame(RzPanel_Right_MainBK);
    RzPanel_Right_BK->setObjectName("RzPanel_Right_BK");
    RzPanel_Right_BK->setFixedWidth(230);
    RzPanel_Right_BK->setStyleSheet("#RzPanel_Right_BK { background: #c9d5e6; }");

    auto* strip = new QVBoxLayout(RzPanel_Right_Control);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch();
    strip->addWidget(Image_Right_Right);
    strip->addStretch();
    auto* column = new QVBoxLayout(RzPanel_Right_BK);
    column->setContentsMargins(15, 15, 15, 15);
    for (const auto& page : logic_.Pages()) {
        auto* button = new QPushButton(RzPanel_Right_BK);
        button->setObjectName(QString::fromStdString(page.Button));
        button->setFlat(true);
        button->setIconSize(QSize(200, 40));
        button->setFixedSize(200, 40);
        button->setAccessibleName(PageName(page.Resource));
        // The lambda outlives the loop, so it captures a copy of the number and not the loop's
        // reference.
        int number = page.Number;
        connect(button, &QPushButton::clicked, this, [this, number] { PressPage(number); });
        column->addWidget(button);
        buttons_[page.Number] = button;
    }
    column->addStretch();
    // Must follow the loop: PaintButtons indexes buttons_ for each page and would dereference a
    // null entry for a button not yet made.
    PaintButtons();
    auto* right = new QHBoxLayout(RzPanel_Right_MainBK);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(RzPanel_Right_Control);
    right->addWidget(RzPanel_Right_BK);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives the page area all the width that the fixed right panel leaves, so
    // folding the panel widens the page.
    layout->addWidget(RzPanel_Main_BK, 1);
    layout->addWidget(RzPanel_Right_MainBK);
}

QPushButton* TForm_AdminContainer::PageButton(int page) const {
    auto at = buttons_.find(page);
    return at == buttons_.end() ? nullptr : at->second;
}

void TForm_AdminContainer::PaintButtons() {
    for (const auto& page : logic_.Pages())
        buttons_[page.Number]->setIcon(ButtonPicture(page.Resource, page.Number == logic_.Current()));
}

// Opens the first permitted page once; later shows keep the page the operator left. FirstPage
// returning 0 means there is no page to open.
void TForm_AdminContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    std::string rights = info_.CurrentUser ? info_.CurrentUser->CompetenceString : std::string();
    if (int page = logic_.FirstPage(rights)) PressPage(page);
}

void TForm_AdminContainer::PressPage(int page) {
    // Without a logged-in user the rights string is empty, and the logic decides on that.
    std::string rights = info_.CurrentUser ? info_.CurrentUser->CompetenceString : std::string();
    switch (logic_.PressPage(page, rights)) {
        case TContainerLogic::Press::Nothing:
            // Nothing and NoRight both return before any widget changes, so the current page stays
            // visible.
            return;
        case TContainerLogic::Press::NoRight:
            TAdminPrompts::Current().Message("用户没有权限", TAdminPrompts::kError);
            return;
        case TContainerLogic::Press::Show:
            break;
    }
    // Comes after logic_.PressPage because the pressed look is taken from logic_.Current().
    PaintButtons();
    Factory factory = FactoryOf(page);
    // The old page is hidden, not deleted, so that it can be shown again.
    if (currentForm_) currentForm_->hide();
    currentForm_ = forms_.ShowForm(factory.type, factory.create, RzPanel_Main_BK);
    AfterShow(page, currentForm_);
}

// Plugging the same container and page again replaces the earlier factory.
void TForm_AdminContainer::SetPageFactory(const std::string& container, int page, TPageFactory factory) {
    PluggedPages()[{container, page}] = std::move(factory);
}

TForm_AdminContainer::Factory TForm_AdminContainer::FactoryOf(int page) const {
    if (auto at = factories_.find(page); at != factories_.end()) return at->second;
    // The lookup uses the widget's object name, so a container must have its name set, equal to
    // the one given to SetPageFactory, before a page is pressed.
    auto plugged = PluggedPages().find({objectName().toStdString(), page});
    // An empty std::function counts as not plugged in; calling it would throw.
    if (plugged != PluggedPages().end() && plugged->second) {
        // Copied so that the returned lambda does not depend on the map entry, which a later
        // SetPageFactory may replace.
        TPageFactory make = plugged->second;
        return {SlotType(page), [this, make] { return make(info_); }};
    }
    return {SlotType(page), [] { return NotAvailablePage(); }};
}

void TForm_AdminContainer::Image_Right_RightClick() {
    // Toggles first, since the widths read below come from the logic object's new state.
    bool folded = logic_.ToggleFold();
    Image_Right_Right->setPixmap(FoldPicture(folded));
    RzPanel_Right_BK->setFixedWidth(logic_.ColumnWidth());
    RzPanel_Right_BK->setVisible(!folded);
    RzPanel_Right_MainBK->setFixedWidth(logic_.PanelWidth());
}

bool TForm_AdminContainer::eventFilter(QObject* watched, QEvent* event) {
    // Reacts to the release of any mouse button and consumes the event; everything else goes on to
    // the base class.
    if (watched == Image_Right_Right && event->type() == QEvent::MouseButtonRelease) {
        Image_Right_RightClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Client
