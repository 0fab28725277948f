// The client on a 1280x1024 operator screen: every module and page lies on
// the screen and keeps the main window's size, idle and stopped video panes
// show their background and so does the live area around them in every
// layout, every dialog button can be reached, and a screen reader finds a
// name for every control and list.
//
// The cases run on an X display of that size of their own (Xvfb, so that
// what the device draws into the panes' native windows is on the screen as
// the operator sees it); without Xvfb they run offscreen on a screen of the
// same size.

#include "client/app/tests/EndToEndSupport.h"
#include "client/admin/Unit_Form_AdminContainer.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/map/Unit_Form_Map.h"
#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/map/Unit_Handler_MapImageList.h"
#include "client/playback/Unit_Form_RePlay.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QRegion>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// Starts an X server of the operator's screen size for this process (it ends
// with the process) and points Qt at it; offscreen on a screen of that size
// when no X server can be started.
class OperatorScreen : public ::testing::Environment {
public:
    void SetUp() override {
        std::string display = StartXvfb();
        if (!display.empty()) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            return;
        }
        const std::string config = "/tmp/marlune-screen-" + std::to_string(getpid()) + ".json";
        std::ofstream(config) << R"({"screens":[{"name":"operator","x":0,"y":0,"width":)" << kScreenWidth
                              << R"(,"height":)" << kScreenHeight << R"(,"logicalDpi":96,"dpr":1}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }

private:
    static std::string StartXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return {};
        pid_t pid = fork();
        if (pid < 0) return {};
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        return number.empty() ? std::string() : ":" + number;
    }
};

const auto* const kScreenEnvironment = ::testing::AddGlobalTestEnvironment(new OperatorScreen);

// What an operator works with: buttons, edits, boxes, sliders, tabs and lists.
bool IsControl(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSlider*>(w) ||
           qobject_cast<QTabBar*>(w);
}

// A part of another control (a spin box's edit, a view's scroll bar or cell
// widget) or a control a scroll area shows by scrolling.
bool IsInner(QWidget* w, QWidget* root) {
    for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QTabWidget*>(p) ||
            qobject_cast<QScrollArea*>(p))
            return true;
        if (qobject_cast<QAbstractScrollArea*>(p) && !qobject_cast<QAbstractItemView*>(w->parentWidget()) &&
            qobject_cast<QScrollBar*>(w))
            return true;
    }
    return false;
}

std::vector<QWidget*> Controls(QWidget* root) {
    std::vector<QWidget*> found;
    for (QWidget* w : root->findChildren<QWidget*>())
        // A control its panels clip away entirely (a parked pane) is not shown.
        if (w->isVisible() && !w->visibleRegion().isEmpty() && w->window() == root->window() && IsControl(w) &&
            !qobject_cast<QScrollBar*>(w) && !IsInner(w, root))
            found.push_back(w);
    return found;
}

std::string Describe(QWidget* w) {
    std::string path = w->objectName().toStdString();
    for (QWidget* p = w->parentWidget(); p && path.size() < 200; p = p->parentWidget())
        if (!p->objectName().isEmpty()) path = p->objectName().toStdString() + "/" + path;
    return path + " (" + w->metaObject()->className() + ")";
}

// Every object the accessibility tree below root reaches.
void Reachable(QAccessibleInterface* iface, std::set<QObject*>& seen, int depth = 0) {
    if (!iface || depth > 40) return;
    if (QObject* object = iface->object()) {
        if (!seen.insert(object).second) return;
    }
    const int count = iface->childCount();
    for (int i = 0; i < count && i < 400; ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child && child->object() && child->object() != iface->object()) Reachable(child, seen, depth + 1);
    }
}

// The buttons of dialog an operator cannot press whole: reaching past the
// dialog or its rounded outline, or lying under another control.
std::vector<std::string> UnreachableButtons(QWidget* dialog) {
    std::vector<std::string> found;
    const QRegion outline = dialog->mask().isEmpty() ? QRegion(dialog->rect()) : dialog->mask();
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || IsInner(button, dialog)) continue;
        const QRect at(button->mapTo(dialog, QPoint(0, 0)), button->size());
        const QRect inner = at.adjusted(2, 2, -2, -2);
        bool reachable = dialog->rect().contains(at);
        for (QPoint p : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight(), inner.center()}) {
            QWidget* top = dialog->childAt(p);
            reachable = reachable && outline.contains(p) && top && (top == button || button->isAncestorOf(top));
        }
        if (!reachable) found.push_back(Describe(button));
    }
    return found;
}

