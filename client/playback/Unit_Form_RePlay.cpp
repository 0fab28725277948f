/*
 * Builds the playback window and connects its controls to the objects that do the work: search,
 * found files, panes, quick strip, tabs, full screen, speed and upkeep. The Build methods create
 * the widgets under fixed object names, and the Route methods then look them up by these names and
 * connect them. A search starts from the current tab and time row; its answer comes back as a
 * window message to event(), which shows the result and ends the wait box. Settings and found
 * files are shared through module_.
 */
#include "client/playback/Unit_Form_RePlay.h"
#include "client/widgets/Unit_Handler_TimeEdits.h"

#include "client/playback/Unit_Form_QuickPicture.h"
#include "client/playback/Unit_Form_RePlay_Picture.h"
#include "client/playback/Unit_Form_Replay_QuickPicture.h"
#include "client/playback/Unit_Form_RePlay_PlaySpeed.h"
#include "client/playback/Unit_Form_RePlay_TimeAxis.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/widgets/Unit_Handler_MyTree.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_WindowMessage.h"
#include "client/playback/Unit_VOD_ButtonPictures.h"
#include "client/playback/Unit_VOD_FileText.h"
#include "client/playback/Unit_VOD_Layout.h"
#include "client/playback/Unit_VOD_QuickPicture.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/playback/Unit_VOD_FullScreen.h"
#include "client/playback/Unit_VOD_PaneLayout.h"
#include "client/playback/Unit_VOD_SearchTabs.h"
#include "client/playback/Unit_VOD_SpeedPopup.h"
#include "client/playback/Unit_VOD_Upkeep.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Client {

namespace {

// Left inset of the progress track within its widget; the marker starts at the same x.
constexpr int kTrackLeft = 4;

const char* const kLook =
    "QWidget { font-family: '宋体'; font-size: 9pt; }"
    "QToolButton { color: #d0d4da; background: #3a3f46; border: 1px solid #4f535c; padding: 2px; }"
    "QToolButton:checked { background: #1f6f8b; color: white; }"
    "QLabel { color: #d0d4da; }";

// The colour rule is tied to the object name, so it does not spread to child widgets. The name
// therefore has to be one that a style sheet can use as an id.
QWidget* Panel(const char* name, QWidget* parent, const char* colour = "#2b2e33") {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QString("QWidget#%1 { background: %2; }").arg(name, colour));
    return panel;
}

}  // namespace

// All Build calls come before the Route calls, which use the widgets at once. Among the routes,
// RouteQuickStrip needs search_ and foundFiles_, and RoutePaneControls needs foundFiles_, so these
// two are made first. Callbacks may name objects made later, since they look at the members only
// when they run.
TForm_RePlay::TForm_RePlay(TRePlayModule& module, QWidget* parent) : QWidget(parent), module_(module) {
    setObjectName("TForm_RePlay");
    resize(1063, 575);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabWidgets_.Pages = new QStackedWidget(this);
    tabWidgets_.Pages->setObjectName("Pages");
    layout->addWidget(tabWidgets_.Pages, 1);
    BuildMenus();
    BuildVideoPage();
    BuildPicturePage();
    BuildRightColumn();
    layout->addWidget(rightColumn_);
    // The look of the window's own controls goes on its two halves, not on
    // the window: dialogs and message boxes hang from the window and must
    // keep their own light face and dark text.
    for (QWidget* half : {static_cast<QWidget*>(tabWidgets_.Pages), rightColumn_})
        half->setStyleSheet(half->styleSheet() + kLook);
    ApplyPictures();
    RouteSearch();
    RouteFoundFiles();
    RouteQuickStrip();
    RoutePaneControls();
    RouteTabs();
    RouteControlBar();

    // The window is registered for messages after the routes, because event() uses the objects
    // they create.
    module_.Info.Windows.Set(TWindowTargets::RePlay, this);
    module_.Panes.Init(paneHost_, paneMenu_, module_.Info.IniFile.RealPlay_Is4X3Y);
    RunQuickDialog = [](TForm_Replay_QuickPicture& dialog) { return dialog.exec() == QDialog::Accepted; };
    RouteUpkeep();
}

// The window is withdrawn as a message target first, so no answer is sent to it while it goes
// down. The panes are then stopped and cleared while paneHost_ still exists; the child widgets are
// deleted only after this body, by the QWidget destructor.
TForm_RePlay::~TForm_RePlay() {
    module_.Info.Windows.Clear(TWindowTargets::RePlay, this);
    module_.Panes.StopAll();
    module_.Panes.Clear();
}

// An empty hint makes the button's text its tooltip as well. The name is the key by which the
// Route methods and ApplyPictures find the button.
QToolButton* TForm_RePlay::ImageButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint.isEmpty() ? text : hint);
    return button;
}

