/*
 * Runs a client against a started service and works it through its own widgets, found by object
 * name. A case sets up the service and the environment, starts the client by answering its login
 * dialog, acts and checks, and leaves through the tray menu. Modal dialogs are answered by timers
 * that OnModal starts, so OnModal has to be called before the step that opens the dialog. Requests
 * made through the fixture go to the service directly, under a login of the test's own, and so
 * bypass the client. The watchers and the environment variables belong to the whole process, which
 * is why TearDown has to clear up after each case.
 */
#include "client/app/tests/EndToEndSupport.h"

#include "client/admin/Unit_Form_AdminContainer.h"
#include "testsupport/Programs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <fstream>
#include <sstream>

namespace ClientEndToEnd {

using namespace Client;

namespace {

// The watchers OnModal starts, one a dialog name.
std::map<QString, QPointer<QTimer>>& ModalWatchers() {
    // QPointer turns null by itself when its timer is deleted, so an entry whose watcher has ended
    // can stay in the map and be used again for the same name.
    static std::map<QString, QPointer<QTimer>> watchers;
    return watchers;
}

// A watcher ends itself from inside its own timeout, where a plain delete would destroy the
// running handler. Stopping comes first, so that it cannot tick again before the deferred
// deletion.
void EndWatcher(QTimer* timer) {
    timer->stop();
    timer->deleteLater();
}

}  // namespace

void OnModal(const QString& name, std::function<void(QWidget*)> action, int waitMs, bool required) {
    // A watcher polls from the event loop instead of waiting inside it: the
    // step that opens the dialog may first wait for the service with events
    // running, and a wait nested there would hold that step up until it gave
    // up, leaving the dialog open with nobody to answer it.
    QPointer<QTimer>& slot = ModalWatchers()[name];
    if (slot) EndWatcher(slot);  // a newer step asks for this dialog now
    auto* timer = new QTimer;
    slot = timer;
    timer->setInterval(20);
    // The handler holds a copy that keeps this starting time, so waitMs counts from the call of
    // OnModal and not from the step that opens the dialog.
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, [timer, name, action, waitMs, required, clock] {
        // Only the topmost modal window is looked at; a dialog lying under another one is answered
        // once the upper one has closed.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isVisible()) {
            // Ended before the action runs, because the action may run events itself, and another
            // tick would then answer the same dialog twice.
            EndWatcher(timer);
            action(modal);
            return;
        }
        // Checked after the dialog, so one that is open at the last tick is still answered.
        if (clock.elapsed() < waitMs) return;
        EndWatcher(timer);
        if (!required) return;
        // Closing whatever is open lets the step that opened it return, so the
        // case fails here instead of waiting for the test's time limit.
        QWidget* other = QApplication::activeModalWidget();
        ADD_FAILURE() << "no dialog " << name.toStdString() << " within " << waitMs
                      << " ms; open: " << (other ? other->objectName().toStdString() : std::string("none"));
        if (auto* dialog = qobject_cast<QDialog*>(other)) dialog->reject();
    });
    timer->start();
}

void EndModalWatchers() {
    // Deleting at once is right here, since this is called outside any watcher's tick. Entries
    // whose timers are gone already are null and skipped.
    for (auto& [name, timer] : ModalWatchers())
        if (timer) delete timer.data();
    ModalWatchers().clear();
}

void Type(QWidget* root, const char* name, const std::string& text) {
    auto* edit = Find<QLineEdit>(root, name);
    ASSERT_NE(edit, nullptr) << name;
    // setText replaces the whole content and raises textChanged but not textEdited, so code tied
    // to real typing does not run.
    edit->setText(QString::fromStdString(text));
}

void Click(QWidget* root, const char* name) {
    auto* button = Find<QAbstractButton>(root, name);
    ASSERT_NE(button, nullptr) << name;
    // Does nothing on a disabled button, as with a user's click. If the click opens a modal
    // dialog, this may return only after that dialog has closed.
    button->click();
}

void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    // A release reports no button as still held, as Qt does for a real one; otherwise the button
    // counts as down. The event is delivered directly, so the widget has handled it when this
    // returns.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Key(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
    // The event carries no text, so it works shortcuts and key handlers but types nothing into an
    // edit field.
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(target, &event);
}

QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& text) {
    // Goes depth first from the top, so of several nodes with the same caption the uppermost is
    // returned.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    return nullptr;
}

QTreeWidgetItem* AddBranchOnPage(QWidget* page, const std::string& name, const std::string& shot) {
    auto* branches = Find<QTreeWidget>(page, "RzTreeView_Branch");
    if (!branches || branches->topLevelItemCount() == 0 || branches->topLevelItem(0)->childCount() == 0) {
        ADD_FAILURE() << "no branch below the organisation's root";
        return nullptr;
    }
    // The new branch's parent is the current item, here the first branch below the root.
    branches->setCurrentItem(branches->topLevelItem(0)->child(0));
    // Name and shot are captured by value because the watcher runs later, from the event loop.
    OnModal("TForm_Branch_Add", [name, shot](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", name);
        if (!shot.empty()) Shoot(dialog, shot);
        Click(dialog, "RzBmpButton_OK");
    });
    page->findChild<QAction*>("Menu_Branch_Add")->trigger();
    // There is no wait here: the branch has to be in the tree by the time the triggered action
    // returns.
    QTreeWidgetItem* added = FindNode(branches, QString::fromStdString(name));
    if (!added) {
        ADD_FAILURE() << "branch " << name << " did not show";
        return nullptr;
    }
    branches->setCurrentItem(added);
    // setCurrentItem does not raise itemClicked, so it is emitted by hand for the page to treat
    // the new branch as clicked.
    emit branches->itemClicked(added, 0);
    return added;
}

bool PoppedUp(const QString& text) { return PopUp(text) != nullptr; }

QWidget* PopUp(const QString& text, bool startsOnly) {
    // Hidden pop-ups are passed over, so one that has been closed but not yet deleted does not
    // match.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "TZorvikFormUIWithMsnMsg" && top->isVisible())
            if (auto* label = top->findChild<QLabel*>("lblMsg");
                label && (startsOnly ? label->text().startsWith(text) : label->text() == text))
                return top;
    return nullptr;
}

namespace {

// The relative luminance used by WCAG, 0 for black and 1 for white. The channels are made linear
// before weighting: 128 becomes about 0.216, not 0.5, while values up to 10 fall on the straight
// part of the curve.
double Luminance(QColor colour) {
    auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

}  // namespace

// Takes the text colour from the palette but the background from the painted window, since what
// lies behind a label may be drawn by a parent or a style sheet that the label's palette does not
// tell of.
double TextContrast(QLabel* label) {
    QWidget* window = label->window();
    // Applies the style first; before that the palette may not yet hold the colours the label is
    // drawn with.
    label->ensurePolished();
    const QColor ink = label->palette().color(label->foregroundRole());
    const QImage picture = window->grab().toImage();
    // The grabbed picture is in device pixels: at a ratio of 2, a label at 10,20 is found at
    // 20,40.
    const qreal scale = picture.devicePixelRatio();
    const QRect area =
        QRect(label->mapTo(window, QPoint(0, 0)) * scale, label->size() * scale).intersected(picture.rect());
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y)];
    // A label without a visible area gets 1, the lowest possible contrast, and so fails a check
    // for readability.
    if (counts.empty()) return 1;
    // The most frequent colour is taken as the background, as the strokes of a text cover fewer
    // pixels than the space around them.
    const QRgb face =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const double a = Luminance(ink), b = Luminance(QColor(face));
    // Gives 1 for equal colours and 21 for black on white, whichever of the two is the text.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

void ExpectReadable(QWidget* window, const QString& text) {
    QLabel* shown = nullptr;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible()) shown = label;
    ASSERT_NE(shown, nullptr) << window->objectName().toStdString() << " shows no " << text.toStdString();
    // 4.5 is the contrast WCAG asks for normal text at level AA.
    EXPECT_GE(TextContrast(shown), 4.5) << window->objectName().toStdString() << ": " << text.toStdString() << " in "
                                        << shown->palette().color(shown->foregroundRole()).name().toStdString();
}