class ScreenEndToEnd : public EndToEnd {
protected:
    // Each module, and in the two containers each page, as the operator opens them.
    void ForEveryPage(const std::function<void(const std::string&, QWidget*)>& check) {
        const struct {
            int module;
            const char* button;
        } modules[] = {{TMainLogic::RealPlay, "Image_RealPlay"},
                       {TMainLogic::RePlay, "Image_RePlay"},
                       {TMainLogic::Map, "Image_Map"},
                       {TMainLogic::Manage, "Image_Manage"},
                       {TMainLogic::Config, "Image_Config"}};
        for (const auto& m : modules) {
            if (m.module == TMainLogic::Map)
                OnModal("TForm_MapHelp", [](QWidget* help) { Click(help, "RzBmpButton_OK"); });
            Click(Main(), m.button);
            QWidget* form = Module(m.module);
            ASSERT_NE(form, nullptr) << m.button;
            Settle();
            if (auto* container = dynamic_cast<TForm_AdminContainer*>(form)) {
                for (QPushButton* page : container->RzPanel_Right_BK->findChildren<QPushButton*>()) {
                    page->click();
                    Settle();
                    check(std::string(m.button) + "/" + page->objectName().toStdString(), form);
                }
                continue;
            }
            check(m.button, form);
            // Playback's picture page and file list, then back to the video and the time axis.
            if (m.module == TMainLogic::RePlay)
                for (const char* view : {"Image_32", "Image_12", "Image_11", "Image_31"}) {
                    Click(form, view);
                    Settle();
                    check(std::string(m.button) + "/" + view, form);
                }
        }
    }

    // Lets layouts, paints and the window system catch up.
    static void Settle() {
        WaitFor([] { return false; }, 150);
    }

    // The share of a pane's pixels on the screen that are not its
    // background. Under X11 the screen is read from the root window, so
    // that what another window left there counts and no native window is
    // made for the grab.
    static double ForeignShare(QWidget* video, QColor background) {
        long all = 0;
        const long foreign = ForeignPixels(video, background, QRegion(video->rect()), 2, &all);
        return all ? double(foreign) / double(all) : 1;
    }

    // How many pixels of within (widget's coordinates) on the screen differ
    // from background, looking at every step-th pixel of every step-th row;
    // seen counts the pixels looked at. Every pixel when step is 1.
    static long ForeignPixels(QWidget* widget, QColor background, const QRegion& within, int step,
                              long* seen = nullptr) {
        QImage picture;
        if (QGuiApplication::platformName() == "xcb") {
            const QPoint at = widget->mapToGlobal(QPoint(0, 0));
            picture = widget->screen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
        } else {
            picture = widget->grab().toImage();
        }
        if (seen) *seen = 0;
        if (picture.isNull()) return 1;
        long foreign = 0;
        for (int y = 0; y < picture.height(); y += step)
            for (int x = 0; x < picture.width(); x += step) {
                if (!within.contains(QPoint(x, y))) continue;
                if (seen) ++*seen;
                QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                        std::abs(c.blue() - background.blue()) >
                    24)
                    ++foreign;
            }
        return foreign;
    }

    // The part of the live area no shown pane covers: what a layout leaves
    // over when the area does not divide evenly.
    static QRegion OutsidePanes(QWidget* area) {
        QRegion rest(area->rect());
        for (QWidget* child : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) rest -= child->geometry();
        return rest;
    }
};

TEST_F(ScreenEndToEnd, EveryModuleAndPageKeepsTheMainWindowOnTheScreen) {
    const QRect screen(0, 0, kScreenWidth, kScreenHeight);
    StartClient();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), screen);
    ForEveryPage([&](const std::string& page, QWidget* form) {
        EXPECT_LE(Main()->minimumSizeHint().width(), 1014) << page;
        EXPECT_LE(Main()->minimumSizeHint().height(), 704) << page;
        EXPECT_LE(Main()->minimumWidth(), 1014) << page;
        EXPECT_LE(Main()->minimumHeight(), 704) << page;
        EXPECT_TRUE(screen.contains(Main()->frameGeometry()))
            << page << ": window at " << Main()->frameGeometry().x() << "," << Main()->frameGeometry().y() << " size "
            << Main()->frameGeometry().width() << "x" << Main()->frameGeometry().height();
        const QRect window(Main()->mapToGlobal(QPoint(0, 0)), Main()->size());
        for (QWidget* strip : {Find(Main(), "RzPanel_MainMenu"), form})
            for (QWidget* control : Controls(strip)) {
                const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
                EXPECT_TRUE(screen.contains(at) && window.contains(at))
                    << page << ": " << Describe(control) << " at " << at.x() << "," << at.y() << " size " << at.width()
                    << "x" << at.height();
            }
    });
}

TEST_F(ScreenEndToEnd, AScreenReaderFindsANameForEveryControlAndList) {
    StartClient();
    ForEveryPage([&](const std::string& page, QWidget* form) {
        std::set<QObject*> reachable;
        Reachable(QAccessible::queryAccessibleInterface(Main()), reachable);
        for (QWidget* strip : {Find(Main(), "RzPanel_MainMenu"), Find(Main(), "RzPanel_TopBar"), form})
            for (QWidget* control : Controls(strip)) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
                ASSERT_NE(iface, nullptr) << Describe(control);
                EXPECT_FALSE(iface->text(QAccessible::Name).trimmed().isEmpty())
                    << page << ": no name for " << Describe(control);
                EXPECT_TRUE(reachable.count(control))
                    << page << ": not in the accessibility tree: " << Describe(control);
                auto* view = qobject_cast<QAbstractItemView*>(control);
                if (view && view->model() && view->model()->rowCount() > 0) {
                    // A list's rows are read out, not only the list.
                    bool read = false;
                    for (int i = 0; i < iface->childCount() && i < 40 && !read; ++i)
                        if (QAccessibleInterface* row = iface->child(i))
                            read = !row->text(QAccessible::Name).trimmed().isEmpty();
                    EXPECT_TRUE(read) << page << ": rows not read out: " << Describe(control);
                }
            }
    });
}