void TForm_RePlay::CompactBar(QHBoxLayout* bar) {
    // The bar keeps to the video page's width beside the search column on a
    // main window of its smallest size: each button just holds its picture
    // (28 pixels, the layouts' 24), with little space between them.
    bar->setSpacing(2);
    // The layout also holds spacers, whose widget() is null; the cast then gives null and they are
    // skipped.
    for (int i = 0; i < bar->count(); ++i) {
        auto* button = qobject_cast<QToolButton*>(bar->itemAt(i)->widget());
        if (!button) continue;
        // Each width is the picture plus 2 pixels: 24 becomes 26 for the screen layouts and full
        // screen, 28 becomes 30 for the others.
        const bool small =
            button->objectName().startsWith("RzBmpButton_Screen") || button->objectName() == "Image_FullScreen";
        button->setFixedWidth(small ? 26 : 30);
    }
}

// The buttons' pictures by their resource names; tabs keep their text beside the picture.
void TForm_RePlay::ApplyPictures() {
    // Button and resource names are listed separately because they do not follow one pattern:
    // Image_Search draws RePlay_Search, but Image_FullScreen draws RealPlay_FullScreen.
    struct Picture {
        const char* button;
        const char* resource;
        int width, height;
        bool withText;
    };
    static const Picture pictures[] = {
        {"Image_11", "RePlay_11", 20, 20, true},
        {"Image_12", "RePlay_12", 20, 20, true},
        {"Image_31", "RePlay_31", 18, 18, true},
        {"Image_32", "RePlay_32", 18, 18, true},
        {"Image_Search", "RePlay_Search", 196, 36, false},
        {"Image_Pause", "RePlay_Pause", 28, 28, false},
        {"Image_Play", "RePlay_Play", 28, 28, false},
        {"Image_PlaySpeed", "RePlay_PlaySpeed", 28, 28, false},
        {"Image_Stop", "RePlay_Stop", 28, 28, false},
        {"Image_OneByOne", "RePlay_OneByOne", 28, 28, false},
        {"Image_Zoom", "RePlay_Zoom", 28, 28, false},
        {"Image_QuickPicture", "RePlay_QuickPicture", 28, 28, false},
        {"Image_QuickPictureList", "RePlay_QuickPictureList", 28, 28, false},
        {"Image_FullScreen", "RealPlay_FullScreen", 24, 24, false},
    };
    // The lookup covers the whole window, right column and control bar alike, so it has to run
    // after both are built. A name without a button is passed over.
    for (const Picture& p : pictures) {
        auto* button = findChild<QToolButton*>(p.button);
        if (!button) continue;
        TVODButtonPictures::Apply(button, p.resource, QSize(p.width, p.height));
        if (p.withText) button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    for (int count : TVODLayout::kLayouts)
        if (auto* button = findChild<QToolButton*>(QString("RzBmpButton_Screen%1").arg(count)))
            TVODButtonPictures::Apply(button, QString("RealPlay_Screen%1").arg(count), QSize(24, 24));
    // Sound: a silent speaker, and one that sounds while the sound is open.
    QIcon sound;
    const QSize size(22, 22);
    // On and Off follow the button's checked state, Normal and Active whether the pointer is over
    // it. That makes four pictures: silent or sounding, each plain or lit.
    sound.addPixmap(TVODButtonPictures::Draw("RePlay_Sound", size, false), QIcon::Normal, QIcon::Off);
    sound.addPixmap(TVODButtonPictures::Draw("RePlay_Sound", size, true), QIcon::Active, QIcon::Off);
    sound.addPixmap(TVODButtonPictures::Draw("RePlay_Sound_On", size, true), QIcon::Normal, QIcon::On);
    sound.addPixmap(TVODButtonPictures::Draw("RePlay_Sound_On", size, true), QIcon::Active, QIcon::On);
    soundButton_->setIcon(sound);
    soundButton_->setIconSize(size);
    // A tool button uses its Active pictures under the pointer only when it is auto-raised, so the
    // lit pictures depend on this.
    soundButton_->setAutoRaise(true);
    soundButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    soundButton_->setCheckable(true);
}

// The actions get no handlers here. The Route methods find them by object name, so a name changed
// here has to change there too, or its menu item does nothing.
void TForm_RePlay::BuildMenus() {
    paneMenu_ = new QMenu(this);
    paneMenu_->setObjectName("PopupMenu_IN");
    auto add = [](QMenu* menu, const char* name, const char* text) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(name);
        return action;
    };
    add(paneMenu_, "Menu_Close", "关闭");
    add(paneMenu_, "Menu_CloseAll", "关闭全部");
    paneMenu_->addSeparator();
    add(paneMenu_, "Menu_Download", "下载");
    // The submenu is a child of paneMenu_, so a findChild on paneMenu_ also reaches Menu_Play,
    // Menu_Stop, Menu_Fast and Menu_Slow inside it.
    QMenu* control = paneMenu_->addMenu(QString::fromUtf8("播放控制"));
    control->menuAction()->setObjectName("Menu_PlayControl");
    add(control, "Menu_Play", "播放/暂停");
    add(control, "Menu_Stop", "停止");
    add(control, "Menu_Fast", "快进");
    add(control, "Menu_Slow", "慢进");
    paneMenu_->addSeparator();
    add(paneMenu_, "Menu_Tag", "隐藏标题框");
    add(paneMenu_, "Menu_TagAll", "显示所有标题框");
    add(paneMenu_, "Menu_AllFullScreen", "全屏");

    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName("PopupMenu1");
    add(gridMenu_, "N1", "播放");
    add(gridMenu_, "N2", "下载");
    add(gridMenu_, "N3", "打开文件夹");
}