bool ShowsWhole(QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* cell = grid->item(row, column);
    if (!cell) return true;
    // The style's margin plus one pixel, on both sides: with a margin of 2 that makes 6, so a text
    // 50 wide needs a column of at least 56.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    return grid->fontMetrics().horizontalAdvance(cell->text()) + margins <= grid->columnWidth(column);
}

namespace {

// Saves what take returns once pending paints and the device's next
// pictures have reached the screen; nothing without MARLUNE_SHOTS.
void SaveShot(const std::string& name, const std::function<QPixmap(bool onScreen)>& take) {
    const char* folder = std::getenv("MARLUNE_SHOTS");
    if (!folder || !*folder) return;
    // The predicate is never true, so this lets events run for the full 600 ms.
    WaitFor([] { return false; }, 600);
    QPixmap picture = take(QGuiApplication::platformName() == "xcb");
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QString path = QString::fromLocal8Bit(folder) + "/" + QString::fromStdString(name) + ".png";
    EXPECT_TRUE(picture.save(path)) << "saving " << path.toStdString();
}

}  // namespace

void Shoot(QWidget* widget, const std::string& name) {
    if (!widget) return;
    QWidget* window = widget->window();
    SaveShot(name, [window](bool onScreen) {
        QScreen* screen = window->screen();
        // grab() holds only what Qt paints itself, so on a real screen the window's pixels are
        // read from there, with whatever else draws into it.
        return onScreen && screen ? screen->grabWindow(window->winId()) : window->grab();
    });
}

void ShootScreen(const std::string& name) {
    SaveShot(name, [](bool onScreen) {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Window 0 stands for the whole screen.
        if (onScreen && screen) return screen->grabWindow(0);
        QWidget* main = QApplication::activeWindow();
        // Without an active window the picture is null, and saving it fails the case.
        return main ? main->grab() : QPixmap();
    });
}

void EndToEnd::SetUp() {
    ClientTest::EnsureApp();
    ASSERT_TRUE(service_.Start());
    // The slash at the end matters: file names are appended to bin_ directly.
    bin_ = Marlune::Test::ProgramFolder() + "/";
    // The control registers itself and finds the client's login in the home folder.
    setenv("MARLUNE_HOME", home_.Path().c_str(), 1);
    setenv("KOVI_SIM_LOG", (home_.Path() + "/sim.log").c_str(), 1);
    // A remembered password is sealed under a key of this home, whoever runs
    // the case: never in the user's own data or keyring.
    setenv("MARLUNE_SECRET_STORE", "file", 1);
    setenv("XDG_DATA_HOME", (home_.Path() + "/userdata").c_str(), 1);
}

void EndToEnd::TearDown() {
    // A case that has called Exit itself has left run_ empty, and there is nothing more to end.
    if (run_) Exit();
    // A watcher left from this case must not answer a dialog of the next one.
    EndModalWatchers();
    unsetenv("KOVI_SIM_LOG");
    unsetenv("MARLUNE_HOME");
}

void EndToEnd::StartClient(const std::string& code, const std::string& password) {
    // Marked as required, so a login dialog that does not appear fails the case by name. The port
    // is read when the dialog is answered.
    OnModal(
        "TForm_Login",
        [this, code, password](QWidget* login) {
            Type(login, "RzEdit_UserName", code);
            Type(login, "RzEdit_UserPwd", password);
            Type(login, "RzEdit_IP", "127.0.0.1");
            Type(login, "RzEdit_Port", std::to_string(service_.Port()));
            Click(login, "RzToolButton_Login");
        },
        60000, true);
    run_ = std::make_unique<TClientRun>(TClientOptions{home_.Path(), home_.Path(), bin_});
    ASSERT_TRUE(run_->Start());
    ASSERT_TRUE(WaitFor([this] { return Main()->CurrentModule() != TMainLogic::None; }, 20000));
}

void EndToEnd::Exit() {
    // A start that failed before the main window existed has nothing to close.
    if (Main()) {
        Main()->TrayMenu()->findChild<QAction*>("N_Exit")->trigger();
        // Events keep running until the window has hidden, and only then is the run finished.
        WaitFor([this] { return !Main()->isVisible(); });
    }
    run_->Finish();
    // Emptying run_ tells TearDown that the client has ended, and lets the case start another one.
    run_.reset();
}