TEST_F(ScreenEndToEnd, EveryDialogButtonLiesInsideItsDialogUncovered) {
    StartClient();
    std::vector<std::string> opened;
    // Checks the dialog named name that step opens, then closes it.
    auto check = [&](const char* name, const std::function<void()>& step) {
        OnModal(name, [&, name](QWidget* dialog) {
            opened.push_back(name);
            for (const std::string& button : UnreachableButtons(dialog)) ADD_FAILURE() << name << ": " << button;
            qobject_cast<QDialog*>(dialog)->reject();
        });
        step();
        EndModalWatchers();
    };
    for (const char* item : {"N_LocalConfig", "N_Tool", "N_ChangePwd", "N_About"})
        check(item == std::string("N_LocalConfig") ? "TForm_Config_Local"
              : item == std::string("N_Tool")      ? "TForm_Tool"
              : item == std::string("N_ChangePwd") ? "TForm_ChangePwd"
                                                   : "TForm_About",
              [&] { Main()->findChild<QMenu*>("PopupMenu1")->findChild<QAction*>(item)->trigger(); });
    check("TForm_CloseChoose", [&] { Click(Main(), "Image_Close"); });

    auto page = [&](const char* button) {
        Click(Main(), "Image_Config");
        auto* container = dynamic_cast<TForm_AdminContainer*>(Module(TMainLogic::Config));
        Find<QPushButton>(container->RzPanel_Right_BK, button)->click();
        return container->CurrentForm();
    };
    QWidget* hosts = page("Image_Host");
    check("TForm_RemoteHost_Add", [&] { Click(hosts, "RzBmpButton_RemoteHost_Add"); });
    auto* branches = Find<QTreeWidget>(hosts, "RzTreeView_Branch");
    branches->setCurrentItem(branches->topLevelItem(0)->child(0));
    check("TForm_Branch_Add", [&] { hosts->findChild<QAction*>("Menu_Branch_Add")->trigger(); });
    check("TForm_SoftServer_Add", [&] { Click(page("Image_SoftServer"), "RzBmpButton_SoftServer_Add"); });
    check("TForm_User_Add", [&] { Click(page("Image_User"), "RzBmpButton_User_Add"); });
    check("TForm_Template", [&] { Click(page("Image_Record_Server"), "RzBmpButton_RecordPlan"); });

    // The lock dialog opens on the click after the lock button.
    OnModal("TForm_Lock", [&](QWidget* lock) {
        opened.push_back("TForm_Lock");
        for (const std::string& button : UnreachableButtons(lock)) ADD_FAILURE() << "TForm_Lock: " << button;
        Type(lock, "RzMaskEdit_Pwd", "809317");
        Click(lock, "RzButton1");
    });
    Click(Main(), "Image_Lock");
    Mouse(Main(), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(opened.size(), 11u);
}

// What covered an idle live pane (the login dialog, a dialog closed over
// it) and what the device drew into a pane whose play ended must give way
// to the pane's background: once the client has painted, and at once, from
// the display itself, while the client is still busy and paints nothing.
TEST_F(ScreenEndToEnd, IdleAndStoppedLivePanesShowTheirBackground) {
    const QColor background("#202020");
    const std::string host = AddRecorder("机房录像机", 2);
    const std::vector<std::string> channels = Channels(host);
    // The last session's live view: its second pane plays again at the start.
    std::ofstream(Home() + "/config.ini") << "[CurrentPlay]\nPlayMode=4\nRemoteChannelID1=" << channels[1] << "\n";
    StartClient();
    auto* live = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    ASSERT_NE(live, nullptr);
    TRTVContext* restored = live->Panes().Items(1);
    ASSERT_TRUE(WaitFor([&] { return restored->Play->Connected.load(); }, 10000)) << SimLog();
    Settle();
    // Less than this share of a pane may differ: the border's antialiasing.
    constexpr double kTolerance = 0.01;
    auto idle = [&] {
        std::vector<TRTVContext*> panes;
        for (int i = 0; i < live->Panes().LayoutMode; ++i)
            if (!live->Panes().Items(i)->Play->Playing) panes.push_back(live->Panes().Items(i));
        return panes;
    };
    for (TRTVContext* pane : idle())
        EXPECT_TRUE(WaitFor([&] { return ForeignShare(pane->VideoPanel, background) < kTolerance; }, 3000))
            << "after login: pane " << pane->WindowIndex << " share " << ForeignShare(pane->VideoPanel, background);

    TRTVContext* pane = live->Panes().Items(0);
    pane->PlayChannel(host, channels[0]);
    ASSERT_TRUE(WaitFor([&] { return pane->Play->Connected.load(); }, 10000)) << SimLog();
    ASSERT_TRUE(WaitFor([&] { return ForeignShare(pane->VideoPanel, background) > 0.2; }, 10000))
        << "the device's picture never showed";
    // Read before the client gets to paint again.
    pane->CloseButton->click();
    ASSERT_FALSE(pane->Play->Playing);
    EXPECT_LT(ForeignShare(pane->VideoPanel, background), kTolerance) << "stopped pane, before the client painted";
    EXPECT_TRUE(WaitFor([&] { return ForeignShare(pane->VideoPanel, background) < kTolerance; }, 3000))
        << "stopped pane: share " << ForeignShare(pane->VideoPanel, background);

    // A dialog over the panes, closed while the client is busy.
    bool covered = false;
    OnModal("TForm_About", [&](QWidget* about) {
        WaitFor([] { return false; }, 300);
        const QRect over = about->frameGeometry();
        about->hide();
        for (TRTVContext* idlePane : idle()) {
            const QRect at(idlePane->VideoPanel->mapToGlobal(QPoint(0, 0)), idlePane->VideoPanel->size());
            covered = covered || at.intersects(over);
            EXPECT_LT(ForeignShare(idlePane->VideoPanel, background), kTolerance)
                << "before the client painted: pane " << idlePane->WindowIndex;
        }
        qobject_cast<QDialog*>(about)->reject();
    });
    Main()->findChild<QMenu*>("PopupMenu1")->findChild<QAction*>("N_About")->trigger();
    EndModalWatchers();
    EXPECT_TRUE(covered) << "the dialog covered no idle pane";
    for (TRTVContext* idlePane : idle())
        EXPECT_TRUE(WaitFor([&] { return ForeignShare(idlePane->VideoPanel, background) < kTolerance; }, 3000))
            << "after a dialog: pane " << idlePane->WindowIndex;

    // Each layout, shown over the last and in full screen, leaves the rows
    // and columns its panes do not cover to the area's background: nothing
    // of a larger pane (its border, the selected one's colour) stays there.
    QWidget* area = Find(live, "RzPanel_RTV");
    live->Panes().SelectPane(3);
    for (bool fullScreen : {false, true}) {
        if (fullScreen) Click(live, "Image_FullScreen");
        for (int layout : {1, 4, 6, 8, 9, 13, 16, 25, 33, 36, 25, 16, 13, 9, 8, 6, 4}) {
            Click(live, ("Image_Screen" + std::to_string(layout)).c_str());
            auto stale = [&] { return ForeignPixels(area, background, OutsidePanes(area), 1); };
            EXPECT_TRUE(WaitFor([&] { return stale() == 0; }, 2000))
                << (fullScreen ? "full screen, " : "") << layout << " panes on " << area->width() << "x"
                << area->height() << ": " << stale() << " pixels not background";
        }
    }
    Click(live, "Image_FullScreen");
}

// The standard file dialog as the tool page's 数据导入 opens it.
TEST_F(ScreenEndToEnd, QtsOwnDialogsSpeakChinese) {
    StartClient();
    QStringList texts;
    OnModal("TForm_Tool", [&](QWidget* tool) {
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files || !files->isVisible()) return;
            watch.stop();
            files->setDirectory(QString::fromStdString(Home()));
            for (auto* label : files->findChildren<QLabel*>()) texts << label->text();
            for (auto* button : files->findChildren<QPushButton*>()) texts << button->text();
            Shoot(files, "file-dialog");
            files->reject();
        });
        watch.start();
        Click(tool, "RzButton_In");
        qobject_cast<QDialog*>(tool)->reject();
    });
    Main()->findChild<QMenu*>("PopupMenu1")->findChild<QAction*>("N_Tool")->trigger();
    EndModalWatchers();
    const QString shown = texts.join('|');
    for (const char* text : {"文件名", "取消"}) EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    for (const char* text : {"File name", "Cancel", "Look in"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(text))) << text << ": " << shown.toStdString();
}