// Fills the column from top to bottom: view tabs, tree, conditions, dates, search button. The tree
// alone stretches and takes the height the others leave.
void TForm_RePlay::BuildRightColumn() {
    rightColumn_ = Panel("RzPanel1", this, "#25282c");
    // Of the 240 pixels the module tabs take 20 and the margins 8, which leaves 212 for the
    // conditions; the search button of 200 just fits.
    rightColumn_->setFixedWidth(240);
    auto* sides = new QHBoxLayout(rightColumn_);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(0);
    auto* conditionsSide = new QWidget(rightColumn_);
    auto* column = new QVBoxLayout(conditionsSide);
    column->setContentsMargins(4, 4, 4, 4);
    sides->addWidget(conditionsSide, 1);

    // Added after the conditions, so the strip stands at the right edge of the column.
    BuildModuleTabs(sides);

    tabWidgets_.ViewTabs = Panel("RzPanel2", rightColumn_, "#25282c");
    tabWidgets_.ViewTabs->setFixedHeight(25);
    auto* views = new QHBoxLayout(tabWidgets_.ViewTabs);
    views->setContentsMargins(0, 0, 0, 0);
    tabWidgets_.TimeAxis = ImageButton(tabWidgets_.ViewTabs, "Image_31", QString::fromUtf8("时间轴"));
    tabWidgets_.FileList = ImageButton(tabWidgets_.ViewTabs, "Image_32", QString::fromUtf8("文件列表"));
    for (QToolButton* tab : {tabWidgets_.TimeAxis, tabWidgets_.FileList}) {
        tab->setCheckable(true);
        tab->setFixedSize(88, 24);
        views->addWidget(tab);
    }
    column->addWidget(tabWidgets_.ViewTabs);

    conditions_.Tree = new QTreeWidget(rightColumn_);
    conditions_.Tree->setObjectName("RzTreeView_Remote");
    conditions_.Tree->setHeaderHidden(true);
    column->addWidget(conditions_.Tree, 1);

    auto* conditions = Panel("RzPanel8", rightColumn_, "#25282c");
    auto* form = new QVBoxLayout(conditions);
    form->setContentsMargins(0, 0, 0, 0);
    auto row = [&](const char* label, QWidget* field) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QString::fromUtf8(label), conditions));
        line->addWidget(field, 1);
        form->addLayout(line);
    };
    conditions_.Location = new QComboBox(conditions);
    conditions_.Location->setObjectName("RzComboBox_Location");
    conditions_.Kind = new QComboBox(conditions);
    conditions_.Kind->setObjectName("RzComboBox_FileKind");
    // The field starts with the text that stands for no keyword, not empty.
    conditions_.KeyStr = new QLineEdit(QString::fromUtf8(TVODSearchConditions::kNoKeyword), conditions);
    conditions_.KeyStr->setObjectName("RzEdit_KeyStr");
    // The same edit field is given to the tabs as well as to the search conditions; both work on
    // one widget.
    tabWidgets_.KeyStr = conditions_.KeyStr;
    row("存放位置", conditions_.Location);
    row("文件类型", conditions_.Kind);
    row("关 键 字", conditions_.KeyStr);
    column->addWidget(conditions);

    BuildDates(column);

    auto* searchButton = ImageButton(rightColumn_, "Image_Search", QString::fromUtf8("搜  索"));
    searchButton->setFixedSize(200, 40);
    column->addWidget(searchButton, 0, Qt::AlignHCenter);
}

void TForm_RePlay::BuildModuleTabs(QHBoxLayout* sides) {
    auto* strip = Panel("RzPanel_ModuleTabs", rightColumn_, "#1d1f22");
    strip->setFixedWidth(20);
    auto* modules = new QVBoxLayout(strip);
    modules->setContentsMargins(0, 4, 0, 0);
    modules->setSpacing(2);
    tabWidgets_.Video = ImageButton(strip, "Image_11", QString::fromUtf8("视频"));
    tabWidgets_.Picture = ImageButton(strip, "Image_12", QString::fromUtf8("图片"));
    for (QToolButton* tab : {tabWidgets_.Video, tabWidgets_.Picture}) {
        tab->setCheckable(true);
        tab->setFixedSize(20, 42);
        modules->addWidget(tab);
    }
    // The stretch takes the remaining height, so the two tabs stay at the top of the strip.
    modules->addStretch(1);
    sides->addWidget(strip);
}

