// Server programs and recorder bindings against the real service: a server
// program that knocks is found by the connection test, added once and
// refused a second time; a recorder bound to it keeps the binding through a
// change of the recorder.

#include "client/admin/tests/AdminServiceFixture.h"

#include "client/admin/Unit_Form_RemoteHost_Update.h"
#include "client/admin/Unit_Form_SoftServer_Add.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;
using namespace AdminTest;
using Client::Lib::TZorvikPack;

namespace {

// Runs the real server-program and recorder dialogs against the service behind ServiceFixture,
// then reads the outcome back through a freshly built list, so the checks see what was stored and
// not what a dialog left in memory. Knock has to run before a dialog's connection test, because
// that test reports the port and drives the program registered. The recorder test skips the knock,
// binds a recorder to a server already added and saves a change through the dialog.
class ServerServiceTest : public ServiceFixture {
protected:
    // What a server program sends when it starts.
    void Knock(const std::string& ip, const std::string& port, const std::string& drives) {
        // The fields all go into record 1. Only the first pair is spelled out: it fixes the
        // element type of the list, and the braced entries after it convert to that type.
        TZorvikPack knock;
        knock.SetFunNo("TSoftServer.Register");
        for (auto [name, value] : {std::pair{"DomainID", std::string("0")},
                                   {"SoftServerKind", std::string("1")},
                                   {"PluginsKind", std::string("1")},
                                   {"IP", ip},
                                   {"Port", port},
                                   {"DriverInfo", drives},
                                   {"FirstRun", std::string("1")}})
            knock.SetFieldValue(1, name, value);
        // A failed ASSERT returns from Knock only. The failure is recorded, but the calling test
        // carries on.
        ASSERT_TRUE(info->SendRequest(knock));
    }
};

}  // namespace

TEST_F(ServerServiceTest, KnockingServerIsTestedAddedAndNotAddedTwice) {
    // One drive entry of five parts joined by underscores: letter, type, size in megabytes and two
    // more.
    Knock("127.0.0.9", "9300", "D_固定磁盘_2048_1024_0");
    TForm_SoftServer_Add dialog(*info);
    dialog.RzEdit_Name->setText(QString::fromUtf8("录像服务器"));
    dialog.RzEdit_IP->setText("127.0.0.9");
    dialog.RzBitBtn_ConnectTestClick();
    // Nobody typed the port; it comes from the knock.
    EXPECT_EQ(dialog.RzNumericEdit_Port->value(), 9300);
    ASSERT_EQ(dialog.ctGrid_Record->rowCount(), 1);
    EXPECT_EQ(dialog.ctGrid_Record->Cell(0, 1), "D:\\");
    dialog.ctGrid_Record->ToggleCell(0, 0);
    dialog.OKClick();
    EXPECT_EQ(prompts.Last(), "新增服务器成功");
    ASSERT_NE(dialog.NewServer(), nullptr);

    TSoftServerList stored(*info);
    ASSERT_EQ(stored.Retrieve(), 1);
    ASSERT_EQ(stored.Count(), 1);
    TSoftServer* back = stored.FindByKind("127.0.0.9", "1");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->TCP_Port, 9300);
    // One backslash comes back, although the add request carries it doubled, as AdminServerTest
    // checks.
    EXPECT_EQ(back->StorageWhere, "D:\\");

    TForm_SoftServer_Add again(*info);
    again.RzEdit_Name->setText("again");
    again.RzEdit_IP->setText("127.0.0.9");
    // No connection test is run this time. The address is taken under the kind the box starts
    // with, and that is enough for the refusal.
    again.OKClick();
    EXPECT_EQ(prompts.Last(), "服务器IP已存在");
    // Retrieving into the same list again must replace its entry, not append a second one.
    ASSERT_EQ(stored.Retrieve(), 1);
    EXPECT_EQ(stored.Count(), 1);
}

TEST_F(ServerServiceTest, RecorderKeepsItsRecordingServerThroughAChange) {
    TSoftServer* server = AddRecordingServer();
    ASSERT_NE(server, nullptr);
    const std::string branch = FirstBranch();
    ASSERT_FALSE(branch.empty());

    TRemoteHost* host = NewBoundRecorder(branch, "10.0.0.20", 4, server->SoftServerID);
    host->WebPort = "80";
    ASSERT_EQ(info->RemoteHostList.Add(host), 1);

    TForm_RemoteHost_Update dialog(*info, *host);
    EXPECT_EQ(dialog.RzComboBox_VOD->currentText(), QString::fromUtf8("点播一"));
    dialog.RzEdit_Name->setText(QString::fromUtf8("大门二"));
    dialog.OKClick();
    // A successful change says nothing, unlike adding a server. Last() is evaluated only if the
    // check fails.
    EXPECT_TRUE(prompts.Messages.empty()) << prompts.Last();

    TRemoteHostList stored(*info);
    ASSERT_EQ(stored.Retrieve(), 1);
    TRemoteHost* back = stored.FindByID(host->RemoteHostID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->RemoteHostName, "大门二");
    EXPECT_EQ(back->BindingVodSvrID, server->SoftServerID);
    // An unbound server is the text "NULL", not an empty string.
    EXPECT_EQ(back->BindingMediaSvrID, "NULL");
}