// The keyboard and mouse of the X display: the X server sends what they do
// to the window under the pointer or with the input focus, as it does for
// the operator's.
class XInput {
public:
    XInput() : display_(XOpenDisplay(nullptr)) {}
    ~XInput() {
        if (display_) XCloseDisplay(display_);
    }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool Open() const { return display_ != nullptr; }
    // A left click at the middle of widget.
    void Click(QWidget* widget) { ClickAt(widget->mapToGlobal(widget->rect().center())); }
    // A left click at a point of the screen.
    void ClickAt(QPoint at) {
        XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        Pace();
    }
    // Presses and releases the key of sym (with Ctrl held when ctrl), at
    // the pace of a person typing.
    void Press(KeySym sym, bool ctrl = false) { PressWith(sym, ctrl ? XK_Control_L : NoSymbol); }
    // The same with the modifier key held (NoSymbol: none).
    void PressWith(KeySym sym, KeySym modifier) {
        const KeyCode held = modifier == NoSymbol ? 0 : XKeysymToKeycode(display_, modifier);
        const KeyCode code = XKeysymToKeycode(display_, sym);
        if (held) XTestFakeKeyEvent(display_, held, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (held) XTestFakeKeyEvent(display_, held, False, CurrentTime);
        Pace();
    }
    void Type(const std::vector<KeySym>& keys) {
        for (KeySym key : keys) Press(key);
    }
    // Holds the key of sym down for ms, as the operator holds an arrow: the
    // display repeats it meanwhile as it does for a keyboard.
    // A key given as during is pressed and let go halfway.
    void Hold(KeySym sym, int ms, KeySym during = NoSymbol) {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XFlush(display_);
        WaitFor([] { return false; }, ms / 2);
        if (during != NoSymbol) Press(during);
        WaitFor([] { return false; }, ms - ms / 2);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        Pace();
    }

private:
    void Pace() {
        XFlush(display_);
        WaitFor([] { return false; }, 150);
    }

    Display* display_;
};

// Plays a channel in the pane and clicks the pane, as the operator selects a
// playing pane; false when the device never connected.
bool PlayAndSelect(TRTVContext* pane, const std::string& host, const std::string& channel, XInput& input) {
    pane->PlayChannel(host, channel);
    if (!WaitFor([&] { return pane->Play->Connected.load(); }, 10000)) return false;
    input.Click(pane->VideoPanel);
    return true;
}

// Typing in the tree search box on a real display: the list of matches
// follows the letters without taking the keyboard from the box, and the
// arrows and Enter pick a match whether the list is open or was closed.
TEST_F(ScreenEndToEnd, ASearchTypedOnTheKeyboardKeepsEveryLetterAndPicksWithTheArrows) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    for (const char* name : {"杭州分站", "杭州分组"}) ASSERT_FALSE(AddBranch(name).empty()) << name;
    StartClient();
    QWidget* live = Module(TMainLogic::RealPlay);
    auto* tree = Find<QTreeWidget>(live, "RzTreeView_Remote");
    auto* search = Find<QComboBox>(live, "RzComboBox_Search");
    ASSERT_TRUE(WaitFor([&] { return FindNode(tree, QString::fromUtf8("杭州分组")) != nullptr; }));
    XInput input;
    ASSERT_TRUE(input.Open());
    input.Click(search);
    ASSERT_TRUE(WaitFor([&] { return search->hasFocus(); }, 3000));
    const std::vector<KeySym> hzfz = {XK_h, XK_z, XK_f, XK_z};
    input.Type(hzfz);
    EXPECT_EQ(search->currentText(), "hzfz");
    ASSERT_EQ(search->count(), 2);
    const QString first = search->itemText(0), second = search->itemText(1);
    auto chosen = [&] { return tree->currentItem() ? tree->currentItem()->text(0) : QString(); };
    Shoot(Main(), "live-view-search");

