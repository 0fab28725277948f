/*
 * Runs the client's main window: a title strip and top bar above an area where module windows are
 * docked, one on show at a time. Module factories and loader steps are registered through the
 * static methods before the first show, which loads the shared resources and switches to live
 * play. Later switches, from buttons, hot keys or posted messages, go through SwitchModule, and
 * one module at a time can be taken out into a second window. An application-wide event filter
 * feeds the idle clock, the pending lock and the hot keys. Closing first asks ExitAllowed, then
 * Shutdown stops the work in a fixed order.
 */
#include "client/app/Unit_Form_Main.h"

#include "client/alarm/Unit_Form_AlarmDel_Picture.h"
#include "client/app/Unit_Form_About.h"
#include "client/app/Unit_Form_ChangePwd.h"
#include "client/app/Unit_Form_CloseUsePwd.h"
#include "client/app/Unit_Form_Config_Local.h"
#include "client/app/Unit_Form_MainEx.h"
#include "client/app/Unit_Form_MapHelp.h"
#include "client/app/Unit_Form_Tool.h"
#include "client/app/Unit_Form_CloseChoose.h"
#include "client/widgets/Unit_Form_CommonDialog.h"
#include "client/app/Unit_Form_Lock.h"
#include "client/widgets/Unit_Form_Wait.h"
#include "client/core/Unit_Handler_ActorPool.h"
#include "client/core/Unit_Handler_AlarmActorPool.h"
#include "client/core/Unit_Handler_ChatServer.h"
#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/core/Unit_Handler_LogPool.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_RemoteState.h"
#include "client/core/Unit_Handler_ResourceLoader.h"
#include "client/app/Unit_Handler_Startup.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikWithNetUtility.h"
#include "platform/HomeFolder.h"
#include "zorvik/base/ErrorText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>