// Calendar and pickers are two pages of one stack, so only one way of choosing the time shows at a
// time.
void TForm_RePlay::BuildDates(QVBoxLayout* column) {
    tabWidgets_.Dates = new QStackedWidget(rightColumn_);
    tabWidgets_.Calendar = Panel("RzPanel_21", tabWidgets_.Dates, "#25282c");
    auto* calendarLayout = new QVBoxLayout(tabWidgets_.Calendar);
    calendarLayout->setContentsMargins(0, 0, 0, 0);
    conditions_.CalendarCaption = new QLabel(tabWidgets_.Calendar);
    conditions_.CalendarCaption->setObjectName("RzPanel_Calendar");
    calendarLayout->addWidget(conditions_.CalendarCaption);
    QCalendarWidget* calendar = conditions_.Calendar = new QCalendarWidget(tabWidgets_.Calendar);
    calendar->setObjectName("RzCalendar2");
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    // This has to follow setLocale, since a change of locale sets the first weekday back to that
    // of the locale.
    calendar->setFirstDayOfWeek(Qt::Sunday);
    // The one weekday row: 日 一 二 三 四 五 六.
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // The marked cell keeps the column of the locale's first weekday until the
    // date is selected again: without this, the day before the search day is marked.
    const QDate today = QDate::currentDate();
    // Selecting the date that is already selected does nothing, so the selection goes to tomorrow
    // and back. On the last day of a month this also turns the page and back, which has no effect
    // on the caption because its signal is connected later, in RouteSearch.
    calendar->setSelectedDate(today.addDays(1));
    calendar->setSelectedDate(today);
    calendarLayout->addWidget(calendar);
    tabWidgets_.Pickers = Panel("RzPanel_22", tabWidgets_.Dates, "#25282c");
    auto* pickers = new QVBoxLayout(tabWidgets_.Pickers);
    pickers->setContentsMargins(0, 0, 0, 0);
    // The two edits are passed as references to pointers, so each call fills the matching fields
    // of conditions_ directly.
    auto pickerRow = [&](const char* label, QDateEdit*& date, QTimeEdit*& time, const char* dateName,
                         const char* timeName) {
        // The label has a line of its own, so the date keeps room for all
        // of "2026-12-17" in the column's width.
        pickers->addWidget(new QLabel(QString::fromUtf8(label), tabWidgets_.Pickers));
        auto* line = new QHBoxLayout;
        date = NewDateEdit(tabWidgets_.Pickers, dateName);
        date->setCalendarPopup(true);
        time = NewTimeEdit(tabWidgets_.Pickers, timeName);
        line->addWidget(date, 3);
        line->addWidget(time, 2);
        pickers->addLayout(line);
    };
    pickerRow("开始时间", conditions_.StartDate, conditions_.StartTime, "RzDateTimePicker_StartDate",
              "RzDateTimePicker_StartTime");
    pickerRow("结束时间", conditions_.EndDate, conditions_.EndTime, "RzDateTimePicker_EndDate",
              "RzDateTimePicker_EndTime");
    pickers->addStretch(1);
    tabWidgets_.Dates->addWidget(tabWidgets_.Calendar);
    tabWidgets_.Dates->addWidget(tabWidgets_.Pickers);
    // A fixed height keeps the tree above from changing size when the stack switches between
    // calendar and pickers.
    tabWidgets_.Dates->setFixedHeight(210);
    column->addWidget(tabWidgets_.Dates);
}

// Connects the file grid and its menu to foundFiles_. A double click and the menu's play item both
// end in PlayRow, with true for the double click and false for the menu.
void TForm_RePlay::RouteFoundFiles() {
    foundFiles_ = std::make_unique<TVODFoundFiles>(module_, *grid_);
    TVODFoundFiles* files = foundFiles_.get();
    // The row is read when a menu item is chosen, not when the menu is built. It is -1 when the
    // grid has no current row.
    auto row = [this] { return grid_->currentRow(); };
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [files](int r, int) { files->PlayRow(r, true); });
    connect(grid_, &QTableWidget::customContextMenuRequested, this, [this, files](const QPoint& at) {
        // The items are enabled or disabled for the present state just before the menu appears.
        files->EnableMenu(*gridMenu_);
        // The position comes in viewport coordinates, so it is mapped from the viewport; mapping
        // from the grid would be off by the header.
        gridMenu_->popup(grid_->viewport()->mapToGlobal(at));
    });
    auto action = [this](const char* name) { return gridMenu_->findChild<QAction*>(name); };
    connect(action("N1"), &QAction::triggered, this, [files, row] { files->PlayRow(row(), false); });
    connect(action("N2"), &QAction::triggered, this, [files, row] { files->DownloadRow(row()); });
    connect(action("N3"), &QAction::triggered, this, [files, row] { files->OpenRowFolder(row()); });
}

