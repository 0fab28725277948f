// Start-up decisions, the login dialog's logic, the main window's rules,
// and the windows driven offscreen through their object names.

#include "client/core/tests/CoreTestSupport.h"

#include "client/app/Unit_Form_CloseChoose.h"
#include "client/app/Unit_Form_Config_Local.h"
#include "client/app/Unit_Form_Lock.h"
#include "client/app/Unit_Form_Login.h"
#include "client/app/Unit_Form_MapHelp.h"
#include "client/app/Unit_Form_Main.h"
#include "client/widgets/Unit_Form_Wait.h"
#include "client/app/Unit_Handler_LoginLogic.h"
#include "client/app/Unit_Handler_MainLogic.h"
#include "client/app/Unit_Handler_Startup.h"
#include "client/lib/ZorvikWithStringUtility.h"

#include <QCheckBox>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

// Tests the client from start-up to shutdown without a real service. Pure decisions (instance
// lock, automatic login, login logic, rights, idle time) are called directly, while the windows
// are shown and driven through their object names. Where requests matter, a FakeService answers
// them and keeps them for counting; MakeInfo ties a TPublicInfo to its port and a temporary home,
// and that object carries user, server and settings between the parts under test.
TEST(TStartup, SecondInstanceIsRefusedUntilTheFirstEnds) {
    TempHome home;
    auto first = std::make_unique<TStartup>(home.Path());
    ASSERT_TRUE(first->AcquireSingleInstance());
    TStartup second(home.Path());
    EXPECT_FALSE(second.AcquireSingleInstance());
    // Destroying the first object gives up its hold; the same second object may then simply ask
    // again.
    first.reset();
    EXPECT_TRUE(second.AcquireSingleInstance());
}

TEST(TStartup, AutoLoginOnlyWhenRememberedAndAskedAndAccepted) {
    FakeService service;
    // Captured by reference, so each row of the table can change the service's answer: 1 accepts
    // the login, 1002 refuses it.
    int errNo = 1;
    service.On("TUser.Login", [&](TZorvikPack&, TZorvikPack&) { return errNo; });
    // The last column is the number of login requests expected. A missing setting or digest must
    // stop the login before anything is sent (0), whereas a refused login has cost one request.
    struct Case {
        bool loadUser, autoLogin, digest;
        int errNo;
        bool expected;
        size_t requests;
    } cases[] = {
        {true, true, true, 1, true, 1},   {true, false, true, 1, false, 0},   {false, true, true, 1, false, 0},
        {true, true, false, 1, false, 0}, {true, true, true, 1002, false, 1},
    };
    for (const Case& c : cases) {
        // A new home for each row keeps settings saved by one row out of the next.
        TempHome home;
        auto info = MakeInfo(home, service.Port());
        // The service outlives the rows and its list keeps growing, so only the difference counts.
        size_t before = service.Requests("TUser.Login").size();
        info->IniFile.Login_IsLoadUser = c.loadUser;
        info->IniFile.Login_IsAutoLogin = c.autoLogin;
        info->CurrentUser->SetPasswordDigest(c.digest ? Lib::MD5String("pw") : "");
        errNo = c.errNo;
        EXPECT_EQ(TStartup::TryAutoLogin(*info), c.expected);
        EXPECT_EQ(info->LoggedIn.load(), c.expected);
        EXPECT_EQ(service.Requests("TUser.Login").size() - before, c.requests);
    }
}

TEST(TStartup, LocalServiceWithoutAUnitIsLeftAlone) {
    TempHome home;
    // With nothing in the home to start, StartLocalService still reports success, so a missing
    // local service does not count as a failure.
    EXPECT_TRUE(TStartup::StartLocalService(home.Path()));
    EXPECT_FALSE(TStartup::RunProcessKiller(home.Path(), "Marlune"));
}

// Fixture with an input that would log in as it stands; each case spoils or changes only the
// fields it is about.
class LoginLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Accepts only the MD5 digest of "pw", so a request carrying the typed text itself would
        // be refused with loginError.
        service.On("TUser.Login", [this](TZorvikPack& request, TZorvikPack&) {
            return request.FieldByName(1, "Pwd").AsString() == Lib::MD5String("pw") ? 1 : loginError;
        });
        info = MakeInfo(home, service.Port());
        input.UserName = "op";
        input.Password = "pw";
        input.Server = "127.0.0.1";
        input.Port = std::to_string(service.Port());
        input.TimeOut = "5";
    }
    FakeService service;
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    TLoginInput input;
    int loginError = 1002;
};

