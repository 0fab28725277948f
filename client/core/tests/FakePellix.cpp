// A stand-in for the device-access control: the eight dispatch functions,
// one device kind, and a record of the calls (FakePellix_Log).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_lock;
std::string g_log;
// Holds one callback: a later registration replaces the earlier one, and it is null until the
// first.
void (*g_callback)(const char*) = nullptr;

void Note(const std::string& line) {
    std::lock_guard guard(g_lock);
    g_log += line + "\n";
}

char* Copy(const std::string& text) {
    // The buffer leaves through a char** and is not freed here, so it belongs to the receiver. The
    // extra byte takes the closing zero.
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Gives a body with exactly one record. Names and values pair up by position, each closed by \x01,
// so both strings need the same number of entries.
std::string Body(const std::string& fields, const std::string& record) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Frame>\r\n  <FunNo></FunNo>\r\n  <ErrNo>1</ErrNo>\r\n"
           "  <ErrMsg></ErrMsg>\r\n  <Fields>" +
           fields + "</Fields>\r\n  <RecordSets>\r\n    <RecordSet>" + record +
           "</RecordSet>\r\n  </RecordSets>\r\n</Frame>\r\n";
}

}  // namespace

extern "C" {

uint32_t QORN_Init(const char* path, int32_t mode) {
    Note(std::string("Init ") + path + " " + std::to_string(mode));
    // Read at each call: the variable's presence alone, whatever its value, makes the start fail,
    // and the call is noted either way.
    return std::getenv("FAKE_PELLIX_FAIL") ? 0 : 1;
}
uint32_t QORN_DeInit() {
    Note("DeInit");
    return 1;
}
uint32_t QORN_SetMessageCallBack(intptr_t callback) {
    g_callback = reinterpret_cast<void (*)(const char*)>(callback);
    Note("SetMessageCallBack");
    return 1;
}
int32_t QORN_CallFuction(const char* kind, const char* cmd, const char* in) {
    // Notes the length of the input instead of its text, so "abc" appears as 3.
    Note(std::string("Call ") + kind + " " + cmd + " " + std::to_string(std::strlen(in)));
    return 1;
}
// The literals are split after each \x01 because a hex escape swallows all hex digits that follow:
// joined to DeviceName, the D would become part of the number.
uint32_t QORN_GetDDKInfo(char** out) {
    *out =
        Copy(Body("DeviceID\x01"
                  "DeviceName\x01"
                  "DeviceKey\x01",
                  "1\x01"
                  "Sim\x01"
                  "SimKey\x01"));
    return 1;
}
uint32_t QORN_UnLoadDDK(const char*) { return 1; }
uint32_t QORN_GetResolution(char** out) {
    *out =
        Copy(Body("DeviceID\x01"
                  "ResolutionID\x01"
                  "ResolutionName\x01",
                  "1\x01"
                  "4\x01"
                  "D1\x01"));
    return 1;
}
uint32_t QORN_GetAlarmKind(char** out) {
    *out =
        Copy(Body("DeviceID\x01"
                  "AlarmKindType\x01"
                  "AlarmKindID\x01"
                  "AlarmKindName\x01",
                  "1\x01"
                  "1\x01"
                  "3\x01"
                  "移动侦测\x01"));
    return 1;
}

const char* FakePellix_Log() {
    std::lock_guard guard(g_lock);
    // Static so that the returned pointer outlives the lock; the next call overwrites the text.
    static std::string copy;
    copy = g_log;
    return copy.c_str();
}

// Calls the registered callback as a plug-in would (GB2312 bytes; ASCII here).
void FakePellix_Fire(const char* body) {
    if (g_callback) g_callback(body);
}
}
