#include "service/alarm/VODSender.h"

#include "service/ServiceLog.h"
#include "zorvik/SecretMask.h"
#include "service/alarm/VODTaskList.h"
#include "zorvik/TCPClient.h"

namespace Service::Alarm {

CVODSender::CVODSender(CVODTaskList& list) : list_(list), countLine_("CVODTaskList", "g_VODTaskList") {}

CVODSender::~CVODSender() { Stop(30000); }

void CVODSender::Run() {
    countLine_.Maybe([this] { return list_.GetCount(); });
    Step();
    if (list_.GetCount() > 0 && !IsStopRequested()) Wake();
}

void CVODSender::Step() {
    std::string ip;
    int32_t port = 0;
    CVODTaskList::FillPack(list_.Queue(), ip, port, body_);
    if (body_.GetRecordCount() < 1 || ip.empty() || port == 0) return;
    std::unique_ptr<Zorvik::CTCPClient> client = Zorvik::CTCPClient::CreateWithSocket();
    client->SetTimeLimit(timeLimit_);
    if (!client->Connect(ip, port, timeLimit_)) {
        WriteLog("vodalarminfo", "连接VOD服务器失败，IP = " + ip + " port =" + std::to_string(port));
        return;
    }
    int result = client->Request(body_);
    if (result == 1 && body_.GetErrNo() == "1") return;
    std::string text;
    body_.GetText(text);
    // When no answer came the body still holds the request: no password
    // leaves in the log.
    WriteLog("vodalarminfo",
             " --request 返回值 =" + std::to_string(result) + " 失败报文：\n\r" + Zorvik::MaskSecretFields(text));
}

}  // namespace Service::Alarm
