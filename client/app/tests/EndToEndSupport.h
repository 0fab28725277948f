// The client as a user meets it: the real service on a free port with a
// temporary home, the real control with the simulated device plug-in, and
// the client started through the same start function as the program. The
// windows are driven by object names.
//
// Each module's end-to-end cases live in client/app/tests/EndToEnd<Module>Test.cpp
// (one test program each, picked up by the folder's CMakeLists) and derive
// from the fixture below:
//
//   TEST_F(EndToEnd, ...) {
//       StartClient();                       // logs in as admin
//       Click(Main(), "Image_RePlay");
//       Shoot(Module(TMainLogic::RePlay), "playback");  // docs/screenshots
//   }
//
// Offscreen by default; scripts/screenshots.sh runs the same cases under Xvfb
// and keeps the pictures Shoot takes.

#pragma once

#include "client/app/Unit_Form_Main.h"
#include "client/app/Unit_Handler_ClientRun.h"
#include "client/app/Unit_Handler_MainLogic.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/tests/CoreTestSupport.h"
#include "service/tests/ServiceProcess.h"
#include "testsupport/Files.h"

#include <QEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ClientEndToEnd {

using ClientTest::WaitFor;

using Marlune::Test::ReadFile;

template <class T = QWidget>
T* Find(QWidget* root, const char* name) {
    return root ? root->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

// Runs action on the next modal dialog named name, once it is open (within
// waitMs). Call it before the step that opens the dialog; a later call for
// the same name replaces one that has not acted yet. When required and the
// dialog does not open in time, the case fails and the modal dialog open
// instead (if any) is rejected.
void OnModal(const QString& name, std::function<void(QWidget*)> action, int waitMs = 30000, bool required = false);

// Ends the watchers OnModal started that have not acted.
void EndModalWatchers();

// Types text into the line edit named name below root.
void Type(QWidget* root, const char* name, const std::string& text);

// Clicks the button named name below root.
void Click(QWidget* root, const char* name);

// Sends a mouse event of type with button at point at of widget.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton);

// Sends a key event of type to target.
void Key(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The first item of tree whose first column reads text, or nullptr.
QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& text);

// On the recorder configuration page (TForm_Config_Host): adds a branch
// named name below the organisation's first branch through its dialog
// (pictured as shot when given), then selects and clicks the new node as
// the operator would; the node, or nullptr (the case failed).
QTreeWidgetItem* AddBranchOnPage(QWidget* page, const std::string& name, const std::string& shot = {});

// True when a pop-up message reading text is shown now.
bool PoppedUp(const QString& text);

// The pop-up message shown now that reads text (with startsOnly, whose text
// starts with it), or nullptr.
QWidget* PopUp(const QString& text, bool startsOnly = false);

// Saves a picture of widget's window as <MARLUNE_SHOTS>/<name>.png when the
// MARLUNE_SHOTS environment variable names a folder; does nothing otherwise.
// Under X11 the picture is taken from the screen, so that the video the
// device draws into the panes' native windows shows too.
void Shoot(QWidget* widget, const std::string& name);

// The same picture of the whole screen (under X11; of the main windows
// elsewhere), for what lies beside the main window, as the pop-ups do.
void ShootScreen(const std::string& name);

// The contrast ratio (1 to 21, as for the web's text) between the colour
// label draws its text in, after its style sheets, and the face behind it
// as its window shows it now (the colour most of the label's pixels have).
double TextContrast(QLabel* label);

// Expects the label of the shown window that reads text to be readable: a
// contrast of at least 4.5, what normal text needs.
void ExpectReadable(QWidget* window, const QString& text);

// Whether the text of grid's cell shows whole within its column, with the
// margins the cell keeps on both sides (an empty or missing cell does).
bool ShowsWhole(QTableWidget* grid, int row, int column);

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the client and logs in through the dialog as code/password.
    void StartClient(const std::string& code = "admin", const std::string& password = "809317");
    // Exits through the tray menu's 退出, as the operator would.
    void Exit();
    // Presses the module button, then the administration page's button; the
    // page shown (nullptr when the module has no page container).
    QWidget* OpenPage(int module, const char* moduleButton, const char* pageButton);

    Client::TForm_Main* Main() const { return run_->MainForm(); }
    Client::TPublicInfo& Info() const { return *run_->Info(); }
    QWidget* Module(int module) const { return Main()->ModuleForm(module); }
    // Runs a request on the service as admin (fields of record 1, with the
    // operator's UCode, UIP and UMac); the answer.
    using Fields = std::vector<std::pair<std::string, std::string>>;
    Zorvik::CPack Request(const std::string& funNo, const Fields& fields);
    // The same with one record per entry of records.
    Zorvik::CPack Requests(const std::string& funNo, const std::vector<Fields>& records);
    // A recorder of the simulated kind with channels 1..channels below the
    // organisation's first branch, bound to a recording server and a media
    // server when given; its RemoteHostID.
    std::string AddRecorder(const std::string& name, int channels, const std::string& vodServer = {},
                            const std::string& mediaServer = {});
    // A branch under the top branch; its BranchID (empty, and the case
    // fails, when the service refuses it).
    std::string AddBranch(const std::string& name);
    // A recording server of the simulated kind at ip, with media serving too
    // when media; its SoftServerID (empty, and the case fails, when the
    // service refuses it).
    std::string AddRecordingServer(const std::string& name, const std::string& ip, bool media = false);
    // The channel IDs of a recorder, by channel index from 1.
    std::vector<std::string> Channels(const std::string& hostId);
    // Gives the simulated device its own Sim.ini (call before StartClient):
    // the control and the plug-in are copied into a folder of the home.
    void UseSimSettings(const std::string& iniText);
    // What the simulated device has done so far (its journal).
    std::string SimLog() const;
    // The journal lines of one control command ("SIM CallFuction <command> ..."),
    // each ending in a blank so that " Field=value " matches the last field too.
    std::vector<std::string> SimCalls(const std::string& command) const;
    // Waits until atLeast journal lines of command hold every field ("Name=value").
    bool SimSent(const std::string& command, const std::vector<std::string>& fields, size_t atLeast = 1) const;
    const std::string& Home() const { return home_.Path(); }

    // The module's window is of class form (or, for a page without a class, so named).
    static bool IsForm(QWidget* window, const char* form);

    CServiceProcess service_;
    ClientTest::TempHome home_;
    std::string bin_;
    bool loggedIn_ = false;
    std::unique_ptr<Client::TClientRun> run_;
};

}  // namespace ClientEndToEnd