    // The list is open: Down highlights the first match, Enter picks it.
    input.Type({XK_Down, XK_Return});
    EXPECT_EQ(chosen(), first);

    // Typed anew and the list closed (Escape): Down opens it at the first
    // match without picking, a second Down walks on, Enter picks.
    input.Press(XK_a, true);
    input.Type(hzfz);
    EXPECT_EQ(search->currentText(), "hzfz");
    input.Type({XK_Escape, XK_Down});
    EXPECT_EQ(chosen(), first) << "Down alone picked a node";
    EXPECT_EQ(search->currentText(), first);
    input.Type({XK_Down, XK_Return});
    EXPECT_EQ(chosen(), second);
    EXPECT_TRUE(search->hasFocus());
}

// A pop-up resting at the bottom right over the pan-tilt panel: a click on
// 调用 under it, outside its link line, reaches the button and the preset
// call reaches the device.
TEST_F(ScreenEndToEnd, AClickOnThePresetCallUnderAPopUpReachesTheDevice) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    using Client::Lib::TZorvikFormUIWithMsnMsg;
    // The pop-up rests until the click.
    struct RestoreTimings {
        Client::Lib::TZorvikMsnMsgTimings saved = TZorvikFormUIWithMsnMsg::Timings();
        ~RestoreTimings() { TZorvikFormUIWithMsnMsg::SetTimings(saved); }
    } restore;
    TZorvikFormUIWithMsnMsg::SetTimings({restore.saved.StepMs, 60000});
    const std::string host = AddRecorder("机房录像机", 1);
    StartClient();
    auto* live = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    ASSERT_NE(live, nullptr);
    // The program shows its window maximised; no window manager runs on the
    // test display to do that, so the window takes the screen itself.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    Main()->setGeometry(available);
    XInput input;
    ASSERT_TRUE(input.Open());
    TRTVContext* pane = live->Panes().Items(0);
    ASSERT_TRUE(PlayAndSelect(pane, host, Channels(host)[0], input)) << SimLog();
    auto* presets = Find<QComboBox>(live, "RzComboBox_PreviewNode");
    auto* call = Find<QToolButton>(live, "RzToolButton3");
    ASSERT_TRUE(presets && call && call->isVisible());
    presets->setCurrentIndex(2);

    // The pane's snapshot: its pop-up, with the link to the picture, comes
    // to rest at the bottom right, over 调用 but not with its link line.
    input.Click(pane->PictureButton);
    QPointer<QWidget> popUp;
    ASSERT_TRUE(WaitFor([&] { return (popUp = PopUp(QString::fromUtf8("抓图成功"), true)) != nullptr; }, 10000))
        << SimLog();
    const QPoint target = call->mapToGlobal(call->rect().center());
    ASSERT_TRUE(WaitFor([&] { return popUp && available.contains(popUp->geometry()); }, 5000));
    ASSERT_TRUE(popUp->geometry().contains(target)) << "the pop-up does not cover 调用";
    QWidget* link = Find(popUp, "lblMsg1");
    ASSERT_FALSE(QRect(link->mapToGlobal(QPoint(0, 0)), link->size()).contains(target));
    Shoot(Main(), "live-view-popup-over-preset");

    input.Click(call);
    EXPECT_TRUE(SimSent("RTV_PTZPreset", {"PTZKind=2", "Preset=3"})) << SimLog();
    EXPECT_FALSE(popUp.isNull());
}

