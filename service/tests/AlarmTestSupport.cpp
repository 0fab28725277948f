/*
 * Collects what alarm tests look at and builds the rows they start from. Log entries and request
 * bodies are appended to vectors under a mutex, and readers get copies taken under the same mutex,
 * so a test can look while other threads still write. The row builders all end in one generic
 * insert that reports success as a bool; recorders come before their channels, and templates and
 * plans only assemble column lists for it.
 */
#include "service/tests/AlarmTestSupport.h"

#include "service/ServiceLog.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/net/NetPacket.h"

namespace AlarmTest {

CLogCapture::CLogCapture() {
    // The sink holds a raw this and is the one global sink, so the capture must outlive the
    // logging it receives. Two captures alive at once would not both be served by it.
    Service::SetLogSink([this](const std::string& name, const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.emplace_back(name, text);
    });
}

// Clearing the sink keeps later log calls from reaching a destroyed object.
CLogCapture::~CLogCapture() { Service::SetLogSink(nullptr); }

std::vector<std::string> CLogCapture::Lines(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [n, text] : entries_) {
        if (n == name) out.push_back(text);
    }
    return out;
}

std::string CLogCapture::All() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    for (const auto& [n, text] : entries_) out += n + ": " + text + "\n";
    return out;
}

bool Insert(Zorvik::CDBLinkerPool& pool, const std::string& table,
            const std::vector<std::pair<std::string, std::string>>& values) {
    // Table and column names become part of the SQL text, while values are bound, so quotes in a
    // value do no harm. Columns A and B give "INSERT INTO T (A, B) VALUES (?, ?)", with bound in
    // the same order as the marks.
    std::string columns;
    std::string marks;
    Zorvik::DBValues bound;
    for (const auto& [column, value] : values) {
        columns += (columns.empty() ? "" : ", ") + column;
        marks += marks.empty() ? "?" : ", ?";
        bound.push_back(value);
    }
    return pool.Execute("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")", bound);
}

bool AddRecorder(Zorvik::CDBLinkerPool& pool, const std::string& host, int channels, bool locked) {
    // Counts for the whole process, not per test or database, so a recorder's address depends on
    // how many were added before it.
    static int n = 0;
    bool ok = Insert(pool, "RemoteHost",
                     {{"RemoteHostID", host},
                      {"RemoteHostName", "name-" + host},
                      {"BranchID", "b1"},
                      {"RemoteIP", "10.0.0." + std::to_string(++n)},
                      {"RemotePort", "8000"},
                      {"LoginName", "admin"},
                      {"LoginPwd", "secret-" + host},
                      {"IsLocked", locked ? "1" : "0"},
                      {"BindingVodSvrID", "vod-" + host}});
    // Stops at the first failed insert; with channels 0 the recorder row stands alone.
    for (int i = 1; ok && i <= channels; ++i)
        ok = Insert(pool, "Channel",
                    {{"ChannelID", host + "-c" + std::to_string(i)},
                     {"RemoteHostID", host},
                     {"ChannelIndex", std::to_string(i)},
                     {"ChannelName", host + "-ch" + std::to_string(i)}});
    return ok;
}

bool AddTemplate(Zorvik::CDBLinkerPool& pool, const std::string& id, const std::vector<std::string>& segments) {
    std::vector<std::pair<std::string, std::string>> values{{"TemplateID", id}, {"TemplateName", "t" + id}};
    // Segment 0 goes to TaskStr1, segment 1 to TaskStr2; columns without a segment are left out of
    // the insert.
    for (size_t i = 0; i < segments.size(); ++i) values.emplace_back("TaskStr" + std::to_string(i + 1), segments[i]);
    return Insert(pool, "AlarmTimeTemplate", values);
}

bool AddPlan(Zorvik::CDBLinkerPool& pool, const std::string& id, const std::string& objectKind,
             const std::string& objectID, const std::string& alarmKind, const std::string& weekDays,
             const std::string& tmpl, const std::vector<std::pair<std::string, std::string>>& flags) {
    std::vector<std::pair<std::string, std::string>> values{{"ID", id},
                                                            {"ObjectKind", objectKind},
                                                            {"ObjectID", objectID},
                                                            {"AlarmKind", alarmKind},
                                                            {"WeekString", weekDays}};
    // All seven days get the same template, so WeekString is what tells the days of a plan apart.
    for (const char* day : {"Time_Monday", "Time_Tuesday", "Time_Wednesday", "Time_Thursday", "Time_Friday",
                            "Time_Saturday", "Time_Sunday"})
        values.emplace_back(day, tmpl);
    values.insert(values.end(), flags.begin(), flags.end());
    return Insert(pool, "AlarmLinkConfig", values);
}

void CRecordingPeer::OnRequest(Zorvik::CNetTCPServer&, Zorvik::CNetPacket& packet) {
    std::string text;
    packet.GetRequest().GetText(text);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(text);
    }
    // The body is already stored here, so Count and Requests include the requests left unanswered.
    // With Silent at 2, the third request is the first to get Answer.
    if (Silent.load() > 0) {
        --Silent;
        return;
    }
    packet.SetReplyOK(Answer, "");
}

std::vector<std::string> CRecordingPeer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t CRecordingPeer::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

}  // namespace AlarmTest
