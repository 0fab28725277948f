/*
 * Receives the text messages of the device control and passes each to the code registered for its
 * function number. The static entry converts the text to UTF-8 and calls Dispatch, which logs and
 * parses it, then runs the one handler and after it the listeners of that number. The built-in
 * handlers mostly post window messages instead of touching windows themselves. Both tables are
 * guarded by lock_.
 */
#include "client/core/Unit_Handler_ControlCallBack.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "platform/TextCodec.h"
#include "zorvik/base/ErrorText.h"

#include <chrono>
#include <exception>
#include <vector>

namespace Client {

TControlCallBack::TControlCallBack(TPublicInfo& info) : info_(info) {
    Ticks = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    handlers_["RTV_Picture"] = [this](Lib::TZorvikPack& p) { OnRTVPicture(p); };
    handlers_["Config_SearchHost"] = [this](Lib::TZorvikPack& p) { OnConfigSearchHost(p); };
    // Does nothing itself; listeners for this number are still called.
    handlers_["VOD_DownloadPos"] = [](Lib::TZorvikPack&) {};
    handlers_["Message_Show"] = [this](Lib::TZorvikPack& p) { OnMessageShow(p); };
}

// A static function has no object, so the way to the dispatcher leads through the TPublicInfo
// instance; without one the message is dropped.
void TControlCallBack::ControlMessageCallBack(const char* gbText) {
    TPublicInfo* info = TPublicInfo::Instance();
    if (!info || !gbText || !info->CallBack) return;
    info->CallBack->Dispatch(Platform::GbToUtf8(gbText));
}

void TControlCallBack::SetHandler(const std::string& funNo, Handler handler) {
    std::lock_guard guard(lock_);
    handlers_[funNo] = std::move(handler);
}

// One listener per owner and number: a second call with the same pair replaces the first.
void TControlCallBack::AddListener(const std::string& funNo, const void* owner, Handler handler) {
    std::lock_guard guard(lock_);
    listeners_[funNo][owner] = std::move(handler);
}

void TControlCallBack::RemoveListeners(const void* owner) {
    std::lock_guard guard(lock_);
    for (auto& [funNo, owners] : listeners_) owners.erase(owner);
}

void TControlCallBack::Dispatch(const std::string& text) {
    if (info_.ModuleSwitching || info_.Closing) return;
    // The count goes down again after an exception too, because the catch below swallows it.
    ++info_.CallbacksInFlight;
    try {
        info_.WriteLog("CallBack", text);
        Lib::TZorvikPack pack;
        pack.LoadFromText(text);
        // The handlers are copied under the lock and called after its release, so a handler may
        // itself add or remove listeners. An exception in one skips those after it.
        std::vector<Handler> handlers;
        {
            std::lock_guard guard(lock_);
            auto at = handlers_.find(pack.FunNo());
            if (at != handlers_.end() && at->second) handlers.push_back(at->second);
            auto heard = listeners_.find(pack.FunNo());
            if (heard != listeners_.end())
                for (auto& [owner, listener] : heard->second) handlers.push_back(listener);
        }
        for (auto& handler : handlers) handler(pack);
    } catch (...) {
        // The control's thread must not see it.
        Zorvik::ReportFailure("control callback", Zorvik::CurrentExceptionText());
    }
    --info_.CallbacksInFlight;
}

// Turns compact digits into a readable time: "20240307142530" with maxCompact 14 becomes
// "2024-03-07 14:25:30". Longer text is returned unchanged. Missing parts stay empty, so
// "20240307" gives "2024-03-07 ::".
std::string TControlCallBack::WidenTime(const std::string& text, size_t maxCompact) {
    if (text.size() > maxCompact) return text;
    auto part = [&](size_t from, size_t count) {
        // substr throws when it starts beyond the end, hence the check.
        return from < text.size() ? text.substr(from, count) : std::string();
    };
    return part(0, 4) + "-" + part(4, 2) + "-" + part(6, 2) + " " + part(8, 2) + ":" + part(10, 2) + ":" + part(12, 2);
}

void TControlCallBack::OnRTVPicture(Lib::TZorvikPack& pack) {
    if (pack.FieldByName(1, "Result").AsBoolean())
        info_.Windows.Post(TWindowTargets::Main, WM_SNAPSHOT, 0, 0, pack.FieldByName(1, "FileName").AsString());
}

void TControlCallBack::OnConfigSearchHost(Lib::TZorvikPack& pack) {
    {
        // Each answer replaces the whole list. The lock ends before the message is posted, and an
        // answer without records still posts it, with the list empty.
        std::lock_guard guard(info_.FoundHostList.Mutex());
        info_.FoundHostList.Clear();
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            auto host = std::make_unique<TRemoteHost>();
            host->RemoteHostName = pack.FieldByName(rec, "DeviceName").AsString();
            host->RemoteIP = pack.FieldByName(rec, "DeviceIP").AsString();
            host->RemotePort = pack.FieldByName(rec, "DevicePort").AsInteger();
            host->ChannelCount = pack.FieldByName(rec, "ChannelNum").AsInteger();
            host->SerialNumber = pack.FieldByName(rec, "SeriesNo").AsString();
            host->WebPort = pack.FieldByName(rec, "WebPort").AsString();
            info_.FoundHostList.Append(std::move(host));
        }
    }
    info_.Windows.Post(TWindowTargets::SearchHost, WM_SEARCHHOST, 0, 0);
}

void TControlCallBack::OnMessageShow(Lib::TZorvikPack& pack) {
    long long now = Ticks();
    // A message inside the gap is dropped and does not move the time, so a steady stream still
    // shows one each time the gap has passed.
    if (now - lastMessageShow_.load() < kMessageShowGapMs) return;
    lastMessageShow_ = now;
    info_.Windows.Post(TWindowTargets::Main, WM_MSNMESSAGE, 0, pack.ErrNo(), pack.ErrMsg());
}

}  // namespace Client