// The map module, answering the help it offers while no map exists.
TForm_Map* OpenMap(QWidget* main, TPublicInfo& info) {
    if (info.MapInfoList.Count() == 0) OnModal("TForm_MapHelp", [](QWidget* help) { Click(help, "RzBmpButton_OK"); });
    Click(main, "Image_Map");
    return static_cast<TForm_Map*>(static_cast<TForm_Main*>(main)->ModuleForm(TMainLogic::Map));
}

// What the operator's keys made the simulated device do, by its journal:
// "turn <PTZKind>:<PTZState>" or "picture" each.
std::vector<std::string> KeyCommands(const std::string& journal) {
    std::vector<std::string> done;
    auto field = [](const std::string& line, const std::string& name) {
        size_t at = line.find(" " + name + "=");
        if (at == std::string::npos) return std::string("?");
        at += name.size() + 2;
        return line.substr(at, line.find(' ', at) - at);
    };
    std::istringstream in(journal);
    for (std::string line; std::getline(in, line);) {
        line += ' ';
        if (line.rfind("SIM CallFuction RTV_PTZTurn ", 0) == 0)
            done.push_back("turn " + field(line, "PTZKind") + ":" + field(line, "PTZState"));
        else if (line.rfind("SIM CallFuction RTV_Picture ", 0) == 0)
            done.push_back("picture");
    }
    return done;
}

