#pragma once
// The client's main window: title strip, top bar with the five module
// buttons and the gauges, and the module area. On its first show it runs the
// loader in the wait box; afterwards it switches modules, keeps the idle
// lock, answers the messages the workers and the control post (pop-ups,
// switch to the map, snapshots) and runs the shut-down when it closes.
//
// The module windows come from the live-view, playback, map, management and
// configuration parts; the application registers each with SetModule, so
// that the main window knows none of them. GUI thread.

#include "client/admin/Unit_Handler_CPUUsage.h"
#include "client/app/Unit_Handler_MainLogic.h"
#include "client/widgets/TitleDrag.h"
#include "client/lib/ZorvikDynamicFormList.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QProgressBar;
class QToolButton;

namespace Client {

class TPublicInfo;
class TForm_MainEx;

// What the main window may ask of one module's window; every hook but
// Create may be empty.
struct TModuleEntry {
    std::function<QWidget*()> Create;
    // Shut-down: the window's timers stop.
    std::function<void(QWidget*)> StopTimers;
    // Taking the module out, the idle lock and the shut-down: its panes stop.
    std::function<void(QWidget*)> StopPanes;
    // Shut-down, before the panes stop: what plays now is saved for the next start.
    std::function<void(QWidget*)> SaveCurrentPlay;
    // Escape in full screen.
    std::function<void(QWidget*)> LeaveFullScreen;
    // A key of the main window's own controls that it passes on (down or
    // up); true when it was one of the module's hot keys. Keys aimed inside
    // the module's window are that window's to take.
    std::function<bool(QWidget*, QKeyEvent*, bool down)> Key;
    // The map module: whether the client holds a map (the help prompt otherwise).
    std::function<bool()> HasContent;
};

class TForm_Main : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kVersion = "V2.2.0311";

    explicit TForm_Main(TPublicInfo& info);
    ~TForm_Main() override;

    // The window of module (1..5) and its hooks; created on first use.
    static void SetModule(int module, TModuleEntry entry);
    static void ClearModules();
    // Extra steps of the loader, after the lists of the core (other lists' retrieves).
    static void AddLoaderStep(std::function<void(TPublicInfo&)> step);

    // The loader: threads, control lists, callback, recording settings, the
    // service's tables. Run once from the first show (tests call it).
    void LoadAllResources();
    // Module switch; nothing when not allowed or already shown.
    void SwitchModule(int module);
    int CurrentModule() const { return currentModule_; }
    // Whether the idle lock is pending (the next click opens the lock dialog).
    bool LockPending() const { return lockPending_; }
    // One tick of the idle-lock timer (tests call it with their own ticks).
    void IdleTick(uint32_t now);
    // Hides the menu and title bars in full screen (the live view calls it by name).
    Q_INVOKABLE void SetFullScreen(bool on);
    // The button bar as the operator's rights show it.
    void ApplyRights();
    // The shut-down sequence; runs once.
    void Shutdown();
    // The module's window; null before its first use.
    QWidget* ModuleForm(int module) const;
    TForm_MainEx* MainEx() const { return mainEx_; }
    // Takes module out into the second main window, as a drop of its button
    // outside the main window does.
    void TakeOut(int module);
    // The menu items (title-strip menu and tray menu); object names as the actions.
    void RunMenu(const QString& name);
    QMenu* TrayMenu() const { return PopupMenu2; }
    QSystemTrayIcon* TrayIcon() const { return RzTrayIcon1; }
    // Skip the wait box and the process killer (tests).
    bool TestMode = false;
    // Where the process killer Taskend is looked for at exit: beside the
    // client program, wherever its home folder is.
    std::string TaskendFolder;
    // Opens a picture file in the picture dialog once it exists (a pop-up's
    // link); false when it did not appear.
    bool ShowPicture(const std::string& file);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildTitleStrip();
    void BuildTopBar();
    void UpdateGauges();
    void ShowLock();
    bool LocalCms() const;
    bool ExitAllowed();
    void BuildMenus();
    void EnableMenuRights(QMenu* menu);
    QWidget* CreateModuleForm(int module);
    void DockForm(QWidget* form);
    void StopModulePanes(int module);
    void ForEachModule(void (*run)(const TModuleEntry&, QWidget*));
    void ModuleButtonReleased(int module);
    // Key preview: the main window sees every key aimed at it or a widget
    // inside it first; true when it took the key.
    bool PreviewKey(QWidget* target, QKeyEvent* event);
    bool KeyToModule(QKeyEvent* event, bool down);

    TPublicInfo& info_;
    Lib::TZorvikDynamicFormList dynamicForms_;
    std::map<int, QPointer<QWidget>> modules_;
    TTitleDrag drag_;
    int currentModule_ = 0;
    bool lockPending_ = false;
    bool exitFromTray_ = false;
    bool shown_ = false;
    bool shutDown_ = false;
    uint32_t lastInputTick_ = 0;
    TCPUUsage cpu_;

    QFrame* RzPanel_MainMenu;
    QLabel* RzLabel_EXEName;
    QToolButton* Image_Menu;
    QToolButton* Image_Lock;
    QToolButton* Image_Min;
    QToolButton* Image_Max;
    QToolButton* Image_Close;
    QFrame* RzPanel_TopBar;
    QToolButton* ModuleButtons[6] = {};
    QProgressBar* RzProgressBar_CPU;
    QLabel* RzLabel_CPU;
    QProgressBar* RzProgressBar_Memory;
    QLabel* RzLabel_Memory;
    QLabel* Image_TopBar_Logo;
    QLabel* RzLabel_Company;
    QFrame* RzPanel_Main_BK;
    TForm_MainEx* mainEx_ = nullptr;
    QMenu* PopupMenu1;
    QMenu* PopupMenu2;
    QSystemTrayIcon* RzTrayIcon1;
    QTimer Timer_hook;
    QTimer Timer1;
};

}  // namespace Client