TEST_F(LoginLogicTest, EmptyFieldsSendNothing) {
    input.Password = "";
    TLoginOutcome out = TLoginLogic::Login(*info, input);
    EXPECT_EQ(out.Message, "请检查用户名，密码是否为空");
    EXPECT_EQ(out.Kind, 1);
    input.Password = "pw";
    input.TimeOut = "";
    EXPECT_EQ(TLoginLogic::Login(*info, input).Message, "IP，端口，超时时间不能为空");
    // Both refusals come from the input check alone, before any connection is tried.
    EXPECT_TRUE(service.Requests().empty());
}

TEST_F(LoginLogicTest, UnreadablePortKeepsTheCurrentOneAndAnotherServerClosesTheConnections) {
    // With the server unchanged, "abc" falls back on the port in use, so host and port stay the
    // same and the open connections are kept. The wrong password makes the login fail without
    // affecting this.
    input.Port = "abc";
    input.Password = "bad";
    TLoginOutcome out = TLoginLogic::Login(*info, input);
    EXPECT_FALSE(out.ConnectionsClosed);
    EXPECT_EQ(info->Port(), service.Port());
    EXPECT_EQ(out.Message, "密码错误或连接超时");

    // The port still reads "abc", but a new server does not inherit the old port: it gets 18000.
    input.Server = "127.0.0.2";
    out = TLoginLogic::Login(*info, input);
    EXPECT_TRUE(out.ConnectionsClosed);
    EXPECT_EQ(info->Host(), "127.0.0.2");
    EXPECT_EQ(info->Port(), 18000);
    // The server is remembered although the password sent is wrong.
    EXPECT_EQ(info->Registry.ReadServer().Host, "127.0.0.2");
}

TEST_F(LoginLogicTest, SuccessRemembersOnlyTheDigestAndOnlyWhenAsked) {
    input.IsLoadUser = true;
    TLoginOutcome out = TLoginLogic::Login(*info, input);
    ASSERT_TRUE(out.LoggedIn);
    EXPECT_TRUE(info->LoggedIn);
    EXPECT_EQ(info->Registry.ReadUser().PwdDigest, Lib::MD5String("pw"));
    EXPECT_TRUE(info->IniFile.Login_IsLoadUser);

    // The remembered password logs in again without being typed.
    input.Password = "";
    input.RememberedPassword = true;
    EXPECT_TRUE(TLoginLogic::Login(*info, input).LoggedIn);

    input.RememberedPassword = false;
    input.Password = "pw";
    // Not asking to be remembered wipes the digest stored by the first login, but the user code
    // stays for the next time.
    input.IsLoadUser = false;
    ASSERT_TRUE(TLoginLogic::Login(*info, input).LoggedIn);
    EXPECT_EQ(info->Registry.ReadUser().PwdDigest, "");
    EXPECT_EQ(info->Registry.ReadUser().Code, "op");
}

TEST(TMainLogic, ButtonsFollowRightsAndTheServiceAddress) {
    struct Case {
        const char* rights;
        const char* host;
        bool manage, config;
    } cases[] = {
        {"0|0|0|0|0|1|0|0|0|0|0|0", "127.0.0.1", false, true},
        {"0|0|0|1|0|0|0|0|0|0|0|0", "127.0.0.1", true, false},
        {"1|1|1|1|1|1|1|1|1|1|1|1", "10.9.9.9", true, false},
        {"1|1|1|1|1|1|1|1|1|1|1|1", "10.0.0.5", true, true},  // the machine's own first address
        {"1|1|1|1|1|1|1|1|1|1|1|1", " 127.8.0.1 ", true, true},
        {"1|1|1|1|1|1|1|1|1|1|1|1", "ab", true, true},
    };
    for (const Case& c : cases) {
        TUser user;
        user.CompetenceString = c.rights;
        bool local = TMainLogic::IsLocalCmsAddress(c.host, "10.0.0.5");
        EXPECT_EQ(TMainLogic::ManageVisible(user), c.manage) << c.rights << " " << c.host;
        EXPECT_EQ(TMainLogic::ConfigVisible(user, local), c.config) << c.rights << " " << c.host;
        EXPECT_EQ(TMainLogic::CanSwitch(TMainLogic::Manage, 1, 0, user, local), c.manage);
    }
    TUser all;
    all.CompetenceString = "1|1|1|1|1|1|1|1|1|1|1|1";
    // The second argument is the module shown now, the third the one in the second window, with 0
    // for none.
    EXPECT_FALSE(TMainLogic::CanSwitch(2, 2, 0, all, true));  // already shown
    EXPECT_FALSE(TMainLogic::CanSwitch(3, 1, 3, all, true));  // held by the second window
}