// The keyboard of the live and the map windows on a real display, hot keys
// on and off, a pane playing or none, idle and just after four panes
// started: an arrow aimed at a tree reaches the window, which turns the
// selected playing pane's camera (one start on the press and one stop on
// the release, however long the key is held and repeated), and the tree,
// which moves or opens its rows as always; the keys the window does nothing
// with are the tree's; a text box's caret keys send nothing to the device,
// and its Alt keys still reach the window; a turn held while another module
// is shown stops as the window goes.
TEST_F(ScreenEndToEnd, KeysReachTheWindowFirstAndTheWidgetWithTheKeyboard) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    const std::string host = AddRecorder("机房录像机", 4);
    const std::vector<std::string> channels = Channels(host);
    StartClient();
    Main()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    XInput input;
    ASSERT_TRUE(input.Open());
    auto* live = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    ASSERT_NE(live, nullptr);
    auto* liveTree = Find<QTreeWidget>(live, "RzTreeView_Remote");
    auto* search = Find<QComboBox>(live, "RzComboBox_Search");
    ASSERT_TRUE(WaitFor([&] { return FindNode(liveTree, QString::fromUtf8("机房录像机")) != nullptr; }));
    TForm_Map* map = OpenMap(Main(), Info());
    ASSERT_NE(map, nullptr);
    auto* mapTree = Find<QTreeWidget>(map, "RzTreeView_Remote");

    enum Focus { LiveTree, Search, LivePane, MapTree };
    const char* kHost = "机房录像机";
    const char* kUp = "turn 0:0, turn 0:1";
    const char* kDown = "turn 1:0, turn 1:1";
    const struct {
        const char* name;
        Focus focus;
        // Panes of the window started anew before the key (the first selected).
        int playing;
        // The tree's current node before the key, and whether the recorder
        // is open (for the search box: whether its list of matches is).
        const char* node;
        bool open;
        // The key as X names it, Alt+ before it when held with Alt; held
        // for holdMs, or pressed as in typing.
        const char* key;
        int holdMs;
        // What the device was sent, and the tree's current node after the
        // key ("+" open, "-" closed) or the search box's text and caret.
        const char* device;
        const char* after;
        bool hotKeys = true;
        // A key pressed while the key is held (none when null).
        const char* during = nullptr;
    } cases[] = {
        {"no pane plays: Right opens a branch", LiveTree, 0, kHost, false, "Right", 0, "", "机房录像机+"},
        {"no pane plays: Down moves on", LiveTree, 0, kHost, true, "Down", 0, "", "通道1"},
        {"no pane plays: Up moves back", LiveTree, 0, "通道2", true, "Up", 0, "", "通道1"},
        {"a pane plays: Up turns it and moves back", LiveTree, 1, "通道2", true, "Up", 0, kUp, "通道1"},
        {"a pane plays: Left turns it and closes the branch", LiveTree, 1, kHost, true, "Left", 0, "turn 2:0, turn 2:1",
         "机房录像机-"},
        {"a pane plays: Right turns it and opens the branch", LiveTree, 1, kHost, false, "Right", 0,
         "turn 3:0, turn 3:1", "机房录像机+"},
        {"a held Down turns once and walks the tree", LiveTree, 1, "通道1", true, "Down", 2500, kDown, "通道4"},
        {"End is the tree's", LiveTree, 1, kHost, true, "End", 0, "", "通道4"},
        {"Home is the tree's", LiveTree, 1, "通道3", true, "Home", 0, "", "top"},
        {"hot keys off: the tree alone", LiveTree, 1, "通道2", true, "Down", 0, "", "通道3", false},
        {"search box: End then Left only move the caret", Search, 1, nullptr, false, "Left", 0, "", "td|1"},
        {"search box: Home then Right only move the caret", Search, 1, nullptr, false, "Right", 0, "", "td|1"},
        {"search box: Alt+P takes the snapshot", Search, 1, nullptr, false, "Alt+p", 0, "picture", "td|2"},
        {"search box, its matches listed: Alt+P takes the snapshot", Search, 1, nullptr, true, "Alt+p", 0, "picture",
         "td|2"},
        {"four panes just started: a held Up turns once", LivePane, 4, nullptr, true, "Up", 2500, kUp, ""},
        {"map: Down turns the pane and moves on", MapTree, 1, "通道2", true, "Down", 0, kDown, "通道3"},
        {"map, four panes just started: a held Up turns once and walks the tree", MapTree, 4, "通道4", true, "Up", 2500,
         kUp, "top"},
        {"map, hot keys off: the tree alone", MapTree, 1, "通道2", true, "Up", 0, "", "通道1", false},
        // The window hidden mid-hold never sees the release: its turn stops as it goes.
        {"a held Up, F6 shows playback: the turn stops once", LivePane, 1, nullptr, true, "Up", 2500, kUp, "", true,
         "F6"},
        {"map, a held Down, F5 shows the live window: the turn stops once", MapTree, 1, "通道2", true, "Down", 2500,
         kDown, "通道4", true, "F5"},
    };

    auto state = [&](Focus focus) -> std::string {
        if (focus == Search)
            return search->currentText().toStdString() + "|" + std::to_string(search->lineEdit()->cursorPosition());
        if (focus == LivePane) return "";
        QTreeWidget* tree = focus == MapTree ? mapTree : liveTree;
        QTreeWidgetItem* item = tree->currentItem();
        if (!item) return "none";
        if (item == tree->topLevelItem(0)) return "top";
        std::string text = item->text(0).toStdString();
        if (item->childCount() > 0) text += item->isExpanded() ? "+" : "-";
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's list of matches would eat the first click.
        if (QApplication::activePopupWidget()) input.Press(XK_Escape);
        Info().IniFile.HotKey_IsEnable = c.hotKeys;
        const bool onMap = c.focus == MapTree;
        if (onMap)
            OpenMap(Main(), Info());
        else
            Click(Main(), "Image_RealPlay");
        Settle();
        // The panes start anew, one channel each, and the first is selected.
        std::vector<TRTVPane*> panes;
        if (onMap) {
            map->Panes().StopAll();
            for (int i = 0; i < c.playing; ++i) {
                map->Panes().Items(i)->PlayChannel(host, channels[i], 0);
                panes.push_back(map->Panes().Items(i));
            }
        } else {
            live->Panes().StopAll();
            for (int i = 0; i < c.playing; ++i) {
                live->Panes().Items(i)->PlayChannel(host, channels[i]);
                panes.push_back(live->Panes().Items(i));
            }
        }
        for (TRTVPane* pane : panes)
            ASSERT_TRUE(WaitFor([&] { return pane->Play->Connected.load(); }, 10000)) << SimLog();
        if (!panes.empty()) input.Click(panes[0]->VideoPanel);

        QTreeWidget* tree = c.focus == MapTree ? mapTree : c.focus == LiveTree ? liveTree : nullptr;
        if (tree) {
            QTreeWidgetItem* recorder = FindNode(tree, QString::fromUtf8(kHost));
            ASSERT_NE(recorder, nullptr);
            recorder->setExpanded(c.open);
            QTreeWidgetItem* node = FindNode(tree, QString::fromUtf8(c.node));
            ASSERT_NE(node, nullptr);
            tree->scrollToItem(node);
            Settle();
            input.ClickAt(tree->viewport()->mapToGlobal(tree->visualItemRect(node).center()));
            ASSERT_TRUE(WaitFor([&] { return tree->hasFocus() && tree->currentItem() == node; }, 3000));
        } else if (c.focus == Search) {
            input.Click(search);
            ASSERT_TRUE(WaitFor([&] { return search->hasFocus(); }, 3000));
            input.Press(XK_a, true);
            // 通道 reads TD, and the matches show; Escape closes their list.
            input.Type({XK_t, XK_d});
            ASSERT_TRUE(WaitFor([&] { return search->completer()->popup()->isVisible(); }, 3000));
            if (!c.open) input.Type({XK_Escape, std::string(c.key) == "Right" ? KeySym(XK_Home) : KeySym(XK_End)});
        } else {
            ASSERT_FALSE(QApplication::focusWidget() == liveTree || QApplication::focusWidget() == search);
        }

        const size_t before = KeyCommands(SimLog()).size();
        auto sent = [&] {
            std::string done;
            const std::vector<std::string> all = KeyCommands(SimLog());
            for (size_t i = before; i < all.size(); ++i) done += (done.empty() ? "" : ", ") + all[i];
            return done;
        };
        const std::string key = c.key;
        const bool alt = key.rfind("Alt+", 0) == 0;
        const KeySym sym = XStringToKeysym(key.substr(alt ? 4 : 0).c_str());
        ASSERT_NE(sym, KeySym(NoSymbol)) << key;
        if (c.holdMs > 0)
            input.Hold(sym, c.holdMs, c.during ? XStringToKeysym(c.during) : KeySym(NoSymbol));
        else
            input.PressWith(sym, alt ? XK_Alt_L : NoSymbol);
        WaitFor([&] { return sent() == c.device; }, 3000);
        // Anything the key sent late shows too.
        Settle();
        EXPECT_EQ(sent(), c.device);
        EXPECT_EQ(state(c.focus), c.after);
    }
}