QWidget* EndToEnd::OpenPage(int module, const char* moduleButton, const char* pageButton) {
    Click(Main(), moduleButton);
    auto* container = dynamic_cast<TForm_AdminContainer*>(Module(module));
    if (!container) return nullptr;
    // If the page's button is missing, the form already open is returned, so callers should check
    // that they got the page they meant.
    if (auto* button = Find<QPushButton>(container->RzPanel_Right_BK, pageButton)) button->click();
    return container->CurrentForm();
}

Zorvik::CPack EndToEnd::Request(const std::string& funNo, const Fields& fields) { return Requests(funNo, {fields}); }

Zorvik::CPack EndToEnd::Requests(const std::string& funNo, const std::vector<Fields>& records) {
    // Logs in at the first request only. A failed login leaves the flag false, so the next request
    // tries again.
    if (!loggedIn_) loggedIn_ = service_.Login("admin", "809317") == "1";
    Zorvik::CPack request, answer;
    request.SetFunNo(funNo);
    for (size_t rec = 0; rec < records.size(); ++rec) {
        // Records in a pack count from 1, so records[0] goes into row 1. Each row carries the
        // caller's identity as well as its own fields.
        const int row = int(rec) + 1;
        request.AddFieldValue("UCode", row, "admin");
        request.AddFieldValue("UIP", row, "127.0.0.1");
        request.AddFieldValue("UMac", row, "00-00-00-00-00-00");
        for (const auto& [name, value] : records[rec]) request.AddFieldValue(name, row, value);
    }
    // A failed exchange is recorded but does not stop the case; the caller then gets whatever the
    // answer holds.
    EXPECT_TRUE(service_.Exchange(request, answer)) << funNo;
    return answer;
}

std::string EndToEnd::AddBranch(const std::string& name) {
    Zorvik::CPack branches = Request("TBranch.Retrieve", {{"BranchID", "-1"}});
    // The root is the branch whose parent is -1, and the new branch is hung directly below it.
    std::string root;
    for (int rec = 1; rec <= branches.GetRecordCount(); ++rec)
        if (branches.GetFieldValue("ParentID", rec) == "-1") root = branches.GetFieldValue("BranchID", rec);
    Zorvik::CPack added = Request("TBranch.Add", {{"BranchName", name}, {"ParentID", root}, {"Comment", ""}});
    EXPECT_EQ(added.GetErrNo(), "1") << added.GetErrMsg();
    return added.GetFieldValue("BranchID", 1);
}

std::string EndToEnd::AddRecordingServer(const std::string& name, const std::string& ip, bool media) {
    Fields fields = {{"SoftServerName", name},   {"SoftServerKind", "1"},   {"IPAddress", ip},
                     {"TCP_Port", "9300"},       {"PluginsKind", "100"},    {"WhetherUseVodService", "1"},
                     {"StorageWhere", "D:\\\\"}, {"StorageHow", "500_1_0"}, {"FileSize", "30"}};
    // Position 5 puts the media field just before WhetherUseVodService, so this list has a fixed
    // order that the offset depends on.
    if (media) fields.insert(fields.begin() + 5, {"WhetherUseMediaService", "1"});
    Zorvik::CPack added = Request("TSoftServer.Add", fields);
    EXPECT_EQ(added.GetErrNo(), "1") << added.GetErrMsg();
    return added.GetFieldValue("SoftServerID", 1);
}