void TForm_RePlay::RoutePaneControls() {
    controls_ = std::make_unique<TVODPaneControls>(module_, *foundFiles_, *this);
    TVODPaneControls* c = controls_.get();
    // Pairs a control's object name with the method it calls, so that plain commands without
    // arguments need only a line in a table.
    struct Route {
        const char* name;
        void (TVODPaneControls::*to)();
    };
    static const Route menuRoutes[] = {
        {"Menu_Close", &TVODPaneControls::Close},       {"Menu_CloseAll", &TVODPaneControls::CloseAll},
        {"Menu_Download", &TVODPaneControls::Download}, {"Menu_Play", &TVODPaneControls::PlayPause},
        {"Menu_Stop", &TVODPaneControls::Stop},         {"Menu_Fast", &TVODPaneControls::Fast},
        {"Menu_Slow", &TVODPaneControls::Slow},         {"Menu_Tag", &TVODPaneControls::ToggleTag},
    };
    // The lambda holds a copy of the table entry, not a reference to the loop variable.
    for (const Route& r : menuRoutes)
        connect(paneMenu_->findChild<QAction*>(r.name), &QAction::triggered, this, [c, r] { (c->*r.to)(); });
    // Image_Play is not in this table because Play needs the current search mode; it is connected
    // on its own at the end.
    static const Route barRoutes[] = {
        {"Image_Sound", &TVODPaneControls::ToggleSound}, {"Image_Pause", &TVODPaneControls::Pause},
        {"Image_Stop", &TVODPaneControls::Stop},         {"Image_OneByOne", &TVODPaneControls::OneByOne},
        {"Image_Zoom", &TVODPaneControls::ToggleZoom},
    };
    for (const Route& r : barRoutes)
        connect(controlBar_->findChild<QToolButton*>(r.name), &QToolButton::clicked, this, [c, r] { (c->*r.to)(); });
    connect(paneMenu_->findChild<QAction*>("Menu_TagAll"), &QAction::triggered, this,
            [this, c] { c->ToggleAllTags(*paneMenu_); });
    // Prepared each time the menu is about to open, so its items follow the current state and
    // whether the window is in full screen at that moment.
    connect(paneMenu_, &QMenu::aboutToShow, this, [this, c] { c->PrepareMenu(*paneMenu_, module_.Info.FullScreen); });
    connect(controlBar_->findChild<QToolButton*>("Image_Play"), &QToolButton::clicked, this,
            [this, c] { c->Play(tabs_->Mode()); });
}

// Takes references to search_ and foundFiles_, so RouteSearch and RouteFoundFiles have to run
// first.
void TForm_RePlay::RouteQuickStrip() {
    quick_ = std::make_unique<TVODQuickStrip>(module_, *search_, *foundFiles_, *this, *quickStrip_, quickImages_);
    // RunQuickDialog is looked up at each call. The constructor can therefore set it after this
    // route, and it can be replaced later without connecting again.
    quick_->RunDialog = [this](TForm_Replay_QuickPicture& dialog) { return RunQuickDialog(dialog); };
    // Opens the wait box around the step. The WM_VODQUICKPICTURE answer in event() reports back to
    // the same box.
    quick_->RunStep = [this](std::function<void()> step) { waitBox_.Run(std::move(step), "快照中"); };
    connect(findChild<QToolButton*>("Image_QuickPictureList"), &QToolButton::clicked, this,
            [this] { quick_->Toggle(tabs_->Mode(), timeAxis_->SelectedRow()); });
    connect(findChild<QToolButton*>("Image_QuickPicture"), &QToolButton::clicked, this,
            [this] { quick_->Ask(tabs_->Mode(), timeAxis_->SelectedRow()); });
}

// Runs first of the routes, when foundFiles_ and quick_ are still null. That is why they are
// reached through callbacks and not handed to the constructor.
void TForm_RePlay::RouteSearch() {
    search_ = std::make_unique<TVODSearchConditions>(module_, conditions_);
    search_->RunStep = [this](std::function<void()> step) { waitBox_.Run(std::move(step), "搜索中"); };
    search_->ClearFoundFiles = [this] { foundFiles_->Clear(); };
    search_->HideQuickStrip = [this] { quick_->Show(false); };
    // Mode and time row are read at the click, so the search uses the tab and row selected at that
    // moment.
    connect(findChild<QToolButton*>("Image_Search"), &QToolButton::clicked, this,
            [this] { search_->Start(tabs_->Mode(), timeAxis_->SelectedRow()); });
    // The activated signal comes only from a choice by the operator. Filling the box from the
    // program does not raise it, so such a refill does not set off RefillKinds through this
    // connection.
    connect(conditions_.Location, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { search_->RefillKinds(); });
    connect(conditions_.Calendar, &QCalendarWidget::currentPageChanged, this,
            [this](int, int) { search_->UpdateCalendarCaption(); });
}

// Connects the four tabs. What the tabs need from the time axis, the search and the quick strip is
// passed in as callbacks, so they hold no reference to those objects.
void TForm_RePlay::RouteTabs() {
    tabs_ = std::make_unique<TVODSearchTabs>(module_, tabWidgets_);
    tabs_->TimeRow = [this] { return timeAxis_->SelectedRow(); };
    tabs_->RefillLocations = [this](bool pictures) { search_->RefillLocations(pictures); };
    tabs_->HideQuickStrip = [this] { quick_->Show(false); };
    TVODSearchTabs* t = tabs_.get();
    connect(tabWidgets_.Video, &QToolButton::clicked, this, [t] { t->SelectVideoPage(); });
    connect(tabWidgets_.Picture, &QToolButton::clicked, this, [t] { t->SelectPicturePage(); });
    connect(tabWidgets_.TimeAxis, &QToolButton::clicked, this, [t] { t->SelectTimeAxis(); });
    connect(tabWidgets_.FileList, &QToolButton::clicked, this, [t] { t->SelectFileList(); });
    // Selecting another row of the time axis stores the tab state too, as the row is part of it
    // through TimeRow.
    timeAxis_->RowSelected = [t](int) { t->Store(); };
}