TEST(TMainLogic, IdleLockCountsWholeSecondsAcrossATickWrap) {
    // Ten minutes are 600 seconds and must be exceeded: 600999 ms count as 600 whole seconds and
    // do not lock, 601000 ms count as 601 and do.
    EXPECT_FALSE(TMainLogic::IdleLockDue(0, 600999, 10));
    EXPECT_TRUE(TMainLogic::IdleLockDue(0, 601000, 10));
    // A limit of 0 minutes turns the lock off, however long the idle time.
    EXPECT_FALSE(TMainLogic::IdleLockDue(0, 999999999, 0));
    // The 32-bit tick starts again at 0 shortly after this value. Unsigned subtraction still gives
    // the true distance: 600500 lies 601501 ms after it, so the lock is due, while 500 lies only
    // 1501 ms after it.
    uint32_t before = 0xFFFFFFFFu - 1000;
    EXPECT_TRUE(TMainLogic::IdleLockDue(before, 600500, 10));
    EXPECT_FALSE(TMainLogic::IdleLockDue(before, 500, 10));
}

TEST(TForm_Main, RightsHideButtonsMessagesSwitchToTheMapAndTheIdleLockPends) {
    FakeService service;
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    // Grants only the sixth right, so of the two buttons checked below Config is shown and Manage
    // hidden.
    info->CurrentUser->CompetenceString = "0|0|0|0|0|1|0|0|0|0|0|0";
    info->LoggedIn = true;
    TForm_Main form(*info);
    form.TestMode = true;
    form.show();
    EXPECT_EQ(form.CurrentModule(), TMainLogic::RealPlay);
    EXPECT_FALSE(form.findChild<QToolButton*>("Image_Manage")->isVisible());
    EXPECT_TRUE(form.findChild<QToolButton*>("Image_Config")->isVisible());
    EXPECT_FALSE(service.Requests("TRemoteChannel.Retrieve").empty());  // the loader ran
    EXPECT_TRUE(form.findChild<QToolButton*>("Image_RealPlay")->isChecked());

    // Sent while the live view is shown, so it is obeyed; the same message is sent again from
    // RePlay below and must change nothing.
    info->Windows.Send(TWindowTargets::Main, WM_SWITCHTOMAP, 1, 0);
    EXPECT_EQ(form.CurrentModule(), TMainLogic::Map);
    form.findChild<QToolButton*>("Image_RePlay")->click();
    EXPECT_EQ(form.CurrentModule(), TMainLogic::RePlay);
    info->Windows.Send(TWindowTargets::Main, WM_SWITCHTOMAP, 1, 0);  // only from the live module
    EXPECT_EQ(form.CurrentModule(), TMainLogic::RePlay);

    // Cut to 32 bits like the ticks IdleTick takes. The window's own idle time began slightly
    // before this moment, so the test uses 600000, not yet over ten minutes, and 700000, far past
    // it, and leaves the exact edge to the test above.
    uint32_t start = uint32_t(QDateTime::currentMSecsSinceEpoch());
    form.IdleTick(start + 600000);
    EXPECT_FALSE(form.LockPending());
    form.IdleTick(start + 700000);
    EXPECT_TRUE(form.LockPending());
    form.Shutdown();
    // Shutdown marks the client as closing and logs the user out exactly once.
    EXPECT_TRUE(info->Closing);
    EXPECT_EQ(service.Requests("TUser.Logout").size(), 1u);
}

TEST(TForm_Lock, ClosesOnlyWithThePasswordInAnyLetterCase) {
    TempHome home;
    // Port 1 will do, as the password is compared with the current user's and no service is asked.
    auto info = MakeInfo(home, 1);
    info->CurrentUser->SetPassword("Secret");
    TForm_Lock lock(*info);
    lock.show();
    EXPECT_TRUE(info->LockShown);
    // Closing the window by itself is refused, otherwise the lock could be dismissed without the
    // password.
    lock.close();
    EXPECT_TRUE(lock.isVisible());
    auto* pwd = lock.findChild<QLineEdit*>("RzMaskEdit_Pwd");
    pwd->setText("wrong");
    lock.findChild<QPushButton*>("RzButton1")->click();
    EXPECT_TRUE(lock.isVisible());
    // Each letter has the opposite case of "Secret", and the lock still opens.
    pwd->setText("sECRET");
    lock.findChild<QPushButton*>("RzButton1")->click();
    EXPECT_FALSE(lock.isVisible());
    // LockShown has to fall again with the window, since the rest of the client reads the lock's
    // state from it.
    EXPECT_FALSE(info->LockShown);
}

