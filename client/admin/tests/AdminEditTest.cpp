// The user, branch, recorder and channel dialogs' checks and the requests
// they send, against a stand-in service.

#include "client/admin/tests/AdminTestSupport.h"

#include "client/admin/Unit_Handler_OrgEdit.h"
#include "client/admin/Unit_Handler_UserEdit.h"
#include "client/lib/ZorvikWithStringUtility.h"

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;
using namespace AdminTest;
using Client::Lib::TZorvikPack;

namespace {

class EditTest : public ::testing::Test {
protected:
    // The handlers must be registered and the port known before MakeInfo connects. The two Add
    // handlers return fixed IDs, which the tests later expect in the new objects.
    void SetUp() override {
        service.On("TBranch.Add", [](TZorvikPack&, TZorvikPack& a) {
            a.SetFieldValue(1, "BranchID", "{NEW}");
            return 1;
        });
        service.On("TRemoteHost.Add", [](TZorvikPack&, TZorvikPack& a) {
            a.SetFieldValue(1, "RemoteHostID", "{H}");
            return 1;
        });
        // Captures this and reads channelAnswer at each request, so a test can switch from success
        // to failure midway.
        service.On("TRemoteChannel.Update", [this](TZorvikPack&, TZorvikPack&) { return channelAnswer; });
        info = MakeInfo(home, service.Port());
    }
    std::string Field(const std::string& funNo, const std::string& name, int rec = 1) {
        auto sent = service.Requests(funNo);
        return sent.empty() ? "<none>" : sent.back()->pack.FieldByName(rec, name).AsString();
    }

    // Members are destroyed in reverse order, so info goes before the service and home it was made
    // with.
    FakeService service;
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    RecordedPrompts prompts;
    int channelAnswer = 1;
};

}  // namespace