namespace Client {

namespace {

// Indexed by module number from 1 to 5, so slot 0 is an unused filler. The names become the object
// names of the top bar buttons.
const char* const kModuleButtons[6] = {"",          "Image_RealPlay", "Image_RePlay",
                                       "Image_Map", "Image_Manage",   "Image_Config"};

// The registry sits in a function-local static, built on first use, so a registration made during
// static initialisation finds it ready.
std::map<int, TModuleEntry>& Modules() {
    static std::map<int, TModuleEntry> modules;
    return modules;
}

// An unregistered module yields one shared empty entry instead of null. Callers therefore test the
// single callback, not the entry, before they call it.
const TModuleEntry& Entry(int module) {
    static const TModuleEntry none;
    auto at = Modules().find(module);
    return at != Modules().end() ? at->second : none;
}

// Steps run in the order they were added, once, near the end of LoadAllResources.
std::vector<std::function<void(TPublicInfo&)>>& LoaderSteps() {
    static std::vector<std::function<void(TPublicInfo&)>> steps;
    return steps;
}

// Wall-clock milliseconds cut to 32 bits. The value wraps after 2^32 ms, about 49.7 days, so two
// ticks must not be compared by plain size.
uint32_t Tick() { return uint32_t(QDateTime::currentMSecsSinceEpoch()); }

std::string TickText() { return std::to_string(Tick()); }

// The page of a module that has no window in this client.
class TModuleUnavailable : public QLabel {
public:
    // The object name carries the number, for example TForm_Module4 for module 4, so each
    // placeholder page can be told apart.
    explicit TModuleUnavailable(int module) {
        setObjectName(QString("TForm_Module%1").arg(module));
        setAlignment(Qt::AlignCenter);
        setText(QString::fromUtf8(TMainLogic::Caption(module)) + QString::fromUtf8("：暂不可用"));
        setStyleSheet("QLabel { background: #0e2236; color: #3d6a94; font-size: 32px; }");
    }
};

// Memory in use and total from /proc/meminfo.
bool MemoryStatus(double& totalMiB, int& loadPercent) {
    // Rows are read as key, value and unit. A row without a unit, such as HugePages_Total, breaks
    // the pattern and ends the loop, but the two wanted rows stand earlier in the file.
    std::ifstream in("/proc/meminfo");
    std::string key;
    unsigned long long value = 0, total = 0, available = 0;
    std::string unit;
    while (in >> key >> value >> unit) {
        if (key == "MemTotal:")
            total = value;
        else if (key == "MemAvailable:")
            available = value;
    }
    // A total of 0 means the file could not be opened or had no MemTotal row. Leaving here keeps
    // the outputs untouched and avoids a division by zero.
    if (total == 0) return false;
    // The file counts in kB, so 8192000 becomes 8000 MiB.
    totalMiB = double(total) / 1024.0;
    // Adding 0.5 rounds to the nearest percent: total 8000000 with 5950000 available gives 25.625,
    // plus 0.5 is 26.125, stored as 26.
    loadPercent = int(100.0 * double(total - available) / double(total) + 0.5);
    return true;
}

}  // namespace

// A second call for the same module replaces its entry. A form already created from the old entry
// stays in use, since forms are kept in modules_.
void TForm_Main::SetModule(int module, TModuleEntry entry) { Modules()[module] = std::move(entry); }

// Empties both registries. References handed out by Entry for registered modules are dead after
// this call.
void TForm_Main::ClearModules() {
    Modules().clear();
    LoaderSteps().clear();
}

// A step must be added before the window's first show, because LoadAllResources runs from there
// and does not come back for later ones.
void TForm_Main::AddLoaderStep(std::function<void(TPublicInfo&)> step) { LoaderSteps().push_back(std::move(step)); }

// The strips are built before the layout takes them, since the Build methods create the panels.
// Nothing is loaded and no module form exists yet; that waits for the first showEvent.
TForm_Main::TForm_Main(TPublicInfo& info) : TaskendFolder(Platform::ExecutableFolder()), info_(info) {
    setObjectName("TForm_Main");
    setWindowTitle(QString::fromUtf8(TStartup::kTitle));
    setWindowFlag(Qt::FramelessWindowHint);
    setStyleSheet("TForm_Main { background: #0b1b2b; }");
    resize(1014, 704);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildTitleStrip();
    BuildTopBar();
    RzPanel_Main_BK = new QFrame(this);
    RzPanel_Main_BK->setObjectName("RzPanel_Main_BK");
    auto* area = new QVBoxLayout(RzPanel_Main_BK);
    area->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(RzPanel_MainMenu);
    layout->addWidget(RzPanel_TopBar);
    layout->addWidget(RzPanel_Main_BK, 1);
    if (info_.IniFile.Main_IsStayOnTop) setWindowFlag(Qt::WindowStaysOnTopHint);
    // From here on other code can post messages to this window by target name; event() receives
    // them. The destructor takes the entry out again.
    info_.Windows.Set(TWindowTargets::Main, this);
    // A click on a pop-up's link reaches this window as a message, as one
    // from a worker would.
    Lib::TZorvikFormUIWithMsnMsg::SetLinkHandler([&windows = info_.Windows](const std::string& target) {
        windows.Post(TWindowTargets::Main, WM_SHOWPICTURE, 0, 0, target);
    });
    // The second window must exist before any module button is used, because the button handlers
    // and SwitchModule ask it whether it is on show.
    mainEx_ = new TForm_MainEx(this);
    // The kind is the module the window held. Its form is not docked here: SwitchModule does that
    // when the module is next chosen. Enabling all five buttons is enough, as TakeOut disables one
    // at a time.
    connect(mainEx_, &TForm_MainEx::Closed, this, [this](int kind) {
        StopModulePanes(kind);
        for (int m = 1; m <= 5; ++m) ModuleButtons[m]->setEnabled(true);
    });
    BuildMenus();
    // This timer is only set up here and starts at the first show, while Timer1 runs at once.
    Timer_hook.setInterval(1000);
    connect(&Timer_hook, &QTimer::timeout, this, [this] { IdleTick(Tick()); });
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TForm_Main::UpdateGauges);
    Timer1.start();
}

// The link handler and the window target are held outside this object, so both are withdrawn
// before it goes. Otherwise a late click or message could be sent to a destroyed window.
TForm_Main::~TForm_Main() {
    Lib::TZorvikFormUIWithMsnMsg::SetLinkHandler({});
    qApp->removeEventFilter(this);
    info_.Windows.Clear(TWindowTargets::Main, this);
}