// The pixels of within (widget's coordinates) on the screen, read from the
// root window, that are colour give or take a little.
long PixelsOf(QWidget* widget, QColor colour, const QRegion& within) {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QImage picture = widget->screen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
    long found = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!within.contains(QPoint(x, y))) continue;
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                24)
                ++found;
        }
    return found;
}

// Idle map panes draw their tag-bar buttons as idle ones: none in the
// colour of a button that can be used.
TEST_F(ScreenEndToEnd, IdleMapPanesShowTheirTagButtonsIdle) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    StartClient();
    Main()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    TForm_Map* map = OpenMap(Main(), Info());
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Panes().ScreenCount, 9);
    const QColor usable("#48BFDF");
    auto litButtons = [&] {
        std::vector<std::string> lit;
        for (int i = 0; i < map->Panes().Count(); ++i) {
            TRTVContext_Map* pane = map->Panes().Items(i);
            for (QToolButton* button : {pane->PictureButton, pane->RecordButton, pane->SoundButton,
                                        pane->FullScreenButton, pane->CloseButton})
                if (PixelsOf(button, usable, QRegion(button->rect())) > 0)
                    lit.push_back(std::to_string(i) + "/" + button->objectName().toStdString());
        }
        return lit;
    };
    EXPECT_TRUE(WaitFor([&] { return litButtons().empty(); }, 3000))
        << litButtons().size() << " lit, first " << (litButtons().empty() ? "" : litButtons()[0]);
    for (int i = 0; i < map->Panes().Count(); ++i) {
        TRTVContext_Map* pane = map->Panes().Items(i);
        std::vector<int> pictures;
        for (QToolButton* button :
             {pane->PictureButton, pane->RecordButton, pane->SoundButton, pane->FullScreenButton, pane->CloseButton})
            pictures.push_back(TRTVPane::PictureOf(button));
        EXPECT_EQ(pictures, (std::vector<int>{0, 3, 6, 12, 15})) << "pane " << i;
    }
    Shoot(Main(), "map-idle-panes");
}

// 地图编辑 with a pane playing: the panes collapse and the map shows where
// they stood, with no pixel of a frame, a title or a video left there.
TEST_F(ScreenEndToEnd, MapEditModeShowsTheMapWhereThePanesStood) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    const std::string host = AddRecorder("机房录像机", 1);
    ASSERT_FALSE(AddBranch("东区").empty());
    // Of one colour that no pane shows; smaller than the map area, so that
    // the panes stand over the picture and over the area around it.
    const QColor paper("#C8B478");
    QImage plan(800, 700, QImage::Format_RGB32);
    plan.fill(paper);
    const std::string file = Home() + "/plan.png";
    ASSERT_TRUE(plan.save(QString::fromStdString(file)));
    StartClient();
    Main()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    TForm_Map* map = OpenMap(Main(), Info());
    ASSERT_NE(map, nullptr);
    Click(map, "RzBmpButton_Edit");
    OnModal("TForm_Map_AddMap", [&](QWidget* dialog) {
        Type(dialog, "RzEdit_FileName", file);
        auto* branches = Find<QComboBox>(dialog, "RzComboBox_Branch");
        branches->setCurrentIndex(branches->findText(QString::fromUtf8("东区")));
        Click(dialog, "RzBmpButton_OK");
    });
    Click(map, "RzBmpButton_AddMap");
    ASSERT_NE(map->Images().CurrentMap, nullptr);
    Click(map, "RzBmpButton_Edit");
    ASSERT_FALSE(map->EditMode());
    TRTVContext_Map* pane = map->Panes().Items(0);
    pane->PlayChannel(host, Channels(host)[0], 0);
    ASSERT_TRUE(WaitFor([&] { return pane->Play->Connected.load(); }, 10000)) << SimLog();
    ASSERT_TRUE(WaitFor([&] { return ForeignShare(pane->VideoPanel, QColor("#202020")) > 0.2; }, 10000))
        << "the device's picture never showed";
    QWidget* area = Find(map, "RzPanel_RTV");
    QRegion stood;
    for (int i = 0; i < map->Panes().Count(); ++i) stood += map->Panes().Items(i)->FramePanel->geometry();
    ASSERT_FALSE(stood.isEmpty());

    Click(map, "RzBmpButton_Edit");
    ASSERT_TRUE(map->EditMode());
    const QRegion onPicture = stood & QRect(map->Images().Picture()->geometry()) & area->rect();
    const QRegion aside = (stood & area->rect()) - onPicture;
    ASSERT_FALSE(onPicture.isEmpty());
    ASSERT_FALSE(aside.isEmpty());
    auto left = [&] {
        return ForeignPixels(area, paper, onPicture, 1) + ForeignPixels(area, QColor("#808080"), aside, 1);
    };
    EXPECT_TRUE(WaitFor([&] { return left() == 0; }, 3000)) << left() << " pixels of panes left over the map";
    EXPECT_TRUE(pane->Play->Playing) << "the collapsed pane stopped playing";
    Shoot(Main(), "map-edit-mode-pane-playing");
    Click(map, "RzBmpButton_Edit");
}

}  // namespace