void TForm_RePlay::RouteControlBar() {
    track_ = std::make_unique<TVODProgressTrack>(
        module_.Panes, TVODTrackWidgets{progress_, progressDone_, progressNode_, soundButton_});
    panes_ = std::make_unique<TVODPaneLayout>(module_.Panes, module_.Info, *controlBar_);
    // One connection for each layout, with its pane count held by value: the button
    // RzBmpButton_Screen4, if 4 is among the layouts, calls Set(4).
    for (int count : TVODLayout::kLayouts)
        connect(controlBar_->findChild<QToolButton*>(QString("RzBmpButton_Screen%1").arg(count)), &QToolButton::clicked,
                this, [this, count] { panes_->Set(count); });
    // The panels are handed over as a group, so full screen can rearrange them without knowing the
    // rest of the window.
    fullScreen_ = std::make_unique<TVODFullScreen>(
        module_, *this, TVODFullScreenPanels{rightColumn_, controlBar_, bottom_, tabWidgets_.VideoPage});
    connect(controlBar_->findChild<QToolButton*>("Image_FullScreen"), &QToolButton::clicked, this,
            [this] { fullScreen_->Toggle(); });
    connect(paneMenu_->findChild<QAction*>("Menu_AllFullScreen"), &QAction::triggered, this,
            [this] { fullScreen_->Toggle(); });
    speed_ = std::make_unique<TVODSpeedPopup>(module_.Panes, *this);
    auto* speed = controlBar_->findChild<QToolButton*>("Image_PlaySpeed");
    // The popup opens at the pointer, not at the button's corner; the button's width is read at
    // the click.
    connect(speed, &QToolButton::clicked, this, [this, speed] { speed_->Open(QCursor::pos(), speed->width()); });
}

// The refresh uses track_ and search_, so this route comes after theirs. It goes on until
// StopTimers ends it.
void TForm_RePlay::RouteUpkeep() {
    upkeep_ = std::make_unique<TVODUpkeep>(module_, *this);
    upkeep_->Refresh = [this] {
        track_->Update();
        search_->RefreshTreeStates();
    };
}