void TForm_Main::BuildTitleStrip() {
    RzPanel_MainMenu = new QFrame(this);
    RzPanel_MainMenu->setObjectName("RzPanel_MainMenu");
    RzPanel_MainMenu->setFixedHeight(27);
    RzPanel_MainMenu->setStyleSheet(
        "QFrame#RzPanel_MainMenu { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #3a6f9f, stop:1 #1d4468); }"
        "QLabel { color: white; } QToolButton { color: white; border: none; min-width: 24px; }"
        "QToolButton:hover { background: #5b8fc0; }");
    RzLabel_EXEName = new QLabel(RzPanel_MainMenu);
    RzLabel_EXEName->setObjectName("RzLabel_EXEName");
    // Mouse events on the title label reach eventFilter, where drag_ moves the frameless window
    // that has no system title bar.
    RzLabel_EXEName->installEventFilter(this);
    auto* row = new QHBoxLayout(RzPanel_MainMenu);
    row->setContentsMargins(8, 0, 4, 0);
    row->addWidget(RzLabel_EXEName, 1);
    // Each row holds the address of a button member, so the loop below can create the button and
    // store it in that member.
    struct Title {
        QToolButton** button;
        const char* name;
        const char* text;
    } titles[] = {{&Image_Menu, "Image_Menu", "≡"},
                  {&Image_Lock, "Image_Lock", "锁"},
                  {&Image_Min, "Image_Min", "—"},
                  {&Image_Max, "Image_Max", "□"},
                  {&Image_Close, "Image_Close", "✕"}};
    for (const Title& t : titles) {
        *t.button = new QToolButton(RzPanel_MainMenu);
        (*t.button)->setObjectName(t.name);
        (*t.button)->setText(QString::fromUtf8(t.text));
        row->addWidget(*t.button);
    }
    connect(Image_Min, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(Image_Max, &QToolButton::clicked, this, [this] { isMaximized() ? showNormal() : showMaximized(); });
    connect(Image_Close, &QToolButton::clicked, this, &QWidget::close);
    // The first click arms the lock without showing it. The next mouse press is then caught by
    // eventFilter, which opens the lock dialog and swallows the press. The else branch serves a
    // click that comes without a mouse press, such as one from the keyboard.
    connect(Image_Lock, &QToolButton::clicked, this, [this] {
        if (!lockPending_) {
            lockPending_ = true;
        } else {
            ShowLock();
        }
        lastInputTick_ = Tick();
    });
    connect(Image_Menu, &QToolButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
}

void TForm_Main::BuildMenus() {
    // Items by object name; the separator after 本地配置 and 工具 follows them.
    struct Item {
        const char* name;
        const char* text;
    };
    // Builds one menu from a table. Every item routes to RunMenu by its object name, so an item
    // that appears in both menus behaves the same.
    auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& item : items) {
            // An empty name marks a separator.
            if (!*item.name) {
                // The number is the action count with the separator included: in PopupMenu1 it is
                // the fourth entry and becomes Separator_4.
                menu->addSeparator()->setObjectName(QString("Separator_%1").arg(menu->actions().size()));
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setObjectName(item.name);
            QString name = item.name;
            connect(action, &QAction::triggered, this, [this, name] { RunMenu(name); });
        }
        // Rights are read each time the menu opens, so a user who logs in after the menus were
        // built is judged by their own rights.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { EnableMenuRights(menu); });
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    fill(PopupMenu1, {{"N_LocalConfig", "本地配置"},
                      {"N_Tool", "工具"},
                      {"N_ChangePwd", "修改密码"},
                      {"", ""},
                      {"N_About", "关于"}});
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    fill(PopupMenu2, {{"N_ShowMain", "显示主窗口"},
                      {"", ""},
                      {"N_LocalConfig", "本地配置"},
                      {"N_Tool", "工具"},
                      {"", ""},
                      {"N_About", "关于"},
                      {"", ""},
                      {"N_Exit", "退出"}});
    RzTrayIcon1 = new QSystemTrayIcon(QApplication::windowIcon(), this);
    RzTrayIcon1->setObjectName("RzTrayIcon1");
    RzTrayIcon1->setToolTip(QString::fromUtf8(TStartup::kTitle));
    RzTrayIcon1->setContextMenu(PopupMenu2);
    // A single or a double click on the tray icon brings the window back; other activation
    // reasons, such as the one for the context menu, are left to Qt.
    connect(RzTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) RunMenu("N_ShowMain");
    });
    if (QSystemTrayIcon::isSystemTrayAvailable()) RzTrayIcon1->show();
}

// Right 10 governs the local settings item and right 11 the tool item. Items without a right of
// their own keep their state.
void TForm_Main::EnableMenuRights(QMenu* menu) {
    const TUser& user = *info_.CurrentUser;
    QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        QAction* action = actions[i];
        if (action->objectName() == "N_LocalConfig") action->setEnabled(user.HasRight(10));
        if (action->objectName() == "N_Tool") {
            action->setEnabled(user.HasRight(11));
            // In PopupMenu2 the entry after the tool item is a separator, enabled when either
            // right is held: a user with right 11 alone gets it enabled although the settings item
            // is not. In PopupMenu1 the next entry is the password item, which must not be
            // touched.
            if (menu == PopupMenu2 && i + 1 < actions.size() && actions[i + 1]->isSeparator())
                actions[i + 1]->setEnabled(user.HasRight(10) || user.HasRight(11));
        }
    }
}

// Shared by both menus and the tray icon. The dialogs are modal and live on the stack, so each one
// is gone before the method returns. An unknown name does nothing.
void TForm_Main::RunMenu(const QString& name) {
    if (name == "N_LocalConfig") {
        TForm_Config_Local dialog(info_, this);
        dialog.exec();
    } else if (name == "N_Tool") {
        TForm_Tool dialog(info_, this);
        dialog.exec();
    } else if (name == "N_About") {
        TForm_About dialog(info_.IniFile, kVersion, this);
        dialog.exec();
    } else if (name == "N_ChangePwd") {
        TForm_ChangePwd dialog(info_, this);
        if (dialog.exec() == QDialog::Accepted) Lib::ShowMsnMessage("修改成功", 0);
    } else if (name == "N_ShowMain") {
        showNormal();
        raise();
        activateWindow();
    } else if (name == "N_Exit") {
        // Tells ExitAllowed that the operator asked for a real exit, so it skips the
        // close-or-minimise choice. closeEvent takes the flag back if the exit is refused.
        exitFromTray_ = true;
        close();
    }
}