// Each refused case breaks one rule while the fields checked before it are valid, which pins the
// order of the checks. The user "op" is put straight into the list to provoke the duplicate.
TEST_F(EditTest, UserAddChecksInOrderAndSendsTheDigest) {
    auto existing = std::make_unique<TUser>();
    existing->Code = "op";
    info->UserList.Append(std::move(existing));
    TUserEdit edit(*info);
    struct Case {
        TUserEdit::Fields fields;
        const char* message;
    } refused[] = {
        {{"", "n", "a", "a"}, "用户名不能为空"},
        {{"op", "n", "a", "a"}, "用户名已存在"},
        {{"new", "n", "", ""}, "密码不能为空"},
        {{"new", "n", "a", "b"}, "密码不一致"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(edit.Add(c.fields));
        EXPECT_EQ(prompts.Last(), c.message);
    }
    // Looked at after all four refusals, so none of them may have reached the service.
    EXPECT_TRUE(service.Requests("TUser.Add").empty());

    TUserEdit::Fields fields{"OP", "张三", "secret", "secret", true, true};  // differs only in case: accepted
    ASSERT_TRUE(edit.Add(fields));
    EXPECT_EQ(Field("TUser.Add", "Pwd"), Lib::MD5String("secret"));
    EXPECT_EQ(Field("TUser.Add", "IsAdmin"), "1");
    EXPECT_EQ(Field("TUser.Add", "IsLocked"), "0");
    // Twelve ones are the full function rights, given because IsAdmin is true in the fields.
    EXPECT_EQ(Field("TUser.Add", "CompetenceString"), "1|1|1|1|1|1|1|1|1|1|1|1");
    EXPECT_EQ(prompts.Last(), "新增用户成功");
    // The list keeps the digest, never the typed password.
    EXPECT_EQ(info->UserList.FindByID("OP")->Pwd, Lib::MD5String("secret"));
}

// Stores an operator with mixed rights and a ready digest, then changes the name only, the
// password, and finally enters two passwords that differ.
TEST_F(EditTest, UserChangeKeepsTheDigestBehindTheMaskAndResetsRights) {
    auto stored = std::make_unique<TUser>();
    stored->Code = "op";
    stored->EmployeeName = "old";
    stored->Pwd = "0123456789ABCDEF0123456789ABCDEF";
    stored->CompetenceString = "1|0|1|0|1|0|1|0|1|0|1|0";
    TUser* item = info->UserList.Append(std::move(stored));
    TUserEdit edit(*info);

    auto fields = TUserEdit::FieldsOf(*item);
    fields.Name = "new";
    ASSERT_TRUE(edit.Update(*item, fields));
    // FieldsOf filled in the mask, so the stored digest has to go out unchanged and not a digest
    // of the mask.
    EXPECT_EQ(Field("TUser.Update", "Pwd"), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(Field("TUser.Update", "EmployeeName"), "new");
    // One Update also leads to a TUser.SetCompetence request, and the alternating rights stored
    // above arrive there as twelve zeros.
    EXPECT_EQ(Field("TUser.SetCompetence", "CompetenceString"), "0|0|0|0|0|0|0|0|0|0|0|0");
    // Update sent a temporary user; the list's own object has to show the new name afterwards.
    EXPECT_EQ(item->EmployeeName, "new");

    // Both fields change together, otherwise the comparison would refuse before anything is sent.
    fields.Pwd = fields.Pwd2 = "fresh";
    ASSERT_TRUE(edit.Update(*item, fields));
    EXPECT_EQ(Field("TUser.Update", "Pwd"), Lib::MD5String("fresh"));
    fields.Pwd2 = "other";
    EXPECT_FALSE(edit.Update(*item, fields));
    EXPECT_EQ(prompts.Last(), "密码不一致");
}

TEST_F(EditTest, BranchAddRefusesAnEmptyNameAndSendsTheParent) {
    TOrgEdit edit(*info);
    EXPECT_EQ(edit.AddBranch("B1", {"", "c", ""}), nullptr);
    EXPECT_EQ(prompts.Last(), "分支名不能为空");
    EXPECT_TRUE(service.Requests("TBranch.Add").empty());
    TBranch* branch = edit.AddBranch("B1", {"东区", "E1", "备注"});
    ASSERT_NE(branch, nullptr);
    // AddBranch sets no ID, so "{NEW}" can only come from the service's answer.
    EXPECT_EQ(branch->BranchID, "{NEW}");
    EXPECT_EQ(Field("TBranch.Add", "ParentID"), "B1");
    EXPECT_EQ(Field("TBranch.Add", "UCode"), "admin");
    // The returned pointer must be the object the list holds, not a copy of it.
    EXPECT_EQ(info->BranchList.FindByID("{NEW}"), branch);
}

// Fills the recorder step by step, so that each call gets one check further: first the kind is
// missing, then the address.
TEST_F(EditTest, RecorderAddChecksAndSendsEveryField) {
    TOrgEdit edit(*info);
    TRemoteHost fields;
    fields.RemoteHostName = "大门";
    fields.BranchID = "B1";
    EXPECT_EQ(edit.AddHost(fields), nullptr);
    EXPECT_EQ(prompts.Last(), "请选择一个设备类型");
    fields.ProductorID = "1";
    EXPECT_EQ(edit.AddHost(fields), nullptr);
    EXPECT_EQ(prompts.Last(), "设备IP不能为空");
    TRemoteHost item;
    // An empty recorder breaks all three checks, and the name's message shows that the name is
    // checked first. UpdateHost uses the same checks as AddHost.
    EXPECT_FALSE(edit.UpdateHost(item, TRemoteHost{}));
    EXPECT_EQ(prompts.Last(), "主机名不能为空");
    EXPECT_TRUE(service.Requests("TRemoteHost.Add").empty());

    fields.RemoteIP = "10.1.1.1";
    fields.RemotePort = 8000;
    fields.ChannelCount = 4;
    fields.WebPort = "80";
    fields.BindingMediaSvrID = "NULL";
    fields.IsLocked = 2;
    TRemoteHost* host = edit.AddHost(fields);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->RemoteHostID, "{H}");
    EXPECT_EQ(Field("TRemoteHost.Add", "RemoteHostName"), "大门");
    EXPECT_EQ(Field("TRemoteHost.Add", "RemotePort"), "8000");
    EXPECT_EQ(Field("TRemoteHost.Add", "IsLocked"), "2");
    EXPECT_EQ(Field("TRemoteHost.Add", "BindingMediaSvrID"), "NULL");
    // This field was not set above, so the request carries the default of a new recorder.
    EXPECT_EQ(Field("TRemoteHost.Add", "IsEnableWayhub"), "0");
}

TEST_F(EditTest, ChannelIndexChecks) {
    // The limit of 4 and the two taken indexes, 1 and 2, are what the cases below run against.
    AddHost(*info, "1", "B1", 4);
    TRemoteChannel* c1 = AddChannel(*info, "C1", "1", 1);
    AddChannel(*info, "C2", "1", 2);
    TOrgEdit edit(*info);
    struct Case {
        int index;
        const char* message;
    } cases[] = {{5, "通道序号不能超过主机的最大通道数"}, {2, "通道序号和别的通道重复"}};
    // Index 5 exceeds the four channels; index 2 is within the limit but belongs to C2.
    for (const Case& c : cases) {
        EXPECT_FALSE(edit.UpdateChannel(*c1, {"名", "", c.index, false, false, ""}));
        EXPECT_EQ(prompts.Last(), c.message);
    }
    EXPECT_FALSE(edit.UpdateChannel(*c1, {"", "", 1, false, false, ""}));
    EXPECT_EQ(prompts.Last(), "通道名不能为空");
    EXPECT_TRUE(service.Requests("TRemoteChannel.Update").empty());
    // Its own index is accepted.
    ASSERT_TRUE(edit.UpdateChannel(*c1, {"前门", "X", 1, true, true, "c"}));
    EXPECT_EQ(Field("TRemoteChannel.Update", "IsLocked"), "1");
    EXPECT_EQ(Field("TRemoteChannel.Update", "IsHaveCradleHead"), "1");
    EXPECT_EQ(c1->ChannelName, "前门");
    // Any answer other than 1 is a failure. Index 3 is free and within the limit, so the refusal
    // that follows can come only from the service.
    channelAnswer = 23;
    EXPECT_FALSE(edit.UpdateChannel(*c1, {"后门", "X", 3, false, false, ""}));
    EXPECT_EQ(prompts.Last(), "修改通道失败");
    // The name from the earlier successful change remains: a refused update leaves the list's
    // channel as it was.
    EXPECT_EQ(c1->ChannelName, "前门");
}
