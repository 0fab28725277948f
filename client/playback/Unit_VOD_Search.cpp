#include "client/playback/Unit_VOD_Search.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_RemoteChannel.h"
#include "client/model/Unit_Resource_RemoteHost.h"
#include "client/playback/Unit_VOD_Env.h"
#include "client/lib/ZorvikWithStringUtility.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

namespace Client {

namespace fs = std::filesystem;

bool TVODSearch::BuildFindFile(const TVODSearchQuery& query, Zorvik::TZorvikPack& pack, std::string& deviceKey) {
    TRemoteChannel* channel = env_.FindChannel(query.ChannelID);
    TRemoteHost* host = channel ? env_.FindHost(channel->RemoteHostID) : nullptr;
    TDDKObject* kind = host ? env_.FindKind(host->ProductorID) : nullptr;
    if (!channel || !host || !kind) return false;
    deviceKey = kind->DeviceKey;
    pack.Clear();
    TVODEnv::PutRecorder(pack, kind->DeviceKey, *host, *channel);
    pack.SetFieldAsInteger(1, "FileLocation", query.Location);
    pack.SetFieldAsInteger(1, "FileKind", query.FileKind);
    pack.SetFieldAsInteger(1, "FileType", query.FileType);
    pack.SetFieldAsInteger(1, "PlayMode", 0);
    pack.SetFieldValue(1, "LocalFilePath", env_.UserFolder());
    env_.PutServer(pack, "VODSvr", host->BindingVodSvrID);
    pack.SetFieldValue(1, "TransmitSvrID", "NULL");
    pack.SetFieldValue(1, "TransmitSvrIP", "NULL");
    pack.SetFieldAsInteger(1, "TransmitSvrPort", 0);
    env_.PutServer(pack, "MediaSvr", host->BindingMediaSvrID);
    pack.SetFieldValue(1, "CMSIP", env_.CMSIP());
    pack.SetFieldAsInteger(1, "CMSPort", env_.CMSPort());
    pack.SetFieldValue(1, "StartTime", DashedTime(query.StartTime));
    pack.SetFieldValue(1, "EndTime", DashedTime(query.EndTime));
    pack.SetFieldValue(1, "KeyStr", query.KeyStr);
    return true;
}

bool TVODSearch::FindFiles(const TVODSearchQuery& query) {
    Zorvik::TZorvikPack pack;
    std::string deviceKey;
    if (!BuildFindFile(query, pack, deviceKey)) return false;
    if (env_.WriteLog) env_.WriteLog("RePlay", pack.GetText());
    if (query.Location == 3) {
        env_.CallControl(deviceKey, "VOD_FindFile", pack.GetText());
        return true;
    }
    Zorvik::TZorvikPack answer;
    bool found = false;
    if (query.Location == 1) {
        found = SearchLocalFolder(env_.UserFolder(), query, answer);
    } else {
        std::string error;
        found = SearchRecordServer(query, answer, error);
        if (!found) {
            if (env_.WriteLog) env_.WriteLog("RePlay", "TFile.RetrieveFile: " + error);
            env_.Show("搜索失败: " + error, 2);
        }
    }
    if (found) {
        Zorvik::TZorvikPack loaded;
        loaded.LoadFromText(answer.GetText());
        filler_.OnFindFile(loaded);
    }
    return found;
}

namespace {

bool IsPicture(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".png";
}

std::string LocalText(fs::file_time_type stamp) {
    auto system = std::chrono::file_clock::to_sys(stamp);
    std::time_t t = std::chrono::system_clock::to_time_t(system);
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace

bool TVODSearch::SearchLocalFolder(const std::string& folder, const TVODSearchQuery& query,
                                   Zorvik::TZorvikPack& answer) {
    TRemoteChannel* channel = env_.FindChannel(query.ChannelID);
    std::string hostId = channel ? channel->RemoteHostID : std::string();
    auto from = Zorvik::StrToDateTimeEx(DashedTime(query.StartTime));
    auto to = Zorvik::StrToDateTimeEx(DashedTime(query.EndTime));
    answer.Clear();
    answer.SetFunNo("VOD_FindFile");
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return true;  // nothing there yet: an empty answer
    std::vector<std::pair<std::string, std::string>> found;               // time, path
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || IsPicture(it->path()) != (query.FileType == 1)) continue;
        std::string time = LocalText(it->last_write_time(error));
        auto stamp = Zorvik::StrToDateTimeEx(time);
        if ((from && stamp && *stamp < *from) || (to && stamp && *stamp > *to)) continue;
        found.emplace_back(time, it->path().string());
    }
    std::sort(found.begin(), found.end());
    int rec = 0;
    for (auto& [time, path] : found) {
        ++rec;
        std::error_code sizeError;
        auto size = fs::file_size(path, sizeError);
        answer.SetFieldValue(rec, "FileName", path);
        answer.SetFieldAsInteger(rec, "FileSize", sizeError ? 0 : (long long)size);
        answer.SetFieldAsInteger(rec, "FileType", query.FileType);
        answer.SetFieldValue(rec, "HostID", hostId);
        answer.SetFieldValue(rec, "ChannelID", query.ChannelID);
        answer.SetFieldAsInteger(rec, "Location", 1);
        answer.SetFieldAsInteger(rec, "FileKind", 0);
        answer.SetFieldValue(rec, "VODServerID", "");
        answer.SetFieldValue(rec, "StartTime", time);
        answer.SetFieldValue(rec, "EndTime", time);
        answer.SetFieldValue(rec, "OutStr", "");
        answer.SetFieldValue(rec, "KeyStr", "");
    }
    answer.GetText();
    return true;
}

bool TVODSearch::SearchRecordServer(const TVODSearchQuery& query, Zorvik::TZorvikPack& answer, std::string& error) {
    TRemoteChannel* channel = env_.FindChannel(query.ChannelID);
    TRemoteHost* host = channel ? env_.FindHost(channel->RemoteHostID) : nullptr;
    if (!channel || !host || !env_.Info) {
        error = "channel not found";
        return false;
    }
    answer.Clear();
    answer.SetFunNo("VOD_FindFile");
    std::set<std::string> seen;
    int rec = 0;
    long long total = -1;
    for (int page = 1; total < 0 || (long long)(page - 1) * kServerPage < total; ++page) {
        Zorvik::TZorvikPack request;
        request.SetFunNo("TFile.RetrieveFile");
        request.SetFieldAsInteger(1, "OffSet", page);
        request.SetFieldValue(1, "HostID", host->RemoteHostID);
        request.SetFieldAsInteger(1, "ChannelIndex", channel->ChannelIndex);
        if (!host->BindingVodSvrID.empty()) request.SetFieldValue(1, "VODServerID", host->BindingVodSvrID);
        request.SetFieldAsInteger(1, "FileKind", query.FileKind);
        if (!query.KeyStr.empty()) request.SetFieldValue(1, "FileKeyword", query.KeyStr);
        request.SetFieldValue(1, "StartTime", DashedTime(query.StartTime));
        request.SetFieldValue(1, "EndTime", DashedTime(query.EndTime));
        if (!env_.Info->SendRequest(request)) {
            error = "TFile.RetrieveFile: no connection to the service";
            return false;
        }
        if (request.ErrNo() != 1) {
            error = "TFile.RetrieveFile: " + std::to_string(request.ErrNo()) + " " + request.ErrMsg();
            return false;
        }
        if (page == 1) total = std::max(0, std::atoi(request.ErrMsg().c_str()));
        int count = request.RecordCount();
        // The last page may repeat files of the page before it.
        for (int i = 1; i <= count; ++i) {
            std::string fileId = request.FieldByName(i, "FileID").AsString();
            if (!seen.insert(fileId).second) continue;
            ++rec;
            answer.SetFieldValue(rec, "FileName", request.FieldByName(i, "FileName").AsString());
            answer.SetFieldAsInteger(rec, "FileSize", request.FieldByName(i, "FileSize").AsInteger());
            answer.SetFieldAsInteger(rec, "FileType", query.FileType);
            answer.SetFieldValue(rec, "HostID", request.FieldByName(i, "RemoteHostID").AsString());
            answer.SetFieldValue(rec, "ChannelID", channel->ChannelID);
            answer.SetFieldAsInteger(rec, "Location", 2);
            answer.SetFieldAsInteger(rec, "FileKind", request.FieldByName(i, "FileKind").AsInteger());
            answer.SetFieldValue(rec, "VODServerID", request.FieldByName(i, "VODServerID").AsString());
            answer.SetFieldValue(rec, "StartTime", request.FieldByName(i, "StartTime").AsString());
            answer.SetFieldValue(rec, "EndTime", request.FieldByName(i, "EndTime").AsString());
            answer.SetFieldValue(rec, "OutStr", fileId);
            answer.SetFieldValue(rec, "KeyStr", request.FieldByName(i, "FileKeyword").AsString());
        }
        if (count < kServerPage) break;
    }
    answer.GetText();
    return true;
}

}  // namespace Client