// The five module buttons act on press, click and release separately, so that one button can both
// switch to a module and be dragged out of the window.
void TForm_Main::BuildTopBar() {
    RzPanel_TopBar = new QFrame(this);
    RzPanel_TopBar->setObjectName("RzPanel_TopBar");
    RzPanel_TopBar->setFixedHeight(50);
    RzPanel_TopBar->setStyleSheet(
        "QFrame#RzPanel_TopBar { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #163a5c, stop:1 #0d2740); }"
        "QToolButton { color: #cfe3f7; border: 1px solid #2f5f8c; border-radius: 4px; padding: 4px 14px;"
        " font-size: 15px; background: #1b4670; }"
        "QToolButton:checked { background: #e69a28; color: white; border-color: #ffc266; }"
        "QLabel { color: #cfe3f7; } QProgressBar { max-height: 10px; max-width: 90px; }");
    auto* row = new QHBoxLayout(RzPanel_TopBar);
    row->setContentsMargins(10, 6, 10, 6);
    Image_TopBar_Logo = new QLabel(QString::fromUtf8("◉ Marlune"), RzPanel_TopBar);
    Image_TopBar_Logo->setObjectName("Image_TopBar_Logo");
    Image_TopBar_Logo->setStyleSheet("QLabel { color: #ffc266; font-size: 18px; font-weight: bold; }");
    row->addWidget(Image_TopBar_Logo);
    row->addSpacing(20);
    for (int m = 1; m <= 5; ++m) {
        auto* button = new QToolButton(RzPanel_TopBar);
        button->setObjectName(kModuleButtons[m]);
        button->setText(QString::fromUtf8(TMainLogic::Caption(m)));
        button->setCheckable(true);
        // Switching happens on the press, so the module is already on show while the button is
        // held. The hand cursor signals that letting go outside the window would take the module
        // out.
        connect(button, &QToolButton::pressed, this, [this, m] {
            SwitchModule(m);
            if (info_.IniFile.Main_IsFormMove && !mainEx_->Shown()) ModuleButtons[m]->setCursor(Qt::PointingHandCursor);
        });
        // A checkable button toggles itself on each click. Without this correction, clicking the
        // button of the current module would leave it unchecked, and a refused switch would leave
        // the wrong button checked.
        connect(button, &QToolButton::clicked, this, [this, m] { ModuleButtons[m]->setChecked(currentModule_ == m); });
        connect(button, &QToolButton::released, this, [this, m] { ModuleButtonReleased(m); });
        ModuleButtons[m] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    RzLabel_Company = new QLabel(RzPanel_TopBar);
    RzLabel_Company->setObjectName("RzLabel_Company");
    row->addWidget(RzLabel_Company);
    row->addSpacing(16);
    // The bar and the label come in as references to pointers, so the helper fills the members
    // that UpdateGauges writes to later.
    auto gauge = [&](QProgressBar*& bar, QLabel*& label, const char* barName, const char* labelName, const char* text) {
        auto* caption = new QLabel(QString::fromUtf8(text), RzPanel_TopBar);
        bar = new QProgressBar(RzPanel_TopBar);
        bar->setObjectName(barName);
        bar->setTextVisible(false);
        label = new QLabel(RzPanel_TopBar);
        label->setObjectName(labelName);
        row->addWidget(caption);
        row->addWidget(bar);
        row->addWidget(label);
    };
    gauge(RzProgressBar_CPU, RzLabel_CPU, "RzProgressBar_CPU", "RzLabel_CPU", "CPU");
    gauge(RzProgressBar_Memory, RzLabel_Memory, "RzProgressBar_Memory", "RzLabel_Memory", "内存");
}

// Tells whether the configured service address counts as this machine, judged against its own IP
// address.
bool TForm_Main::LocalCms() const { return TMainLogic::IsLocalCmsAddress(info_.Host(), Lib::GetLocalIP(0)); }

// Only hides or shows the two buttons. A hot key can still ask for a hidden module, which is why
// SwitchModule passes the user to CanSwitch as well.
void TForm_Main::ApplyRights() {
    const TUser& user = *info_.CurrentUser;
    ModuleButtons[TMainLogic::Manage]->setVisible(TMainLogic::ManageVisible(user));
    ModuleButtons[TMainLogic::Config]->setVisible(TMainLogic::ConfigVisible(user, LocalCms()));
}

void TForm_Main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt calls this again after each hide and show, and showMaximized below may do so too. Setting
    // the flag before anything else keeps loading and start-up to one run.
    if (shown_) return;
    shown_ = true;
    qApp->installEventFilter(this);
    // The idle clock gets its start value before its timer runs; otherwise the first tick would
    // measure from an older value.
    lastInputTick_ = Tick();
    Timer_hook.start();
    // With TestMode set, loading runs directly, without the wait window around it.
    if (TestMode)
        LoadAllResources();
    else
        ShowWait([this] { LoadAllResources(); }, QString::fromUtf8("获取参数中"), 1);
    for (int i = 0; i < 4; ++i) info_.WriteLog("Exe", std::string(80, '/'));
    info_.WriteLog("Exe", std::string("版本：") + kVersion + "  程序进入：" + TickText());
    RzLabel_EXEName->setText(QString::fromStdString(info_.IniFile.Face_TitleString + " " + kVersion));
    RzLabel_Company->setText(QString::fromStdString(info_.IniFile.Face_AboutString));
    QString logo = QString::fromStdString(info_.HomeFolder + "Image/Main.bmp");
    if (QFile::exists(logo)) Image_TopBar_Logo->setPixmap(QPixmap(logo));
    if (!TestMode) showMaximized();
    // The first switch needs the loaded lists and the forms made by LoadAllResources, so it comes
    // after them.
    SwitchModule(TMainLogic::RealPlay);
    ApplyRights();
    UpdateGauges();
    info_.WriteLog("Exe", "程序进入：" + TickText());
}