// Stacks the panes, the control bar and the bottom area. The last two have fixed heights of 41 and
// 144, so the panes take the rest: 390 pixels at the window's starting height of 575.
void TForm_RePlay::BuildVideoPage() {
    tabWidgets_.VideoPage = Panel("RzPanel_Video", tabWidgets_.Pages, "#202020");
    auto* column = new QVBoxLayout(tabWidgets_.VideoPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    paneHost_ = Panel("RzPanel_RTV", tabWidgets_.VideoPage, "#202020");
    // The filter tells panes_ of each change in the host's size.
    paneHost_->installEventFilter(this);
    column->addWidget(paneHost_, 1);
    BuildControlBar();
    column->addWidget(controlBar_);
    BuildBottom();
    column->addWidget(bottom_);
    tabWidgets_.Pages->addWidget(tabWidgets_.VideoPage);
}

void TForm_RePlay::BuildControlBar() {
    controlBar_ = Panel("RzPanel10", tabWidgets_.VideoPage, "#2d3134");
    controlBar_->setFixedHeight(41);
    auto* bar = new QHBoxLayout(controlBar_);
    bar->setContentsMargins(6, 4, 6, 4);
    soundButton_ = ImageButton(controlBar_, "Image_Sound", QString::fromUtf8("♪"), QString::fromUtf8("声音"));
    bar->addWidget(soundButton_);
    // Each entry holds object name, button text and hint. The last two have an empty hint, so
    // ImageButton shows their text as the tooltip.
    static const char* const buttons[][3] = {
        {"Image_Pause", "❚❚", "暂停"},      {"Image_Play", "▶", "播放"},
        {"Image_PlaySpeed", "»", "速度"},   {"Image_Stop", "■", "停止"},
        {"Image_OneByOne", "▮▶", "单帧"},   {"Image_Zoom", "⊕", "放大"},
        {"Image_QuickPicture", "快照", ""}, {"Image_QuickPictureList", "快照列表", ""},
    };
    for (const auto& b : buttons)
        bar->addWidget(ImageButton(controlBar_, b[0], QString::fromUtf8(b[1]), QString::fromUtf8(b[2])));
    // Creates tabWidgets_.Progress, so it has to run before that widget is added to the bar.
    BuildProgressTrack();
    bar->addSpacing(8);
    bar->addWidget(tabWidgets_.Progress);
    bar->addStretch(1);
    for (int count : TVODLayout::kLayouts) {
        const QString name = QString("RzBmpButton_Screen%1").arg(count);
        // The UTF-8 buffer is temporary and lasts only until this statement ends, which is enough
        // because ImageButton turns the name into a QString of its own.
        auto* button = ImageButton(controlBar_, name.toUtf8().constData(), QString::number(count),
                                   QString::fromUtf8("%1画面").arg(count));
        button->setCheckable(true);
        bar->addWidget(button);
    }
    bar->addWidget(ImageButton(controlBar_, "Image_FullScreen", QString::fromUtf8("全屏")));
    // Called last, since it sets the width only of buttons already in the bar.
    CompactBar(bar);
}

void TForm_RePlay::BuildProgressTrack() {
    // The track with its done part, and the marker the operator drags to seek.
    tabWidgets_.Progress = new QWidget(controlBar_);
    // The width of 4 + 123 + 8 = 135 leaves room for the 8-pixel marker even when its left edge
    // stands at the end of the track, at 127.
    tabWidgets_.Progress->setFixedSize(kTrackLeft + 123 + 8, 12);
    progress_ = Panel("Image_PlayProgressBK", tabWidgets_.Progress, "#4f535c");
    progress_->setGeometry(kTrackLeft, 4, 123, 5);
    progressDone_ = Panel("Image_PlayProgress", tabWidgets_.Progress, "#48bfdf");
    // The done part starts with no width, as nothing has been played yet.
    progressDone_->setGeometry(kTrackLeft, 4, 0, 4);
    progressNode_ = Panel("Image_PlayProgressNode", tabWidgets_.Progress, "#ea9d01");
    progressNode_->setGeometry(kTrackLeft, 2, 8, 8);
    // The marker is a plain widget, so its mouse events reach track_ through eventFilter.
    progressNode_->installEventFilter(this);
}

// Holds time axis and file list as two pages of one stack, with the time axis first. The quick
// strip is placed in the same area outside the layout.
void TForm_RePlay::BuildBottom() {
    bottom_ = Panel("RzPanel_Alarm", tabWidgets_.VideoPage, "#222222");
    bottom_->setFixedHeight(144);
    auto* bottomLayout = new QVBoxLayout(bottom_);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    tabWidgets_.Views = new QStackedWidget(bottom_);
    auto* timePanel = Panel("RzPanel_31", tabWidgets_.Views, "#222222");
    auto* timeLayout = new QVBoxLayout(timePanel);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    // The axis is given the shared file store itself, which is why ShowFound needs only to repaint
    // it after a search.
    timeAxis_ = new TForm_RePlay_TimeAxis(module_.Files, timePanel);
    timeAxis_->UserFolder = [this] { return module_.Env.UserFolder(); };
    // The callback owns the file and frees it on return, so the pane must not hold on to its
    // address. Without a current pane the request is dropped.
    timeAxis_->PlayRequested = [this](std::unique_ptr<TVODPlayFile> file) {
        if (TVODContext* pane = module_.Panes.Current()) pane->PlayInstead(*file);
    };
    timeLayout->addWidget(timeAxis_);
    auto* listPanel = Panel("RzPanel_32", tabWidgets_.Views, "#222222");
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    grid_ = new TCheckGrid(listPanel, "ctGrid_FileList",
                           {"文件名", "文件类型", "主机", "通道", "位置", "开始时间", "结束时间", "文件长度"}, true);
    // Nine widths for eight captions: the narrow first one belongs to the column ahead of the file
    // name. The loop's bound of 9 has to match this array.
    const int widths[] = {20, 120, 70, 120, 120, 60, 120, 120, 75};
    for (int c = 0; c < 9; ++c) grid_->setColumnWidth(c, widths[c]);
    grid_->setWordWrap(false);
    // The grid sends customContextMenuRequested only under this policy; without it the menu from
    // RouteFoundFiles would not open.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->setStyleSheet("QTableWidget { background: #222222; color: #d0d4da; gridline-color: #333; }");
    listLayout->addWidget(grid_);
    tabWidgets_.Views->addWidget(timePanel);
    tabWidgets_.Views->addWidget(listPanel);
    bottomLayout->addWidget(tabWidgets_.Views);
    // The strip is made after the stack and is not in the layout, so it lies above the stack and
    // takes no room from it.
    BuildQuickStrip();
}

void TForm_RePlay::BuildQuickStrip() {
    quickStrip_ = Panel("RzPanel_QuickPicture", bottom_, "#c0c0c0");
    quickStrip_->setFixedSize(609, 58);
    // Left edges of the thumbnails, in steps of 59 and 61 pixels. The last ends at 549 + 50 = 599,
    // which leaves the same 10 pixels at the right of the 609 as at the left. The array must hold
    // at least kThumbnails entries.
    const int xs[] = {10, 69, 130, 189, 250, 309, 370, 429, 490, 549};
    for (int i = 0; i < TVODQuickPicture::kThumbnails; ++i) {
        auto* image = new QLabel(quickStrip_);
        image->setObjectName(QString("Image_QuickPicture%1").arg(i + 1));
        image->setGeometry(xs[i], 4, 50, 50);
        image->setScaledContents(true);
        // Labels have no click signal, so a press on a thumbnail is caught by eventFilter and
        // passed to quick_.
        image->installEventFilter(this);
        quickImages_.push_back(image);
    }
    quickStrip_->hide();
}

// Added after the video page, so it is the second page of the stack. It works on the picture files
// alone, not on the whole file store.
void TForm_RePlay::BuildPicturePage() {
    picturePage_ = new TForm_RePlay_Picture(module_.Files.PictureFiles, module_.Env, tabWidgets_.Pages);
    tabWidgets_.PicturePage = picturePage_;
    tabWidgets_.Pages->addWidget(picturePage_);
}

TForm_RePlay_PlaySpeed* TForm_RePlay::SpeedPopup() const { return speed_->Popup(); }

void TForm_RePlay::LeaveFullScreen() { fullScreen_->Leave(); }

// Stops both sources of periodic work, the upkeep and the picture page's own timer.
void TForm_RePlay::StopTimers() {
    upkeep_->Stop();
    picturePage_->StopTimer();
}

// Returns whether the key was used. Escape counts only if full screen was really left; otherwise
// it goes on to the panes like any other key. The Alt commands come last, so a key that panes_
// accepts never reaches them.
bool TForm_RePlay::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape && fullScreen_->Leave()) return true;
    if (panes_->Key(key, modifiers)) return true;
    if (!(modifiers & Qt::AltModifier)) return false;
    return controls_->AltKey(key, tabs_->Mode());
}

