/*
 * Supplies the live-view tests with a TPublicInfo holding recorder H1 and its four channels, and
 * takes the place of the control behind TRTVPlay. A command sent by an engine is stored in Sent
 * and answered with Answer, while notices go to Notes. SentCommand keeps the packed text and
 * unpacks it again for each query.
 */
#include "client/liveview/tests/LiveViewSupport.h"

#include "client/core/tests/MirrorRows.h"
#include "client/model/Unit_Resource_Competence.h"

using namespace Client;

namespace ClientTest {

std::vector<std::string> SentCommand::Fields() const {
    Lib::TZorvikPack pack;
    pack.LoadFromText(text);
    return pack.FieldDefs();
}

std::string SentCommand::Value(const std::string& name) const {
    Lib::TZorvikPack pack;
    pack.LoadFromText(text);
    return pack.FieldByName(1, name).AsString();
}

LiveFixture::LiveFixture() {
    EnsureApp();
    Info = std::make_unique<TPublicInfo>(Home.Path());
    Info->CurrentUser->Code = "op1";
    Info->IniFile.Path_Picture = "/data/pic/";
    MirrorKind(*Info, "7", "SIM");
    TRemoteHost* host = MirrorRecorder(*Info, "H1", "大门", "", "7", "10.0.0.5");
    host->LoginName = "admin";
    host->LoginPwd = "secret";
    host->SerialNumber = "SN9";
    host->ChannelCount = 4;
    host->BindingMediaSvrID = "M1";
    host->BindingVodSvrID = "V1";
    for (int i = 1; i <= 4; ++i)
        MirrorChannel(*Info, "C" + std::to_string(i), "通道" + std::to_string(i), *host, i)->IsHaveCradleHead = 1;
    // Answer is read through this when a command arrives, so a test can change it between two
    // commands.
    TRTVPlay::SetCallFunction([this](const std::string& kind, const std::string& cmd, const std::string& text) {
        Sent.push_back({kind, cmd, text});
        return Answer;
    });
    TRTVPlay::SetSoftServerFinder(nullptr);
    TRTVPlay::SetNotifier([this](const std::string& text, int) { Notes.push_back(text); });
}

LiveFixture::~LiveFixture() {
    // The hooks are static and two of them capture this fixture, so they must be cleared before it
    // is gone.
    TRTVPlay::SetCallFunction(nullptr);
    TRTVPlay::SetSoftServerFinder(nullptr);
    TRTVPlay::SetNotifier(nullptr);
}

std::vector<std::string> LiveFixture::Names() const {
    std::vector<std::string> names;
    for (auto& sent : Sent) names.push_back(sent.cmd);
    return names;
}

void LiveFixture::PlaceInBranch() {
    MirrorBranch(*Info, "B1", "浙江");
    Info->RemoteHostList.FindByID("H1")->BranchID = "B1";
}

// Rights are flags parted by bars. In the tests a 0 in the first place refuses playing and a 0 in
// the second refuses PTZ starts.
void LiveFixture::Grant(const std::string& channelId, const std::string& rights) {
    auto right = std::make_unique<TCompetence>();
    right->Code = Info->CurrentUser->Code;
    right->ObjectKind = 2;
    right->ObjectID = channelId;
    right->CompetenceString = rights;
    Info->CompetenceList.Append(std::move(right));
}

}  // namespace ClientTest