TEST(TForm_Login, RememberedPasswordIsNeverShownAndLocalModeFillsTheAddress) {
    TempHome home;
    auto info = MakeInfo(home, 1);
    info->IniFile.Login_IsLoadUser = true;
    info->CurrentUser->Code = "op";
    info->CurrentUser->SetPasswordDigest(Lib::MD5String("pw"));
    // An address and port unlike the local ones, so that the values filled in below can only come
    // from the radio button.
    info->SetServer("10.1.2.3", 18001, 5);
    TForm_Login login(*info);
    login.show();
    auto* pwd = login.findChild<QLineEdit*>("RzEdit_UserPwd");
    // The field holds some filler to show that a password is remembered, but the filler must not
    // contain the password.
    EXPECT_FALSE(pwd->text().isEmpty());
    EXPECT_EQ(pwd->text().toStdString().find("pw"), std::string::npos);
    EXPECT_EQ(login.findChild<QLineEdit*>("RzEdit_UserName")->text(), "op");
    EXPECT_EQ(login.height(), TForm_Login::kCollapsedHeight);
    login.findChild<QToolButton*>("RzToolButton_NetSetting")->click();
    EXPECT_EQ(login.height(), TForm_Login::kExpandedHeight);
    login.findChild<QRadioButton*>("RzRadioButton1")->click();
    EXPECT_EQ(login.findChild<QLineEdit*>("RzEdit_IP")->text(), "127.0.0.1");
    EXPECT_EQ(login.findChild<QLineEdit*>("RzEdit_Port")->text(), "18000");
}

namespace {

// Pixels of button whose brightness changes clearly between unticked and
// ticked: only the indicator changes, so these are the tick or the dot as
// far as they stand out from the box they are drawn on.
int ClearlyTickedPixels(QAbstractButton* button) {
    const bool checked = button->isChecked();
    const bool exclusive = button->autoExclusive();
    // An exclusive radio button that is ticked ignores setChecked(false), so without this the two
    // pictures could be equal.
    button->setAutoExclusive(false);
    button->setChecked(false);
    const QImage off = button->grab().toImage();
    button->setChecked(true);
    const QImage on = button->grab().toImage();
    // The state goes back before the exclusiveness; the other way round, a radio button that was
    // unticked could refuse to be unticked again.
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
    int count = 0;
    // Limits the loops to the area both pictures have, so no pixel is read outside either.
    const int width = std::min(on.width(), off.width()), height = std::min(on.height(), off.height());
    // Grey values run from 0 to 255 and a change of 96 counts: from 200 to 100 is counted, from
    // 200 to 120 is not. Faint shifts in shade therefore do not pass for a tick.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) count += std::abs(qGray(on.pixel(x, y)) - qGray(off.pixel(x, y))) >= 96;
    return count;
}

}  // namespace

// Every check box and radio button of the windows that carry their own
// style sheet: a text colour or background given there must not reach the
// indicator, or a ticked box looks unticked.
TEST(Indicators, TickedAndUntickedDifferClearlyInEveryStyledWindow) {
    TempHome home;
    auto info = MakeInfo(home, 1);
    info->SetServer("10.1.2.3", 18001, 5);
    // Holds a function and not a window, so each window is built on its own turn and destroyed
    // before the next one is made.
    struct Window {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } windows[] = {
        {"TForm_Login", [&] { return std::make_unique<TForm_Login>(*info); }},
        {"TForm_CloseChoose", [&] { return std::make_unique<TForm_CloseChoose>(info->IniFile); }},
        {"TForm_MapHelp", [&] { return std::make_unique<TForm_MapHelp>(info->IniFile); }},
        {"TForm_Config_Local", [&] { return std::make_unique<TForm_Config_Local>(*info); }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<QWidget> window = w.make();
        window->show();
        const auto buttons = window->findChildren<QAbstractButton*>();
        // Guards against an empty pass: a window in which no visible box is found fails instead of
        // succeeding without a comparison.
        int seen = 0;
        for (QAbstractButton* button : buttons) {
            const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
            // Those on pages not shown draw nothing to compare.
            if (!box || !button->isVisible()) continue;
            SCOPED_TRACE(button->objectName().toStdString());
            ++seen;
            // Six clearly changed pixels are the least that counts as a visible tick or dot.
            EXPECT_GE(ClearlyTickedPixels(button), 6);
        }
        EXPECT_GT(seen, 0);
        window->hide();
    }
}

TEST(TForm_Wait, ModeOneClosesWhenTheProcedureReturnsEvenIfItThrows) {
    // Qt needs its application object before the first widget is constructed.
    EnsureApp();
    TForm_Wait box;
    // No lingering after the procedure, so the box can be checked as soon as Run returns.
    box.LingerMs = 0;
    bool ran = false;
    box.Run(
        [&] {
            ran = true;
            // Run has to catch this itself: if it escaped, the checks below would not be reached.
            throw std::runtime_error("lost connection");
        },
        "获取参数中", 1);
    // Shows that the box closed after the procedure had run, not because it was skipped.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(box.isVisible());
}