// Runs once, from the first show. Workers are resumed first, then the device and code lists are
// fetched, then the record lists, and the registered steps come last so they can use all of these.
void TForm_Main::LoadAllResources() {
    // The address is set before Resume, so the pool has its server when its work begins.
    info_.ActorPool->SetServer(info_.Host(), info_.Port());
    info_.ActorPool->Resume();
    info_.AlarmActorPool->Resume();
    info_.LogPool->Resume();
    info_.RemoteState->Resume();
    info_.ChatServer->SetPort(TChatServer::kDefaultPort);
    info_.ChatServer->Start();
    info_.DDKList.LoadFromText(info_.Control.QORN_GetDDKInfo());
    info_.ResolutionList.LoadFromText(info_.Control.QORN_GetResolution());
    info_.AlarmKindList.LoadFromText(info_.Control.QORN_GetAlarmKind());
    info_.Control.QORN_SetMessageCallBack(&TControlCallBack::ControlMessageCallBack);
    info_.SaveRecord("", "");
    info_.BranchList.Retrieve();
    info_.RemoteHostList.Retrieve();
    info_.RemoteChannelList.Retrieve();
    info_.UserList.Retrieve();
    info_.CompetenceList.Retrieve();
    RetrieveResourceLists(info_);
    for (auto& step : LoaderSteps()) step(info_);
    // Playback and map exist before the first switch.
    for (int module : {TMainLogic::RePlay, TMainLogic::Map})
        if (!modules_[module]) {
            // Docking adds the form to the visible area, so it is hidden straight away and waits
            // there for SwitchModule.
            modules_[module] = CreateModuleForm(module);
            DockForm(modules_[module]);
            modules_[module]->hide();
        }
}

// Uses the registered factory, or the placeholder page when there is none, so the result can be
// docked like any module. Before the first show there is no application filter to move, hence the
// test of shown_.
QWidget* TForm_Main::CreateModuleForm(int module) {
    const TModuleEntry& entry = Entry(module);
    QWidget* form = entry.Create ? entry.Create() : new TModuleUnavailable(module);
    // The filter installed last runs first: the main window's key preview
    // and its idle clock come before the keys a module's window takes first.
    if (shown_) {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }
    return form;
}

void TForm_Main::DockForm(QWidget* form) {
    // Reparenting makes Qt hide the widget and send it events. The flag is up for that time, so
    // code that shares info_ can tell a move from a real hide. The caller has to show the form
    // afterwards.
    info_.ModuleSwitching = true;
    form->setParent(RzPanel_Main_BK);
    RzPanel_Main_BK->layout()->addWidget(form);
    info_.ModuleSwitching = false;
}

// Gives null both for a module not created yet and for one whose form was deleted, since the
// guarded pointer clears itself. Callers must test the result.
QWidget* TForm_Main::ModuleForm(int module) const {
    auto at = modules_.find(module);
    return at != modules_.end() ? at->second.data() : nullptr;
}

void TForm_Main::StopModulePanes(int module) {
    QWidget* form = ModuleForm(module);
    const TModuleEntry& entry = Entry(module);
    if (form && entry.StopPanes) entry.StopPanes(form);
}

// Completes the drag of a module button. Letting go inside the window frame is an ordinary click;
// outside it, the module moves to the second window, provided the option is on and that window is
// free.
void TForm_Main::ModuleButtonReleased(int module) {
    QToolButton* button = ModuleButtons[module];
    button->unsetCursor();
    if (!info_.IniFile.Main_IsFormMove || mainEx_->Shown()) return;
    if (frameGeometry().contains(QCursor::pos())) return;
    TakeOut(module);
}