std::string EndToEnd::AddRecorder(const std::string& name, int channels, const std::string& vodServer,
                                  const std::string& mediaServer) {
    Zorvik::CPack branches = Request("TBranch.Retrieve", {{"BranchID", "-1"}});
    // Takes the first branch below the root. If there is none, the first record stands in for it.
    std::string branch;
    for (int rec = 1; rec <= branches.GetRecordCount() && branch.empty(); ++rec)
        if (branches.GetFieldValue("ParentID", rec) != "-1") branch = branches.GetFieldValue("BranchID", rec);
    if (branch.empty()) branch = branches.GetFieldValue("BranchID", 1);
    std::vector<std::pair<std::string, std::string>> fields = {{"RemoteHostName", name},
                                                               {"Kind", "0"},
                                                               {"BranchID", branch},
                                                               {"ProductorID", "100"},
                                                               {"RemoteIP", "127.0.0.1"},
                                                               {"RemotePort", "8000"},
                                                               {"LoginName", "admin"},
                                                               {"LoginPwd", "sim"},
                                                               {"ChannelCount", std::to_string(channels)},
                                                               {"IsLocked", "0"},
                                                               {"MaintainStatus", "0"}};
    // A binding that was not given is left out of the request altogether, not sent empty.
    if (!vodServer.empty()) fields.emplace_back("BindingVodSvrID", vodServer);
    if (!mediaServer.empty()) fields.emplace_back("BindingMediaSvrID", mediaServer);
    Zorvik::CPack host = Request("TRemoteHost.Add", fields);
    EXPECT_EQ(host.GetErrNo(), "1") << host.GetErrMsg();
    return host.GetFieldValue("RemoteHostID", 1);
}

std::vector<std::string> EndToEnd::Channels(const std::string& hostId) {
    Zorvik::CPack answer = Request("TRemoteChannel.Retrieve", {{"ChannelID", "-1"}});
    // The map sorts by the index as a number, so channel 10 comes after channel 2, where sorting
    // as text would put it before. Of two records with the same index the later one is kept.
    std::map<int, std::string> byIndex;
    for (int rec = 1; rec <= answer.GetRecordCount(); ++rec)
        if (answer.GetFieldValue("RemoteHostID", rec) == hostId)
            byIndex[std::atoi(answer.GetFieldValue("ChannelIndex", rec).c_str())] =
                answer.GetFieldValue("ChannelID", rec);
    std::vector<std::string> ids;
    for (const auto& [index, id] : byIndex) ids.push_back(id);
    return ids;
}

// Has to be called before the client starts, because bin_ is handed over at that point. A second
// call in the same home fails, as QFile::copy does not overwrite.
void EndToEnd::UseSimSettings(const std::string& iniText) {
    const std::string folder = home_.Path() + "/control/";
    QDir().mkpath(QString::fromStdString(folder + "Plug-Ins/Sim"));
    const std::string source = bin_;
    // A copy: the control registers the real path of its own file, and the
    // plug-ins' folder lies beside it.
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(source + "libPellix.so"), QString::fromStdString(folder + "libPellix.so")));
    ASSERT_EQ(symlink((source + "Plug-Ins/Sim/Kovi_Sim.so").c_str(), (folder + "Plug-Ins/Sim/Kovi_Sim.so").c_str()), 0);
    std::ofstream(folder + "Plug-Ins/Sim/Sim.ini") << iniText;
    // Changed last, since the copy and the link above still need the old folder.
    bin_ = folder;
}

std::string EndToEnd::SimLog() const { return ReadFile(home_.Path() + "/sim.log"); }

std::vector<std::string> EndToEnd::SimCalls(const std::string& command) const {
    std::vector<std::string> lines;
    std::istringstream in(SimLog());
    // The space at the end keeps a command from matching a longer one that begins with the same
    // letters.
    const std::string head = "SIM CallFuction " + command + " ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) lines.push_back(line + " ");
    return lines;
}

bool EndToEnd::SimSent(const std::string& command, const std::vector<std::string>& fields, size_t atLeast) const {
    // The log is read anew at each poll, so calls that arrive during the wait are counted.
    return WaitFor([&] {
        size_t found = 0;
        for (const std::string& line : SimCalls(command)) {
            bool all = true;
            // Searching with a space on both sides means that a field ending in 1 does not match
            // one ending in 10. With no fields given, each call of the command counts.
            for (const std::string& field : fields) all = all && line.find(" " + field + " ") != std::string::npos;
            found += all;
        }
        return found >= atLeast;
    });
}

bool EndToEnd::IsForm(QWidget* window, const char* form) {
    return window->metaObject()->className() == std::string("Client::") + form || window->objectName() == form;
}

}  // namespace ClientEndToEnd