void TForm_RePlay::keyPressEvent(QKeyEvent* event) {
    // An unused key goes to the base class, which ignores it so that the parent widget can have
    // it.
    if (!FormKeyDown(event->key(), event->modifiers())) QWidget::keyPressEvent(event);
}

bool TForm_RePlay::event(QEvent* event) {
    // The casts to TWindowMessage below rely on this number: they are made only in cases that have
    // matched one of the window's own messages.
    switch (TWindowMessage::NumberOf(event)) {
        case WM_VODFINDFILE:
            // The message carries the mode of the search it answers. The result thus goes to the
            // right view even if the operator has changed tabs in the meantime.
            ShowFound(TVODSearchMode(static_cast<TWindowMessage*>(event)->WParam));
            // The wait box is told only after the result is on show, so the operator does not get
            // back to a half-filled view.
            waitBox_.Answered();
            return true;
        case WM_VODQUICKPICTURE:
            // The answer runs the same toggle as the list button, with the mode and row of the
            // moment it arrives.
            quick_->Toggle(tabs_->Mode(), timeAxis_->SelectedRow());
            waitBox_.Answered();
            return true;
        case TForm_RePlay_PlaySpeed::kMessage:
            // The speed popup sends its choice as a message, with the chosen value in WParam.
            speed_->Choose(int(static_cast<TWindowMessage*>(event)->WParam));
            return true;
        case WM_REFRESHFORMS:
            search_->LoadTree();
            return true;
        default:
            break;
    }
    return QWidget::event(event);
}

// Brings the result of a search to its view. The time axis reads the shared files while painting
// and needs only an update, while the grid has to be filled again from the file list.
void TForm_RePlay::ShowFound(TVODSearchMode mode) {
    switch (mode) {
        case SearchTimeAxis:
            timeAxis_->update();
            break;
        case SearchFileList:
            foundFiles_->Fill(module_.Files.FileListFiles);
            break;
        case SearchPictures:
            picturePage_->ShowPictureStrip();
            break;
        case SearchNone:
            break;
    }
}

bool TForm_RePlay::eventFilter(QObject* watched, QEvent* event) {
    // The marker's events are left entirely to track_, whose answer decides whether the marker
    // still sees them.
    if (watched == progressNode_) return track_->MarkerEvent(event);
    if (watched == paneHost_ && event->type() == QEvent::Resize) {
        panes_->HostResized();
        // The host still has to handle its own resize, so the event is not held back.
        return false;
    }
    // Only presses are of interest, and PressImage tells whether the widget was one it handles. A
    // press it takes stops here; the rest go on as usual.
    if (event->type() == QEvent::MouseButtonPress && quick_->PressImage(watched)) return true;
    return QWidget::eventFilter(watched, event);
}

// Each show resets the pickers and the caption. The tree, layout, tabs and time row are set up on
// the first show only, so the operator's choices remain when the window is hidden and shown again.
void TForm_RePlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is passed on before it is cleared below, so ResetPickers can tell the first show
    // from later ones.
    search_->ResetPickers(firstShow_);
    search_->UpdateCalendarCaption();
    if (!firstShow_) return;
    firstShow_ = false;
    search_->LoadTree();
    // The saved form mode is turned into a pane count first, since Set expects a count such as the
    // layout buttons pass.
    panes_->Set(TVODLayout::FormModeLayout(module_.Info.IniFile.RePlay_FormMode));
    tabs_->SelectVideoPage();
    // Saved mode 0 opens the time axis; any other value opens the file list.
    if (module_.Info.IniFile.RePlay_SearchMode == 0)
        tabs_->SelectTimeAxis();
    else
        tabs_->SelectFileList();
    timeAxis_->SelectRow(0);
}

void TForm_RePlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The column widths are fixed pixels from BuildBottom, so the last column is fitted again at
    // each new window size.
    grid_->FitLastColumn();
}

}  // namespace Client