// Also refuses a number out of range or a second module while the other window is in use. Panes
// are stopped before the form changes parent.
void TForm_Main::TakeOut(int module) {
    if (module < TMainLogic::RealPlay || module > TMainLogic::Config || mainEx_->Shown()) return;
    QPointer<QWidget>& form = modules_[module];
    if (!form) form = CreateModuleForm(module);
    StopModulePanes(module);
    ModuleButtons[module]->setEnabled(false);
    info_.ModuleSwitching = true;
    mainEx_->ShowModule(module, form, QString::fromStdString(info_.IniFile.Face_TitleString),
                        QString::fromUtf8(TMainLogic::Caption(module)));
    info_.ModuleSwitching = false;
    // The module has left this window, so it may no longer count as current when the next switch
    // is judged.
    if (currentModule_ == module) currentModule_ = TMainLogic::None;
    // Something else must fill the empty area: live play, or playback when live play itself was
    // taken out.
    SwitchModule(module == TMainLogic::RealPlay ? TMainLogic::RePlay : TMainLogic::RealPlay);
}

// The single way to change the docked module. CanSwitch weighs the wanted module, the current one,
// the one held by the second window and the user's rights; a refusal leaves everything as it was.
void TForm_Main::SwitchModule(int module) {
    int held = mainEx_->Shown() ? mainEx_->ModuleKind() : 0;
    if (!TMainLogic::CanSwitch(module, currentModule_, held, *info_.CurrentUser, LocalCms())) return;
    for (int m = 1; m <= 5; ++m) ModuleButtons[m]->setChecked(m == module);
    QPointer<QWidget>& form = modules_[module];
    if (!form) form = CreateModuleForm(module);
    // True for a form just created and for one last shown in the second window. Both are docked
    // here.
    if (form->parentWidget() != RzPanel_Main_BK) DockForm(form);
    // The other docked module goes first: for a moment both would share the
    // module area, and their heights added up would grow the window.
    for (auto& [m, other] : modules_)
        if (other && m != module && other->parentWidget() == RzPanel_Main_BK) other->hide();
    form->show();
    const TModuleEntry& entry = Entry(module);
    // The map help is offered while its option is unset and the map reports no content. A map
    // entry without a HasContent callback counts as empty.
    if (module == TMainLogic::Map && !info_.IniFile.Main_IsMapHelp && !(entry.HasContent && entry.HasContent()) &&
        !TestMode) {
        TForm_MapHelp help(info_.IniFile, this);
        help.exec();
    }
    // info_ carries a copy for code that has no access to this window, so the two are set
    // together.
    currentModule_ = module;
    info_.CurrentModule = module;
}

// Posted window messages are told from Qt's own events by their class. They count as handled even
// when their number is unknown; all else goes to QWidget.
bool TForm_Main::event(QEvent* event) {
    auto* message = dynamic_cast<TWindowMessage*>(event);
    if (!message) return QWidget::event(event);
    // An exception must not travel through Qt's event loop, so each failure ends here.
    try {
        switch (message->Number) {
            case WM_MSNMESSAGE:
                Lib::ShowMsnMessage(message->Text, int(message->LParam));
                break;
            case WM_SWITCHTOMAP:
                // Honoured only while live play is on show, so an operator working in another
                // module is not pulled away.
                if (message->WParam != 0 && currentModule_ == TMainLogic::RealPlay) SwitchModule(TMainLogic::Map);
                break;
            case WM_SHOWPICTURE:
                ShowPicture(message->Text);
                break;
            case WM_SNAPSHOT:
                // The file name travels as the pop-up's link. A click posts WM_SHOWPICTURE with
                // it, which ends in ShowPicture.
                Lib::ShowMsnMessage("抓图成功", 0, "点击查看图片", message->Text);
                break;
            default:
                break;
        }
    } catch (...) {
        // A message that cannot be shown is dropped.
        Zorvik::ReportFailure("TForm_Main: message " + std::to_string(message->Number),
                              Zorvik::CurrentExceptionText() + "; dropped");
    }
    return true;
}

// Returns false, without a message, when the file does not appear in time.
bool TForm_Main::ShowPicture(const std::string& file) {
    // A snapshot's file may still be being written when its pop-up is clicked.
    constexpr int kChecks = 6;
    constexpr int kPauseMs = 50;
    const QString path = QString::fromStdString(file);
    bool exists = QFile::exists(path);
    // One check was made above, so five more follow at most: 5 pauses of 50 ms, about 250 ms in
    // all. Events are processed between them to keep the window responsive.
    for (int check = 1; check < kChecks && !exists; ++check) {
        QCoreApplication::processEvents();
        QThread::msleep(kPauseMs);
        exists = QFile::exists(path);
    }
    if (!exists) return false;
    TForm_AlarmDel_Picture picture(this);
    picture.Load(file);
    picture.exec();
    return true;
}

