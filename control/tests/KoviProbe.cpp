// A test plug-in built in several variants (PROBE_* definitions). Every call
// it receives is appended as one line "<key> <export> <detail>" to the file
// named by $KOVI_PROBE_LOG.

#include "control/PluginInterface.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#ifndef PROBE_KEY
// The test sees this key as the DeviceKey and as the first word of each journal line, such as P3.
#define PROBE_KEY "PROBE"
#endif
#ifndef PROBE_ID
// A string, not a number, because it is pasted into the literals below.
#define PROBE_ID "1"
#endif
#ifndef PROBE_INIT_RESULT
// What Init returns; a build can set another value to show how the control treats a plug-in whose
// Init fails.
#define PROBE_INIT_RESULT 1
#endif
#ifndef PROBE_RESOLUTIONS
// The number of resolution records: 3 gives R1, R2 and R3, while 0 gives the field names without a
// record.
#define PROBE_RESOLUTIONS 0
#endif

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Opens, writes and closes for each line, so the journal is complete whenever a test reads it.
// Without the variable nothing is logged.
void Log(const std::string& line) {
    const char* path = std::getenv("KOVI_PROBE_LOG");
    if (!path) return;
    // O_APPEND places each write at the current end, and a line goes out in a single write, so
    // several probes can share the file.
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd < 0) return;
    std::string text = std::string(PROBE_KEY) + " " + line + "\n";
    ssize_t written = write(fd, text.data(), text.size());
    (void)written;
    close(fd);
}

// strncpy pads with zeros up to KOVI_BUFFER_SIZE - 1 characters, so the buffer needs its full size
// however short the text is.
void Put(char* buffer, const std::string& text) { std::strncpy(buffer, text.c_str(), KOVI_BUFFER_SIZE - 1); }

// A message body with the given field names and records, built by hand so
// the probe needs no library.
std::string Body(const std::string& fields, const std::string& records) {
    // Names and values each end with the byte 0x01, the last one included, and values belong to
    // names by position. The probe's texts are plain ASCII, so they are valid GB2312 as they
    // stand.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Frame>\r\n  <FunNo></FunNo>\r\n  <ErrNo>-1</ErrNo>\r\n"
           "  <ErrMsg></ErrMsg>\r\n  <Fields>" +
           fields + "</Fields>\r\n  <RecordSets>\r\n" + records + "  </RecordSets>\r\n</Frame>\r\n";
}

std::string Record(const std::string& values) { return "    <RecordSet>" + values + "</RecordSet>\r\n"; }

}  // namespace

PROBE_EXPORT void GetDeviceType(char* buffer) {
#ifdef PROBE_EMPTY_TYPE
    (void)buffer;  // writes nothing: the buffer stays as the control gave it
#else
    // The literals are split after \x01 where a hex digit follows: \x01D in one literal would be
    // read as the single character 0x1D. Before a V no split is needed.
    Put(buffer, Body("VenderID\x01VenderName\x01"
                     "DeviceID\x01"
                     "DeviceName\x01"
                     "DeviceKey\x01",
                     Record("9\x01Probe\x01" PROBE_ID "\x01"
                            "Probe " PROBE_ID "\x01" PROBE_KEY "\x01")));
#endif
}

PROBE_EXPORT void GetResolution(char* buffer) {
    std::string records;
    for (int i = 1; i <= PROBE_RESOLUTIONS; ++i)
        records += Record(std::to_string(i) + "\x01R" + std::to_string(i) + "\x01");
    Put(buffer, Body("ResolutionID\x01ResolutionName\x01", records));
}

PROBE_EXPORT void GetAlarmKind(char* buffer) {
    Put(buffer, Body("AlarmKindID\x01"
                     "AlarmKindName\x01"
                     "AlarmKindType\x01",
                     Record("1\x01"
                            "A\x01"
                            "0\x01")));
}

PROBE_EXPORT void GetSVRLocalInfo(char* buffer) {
    Log("GetSVRLocalInfo");
    Put(buffer, Body("IP\x01Port\x01", Record("10.0.0." PROBE_ID "\x01"
                                              "70" PROBE_ID "\x01")));
}

PROBE_EXPORT int32_t Init(const char* text) {
    std::string init = text;
    // The opening RecordSet tag has 11 characters, so mode + 11 is where the first record's values
    // begin. They are logged raw, with their 0x01 separators, which IsInit in the test looks for.
    size_t mode = init.find("<RecordSet>");
    Log("Init " +
        (mode == std::string::npos ? std::string() : init.substr(mode + 11, init.find("</RecordSet>") - mode - 11)));
    return PROBE_INIT_RESULT;
}

PROBE_EXPORT void DeInit(void) { Log("DeInit"); }

PROBE_EXPORT void SetMessageCallBack(intptr_t value) { Log("SetMessageCallBack " + std::to_string(value)); }

PROBE_EXPORT int32_t CallFuction(const char* command, const char* input, char* out) {
    // Logs the length of the input rather than its text, then 0 when out arrived empty and 1 when
    // it did not.
    Log(std::string("CallFuction ") + command + " " + std::to_string(std::strlen(input)) + " " +
        std::to_string(out[0] == '\0' ? 0 : 1));
#ifdef PROBE_THROW
    // Thrown after the logging, so the journal shows that the command arrived although it fails.
    throw std::runtime_error("probe failure");
#endif
    // A value the control does not produce itself, so a test can tell that the plug-in's result
    // was passed through.
    return 7;
}

PROBE_EXPORT void EnableSVR(int32_t index, const char* address, int32_t port) {
    Log("EnableSVR " + std::to_string(index) + " " + address + " " + std::to_string(port));
}

#ifndef PROBE_MISSING_EXPORT
// Left out in one variant, to have a library that loads but lacks an export of the interface.
PROBE_EXPORT void AddHostList(int32_t kind, const char* text) {
    Log("AddHostList " + std::to_string(kind) + " " + std::to_string(std::strlen(text)));
}
#endif