// Sees events of the whole application, not just this window, so input in any dialog restarts the
// idle clock. Returning true keeps the event from its receiver.
bool TForm_Main::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            lastInputTick_ = Tick();
            if (PreviewKey(qobject_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::KeyRelease:
            if (PreviewKey(qobject_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::MouseMove:
            lastInputTick_ = Tick();
            break;
        case QEvent::MouseButtonPress:
            lastInputTick_ = Tick();
            // This press only opens the lock dialog. Swallowing it keeps it from also working the
            // control under the mouse.
            if (lockPending_) {
                ShowLock();
                return true;
            }
            break;
        default:
            break;
    }
    if (watched == RzLabel_EXEName) drag_.Follow(*this, event);
    return QWidget::eventFilter(watched, event);
}

// Called each second. When the idle time is up it arms the lock rather than showing it, and the
// next mouse press brings up the dialog.
void TForm_Main::IdleTick(uint32_t now) {
    // An armed lock holds the clock at now, so no idle time builds up while it waits.
    if (lockPending_) {
        lastInputTick_ = now;
        return;
    }
    int minutes = info_.IniFile.RealPlay_AutoLockTime;
    if (!TMainLogic::IdleLockDue(lastInputTick_, now, minutes)) return;
    // Restarted before the conditions below are tested. If one of them prevents the lock, the next
    // attempt comes a full idle period later instead of every second.
    lastInputTick_ = now;
    if (!info_.LoggedIn || info_.LockShown || isMinimized()) return;
    lockPending_ = true;
    if (info_.IniFile.RealPlay_StopWhenLock) StopModulePanes(TMainLogic::RealPlay);
    if (info_.IniFile.RePlay_StopWhenLock) StopModulePanes(TMainLogic::RePlay);
}

void TForm_Main::ShowLock() {
    // Cleared before the dialog opens. Otherwise the first mouse press inside it would reach
    // eventFilter with the flag still set and open a second lock dialog.
    lockPending_ = false;
    TForm_Lock lock(info_, this);
    lock.exec();
    lastInputTick_ = Tick();
}

// Hides the strips by giving them height 0 and drops the margin. The restored values 27, 50 and 5
// must match those set when the panels were built. Turning it off leaves the window maximised.
void TForm_Main::SetFullScreen(bool on) {
    if (on && !isMaximized()) showMaximized();
    RzPanel_MainMenu->setFixedHeight(on ? 0 : 27);
    RzPanel_TopBar->setFixedHeight(on ? 0 : 50);
    RzPanel_Main_BK->layout()->setContentsMargins(QMargins() + (on ? 0 : 5));
}

// Returns true when the key was used up. Keys typed in a dialog are left alone: isAncestorOf holds
// only within one window, and a target that is no widget arrives as null.
bool TForm_Main::PreviewKey(QWidget* target, QKeyEvent* event) {
    if (!info_.IniFile.HotKey_IsEnable || !target || (target != this && !isAncestorOf(target))) return false;
    const bool down = event->type() == QEvent::KeyPress;
    // Only the module on show is in full screen: the other one must not take
    // the shared flag back and leave this one's panels collapsed.
    if (down && event->key() == Qt::Key_Escape && info_.FullScreen) {
        const int module = CurrentModule();
        QWidget* form = ModuleForm(module);
        if (form && Entry(module).LeaveFullScreen) Entry(module).LeaveFullScreen(form);
    }
    // Both press and release of a hot key are consumed, but only the press switches, so the
    // focused control does not receive a lone release.
    if (const int module = TMainLogic::ModuleOfHotKey(event->key())) {
        if (down) SwitchModule(module);
        return true;
    }
    QWidget* form = ModuleForm(currentModule_);
    // A key aimed inside the current module reaches it by itself. Forwarding it as well would
    // handle it twice.
    if (form && (form == target || form->isAncestorOf(target))) return false;
    return KeyToModule(event, down);
}

// Offers the key to the docked module when it lies between RealPlay and Map and has a Key
// callback. The callback's answer decides whether the key is consumed.
bool TForm_Main::KeyToModule(QKeyEvent* event, bool down) {
    if (currentModule_ < TMainLogic::RealPlay || currentModule_ > TMainLogic::Map) return false;
    QWidget* form = ModuleForm(currentModule_);
    const TModuleEntry& entry = Entry(currentModule_);
    return form && entry.Key && entry.Key(form, event, down);
}

void TForm_Main::UpdateGauges() {
    // An unreadable sample measures 0 %.
    const int percent = std::clamp(cpu_.GetUsage(), 0, 100);
    info_.CpuPercent = percent;
    RzProgressBar_CPU->setValue(percent);
    RzLabel_CPU->setText(QString("%1%").arg(percent));
    double totalMiB = 0;
    int load = 0;
    // The label shows the total memory and the bar the share in use. If the sample fails, both
    // keep their last values.
    if (MemoryStatus(totalMiB, load)) {
        RzLabel_Memory->setText(QString("%1M").arg(qint64(totalMiB)));
        RzProgressBar_Memory->setValue(load);
    }
}

// Asks in turn: close or minimise, then the password, then a plain confirmation. Any refusal ends
// the exit. An upgrade under way skips all questions.
bool TForm_Main::ExitAllowed() {
    TMyIniFile& ini = info_.IniFile;
    if (info_.Upgrading) return true;
    bool loggedIn = info_.LoggedIn;
    if (loggedIn && !exitFromTray_ && !ini.Main_IsCloseChoose) {
        TForm_CloseChoose choose(ini, this);
        if (choose.exec() != QDialog::Accepted) return false;
    }
    // Read after the choice dialog has closed, so a setting changed there already counts. With
    // Main_IsClose unset, closing just minimises the window.
    if (loggedIn && !exitFromTray_ && !ini.Main_IsClose) {
        showMinimized();
        return false;
    }
    bool passwordAsked = false;
    if (ini.Main_IsCloseUsePwd) {
        TForm_CloseUsePwd password(info_, this);
        if (password.exec() != QDialog::Accepted) return false;
        passwordAsked = true;
    }
    // Asked when no dialog has confirmed the exit yet. For example, a logged-in operator leaving
    // through the tray with Main_IsCloseChoose set and no password required gets this one
    // question.
    if (loggedIn && ini.Main_IsCloseChoose && !passwordAsked && !info_.Closing &&
        ShowCommonDialog(this, QString::fromUtf8("退出提示"), QString::fromUtf8("确认退出？")) !=
            TForm_CommonDialog::kOK)
        return false;
    return true;
}

void TForm_Main::closeEvent(QCloseEvent* event) {
    if (!shutDown_ && !TestMode && !ExitAllowed()) {
        // A refused tray exit must not mark the next ordinary close as one from the tray.
        exitFromTray_ = false;
        event->ignore();
        return;
    }
    Shutdown();
    event->accept();
}

// Takes a plain function pointer, so the lambdas passed in cannot capture; they get the entry and
// the form as arguments. Modules without a form are skipped.
void TForm_Main::ForEachModule(void (*run)(const TModuleEntry&, QWidget*)) {
    for (int module = TMainLogic::RealPlay; module <= TMainLogic::Config; ++module)
        if (QWidget* form = ModuleForm(module)) run(Entry(module), form);
}

void TForm_Main::Shutdown() {
    // Both flags guard against a second run, for instance a close event that arrives while events
    // are processed during the wait below.
    if (shutDown_ || info_.Closing) return;
    shutDown_ = true;
    info_.Closing = true;
    RzTrayIcon1->hide();
    // Module timers stop first, so none fires while the later steps take things apart.
    ForEachModule([](const TModuleEntry& entry, QWidget* form) {
        if (entry.StopTimers) entry.StopTimers(form);
    });
    // The second window may still hold a module form, so it is closed before the forms are
    // deleted.
    if (mainEx_->Shown()) mainEx_->close();
    Timer_hook.stop();
    Timer1.stop();
    info_.WriteLog("Exe", "程序退出：结束客户端线程 :" + TickText());
    if (info_.LoggedIn) {
        hide();
        info_.WriteLog("Exe", "程序退出：" + TickText());
        // The current playback is saved before its panes are stopped, while there is still
        // something to record.
        ForEachModule([](const TModuleEntry& entry, QWidget* form) {
            if (entry.SaveCurrentPlay) entry.SaveCurrentPlay(form);
        });
        for (int module : {TMainLogic::Map, TMainLogic::RealPlay, TMainLogic::RePlay}) StopModulePanes(module);
        info_.WriteLog("Exe", "程序退出：" + TickText());
        // No heartbeat may announce the operator again after the logout.
        info_.ActorPool->Stop();
        info_.CurrentUser->Logout(info_);
        info_.WriteLog("Exe", "程序退出：" + TickText());
    }
    dynamicForms_.DeleteAll();
    // Forms are deleted here rather than left to the parent, so they are gone before the wait for
    // callbacks still in flight. A form already destroyed is null, and deleting null does nothing.
    for (auto& [m, form] : modules_) delete form.data();
    modules_.clear();
    while (info_.CallbacksInFlight > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The helper gets the bare program name: for /opt/app/client the part after the last slash is
    // client. A test run skips it.
    if (!TestMode)
        TStartup::RunProcessKiller(TaskendFolder,
                                   QCoreApplication::applicationFilePath().section('/', -1).toStdString());
    info_.WriteLog("Exe", "程序退出：结束客户端线程已结束:" + TickText());
}

}  // namespace Client
