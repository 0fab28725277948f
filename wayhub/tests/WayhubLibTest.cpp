// Drives libWayhub.so the way a host program does: loaded with dlopen,
// recording callbacks set, devices and clients on raw sockets.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "wayhub/tests/MessageBuilder.h"
#include "wayhub/Wayhub.h"
#include "wayhub/tests/WayhubPeer.h"
#include "testsupport/Programs.h"
#include "testsupport/Wait.h"

namespace wayhub::test {
namespace {

using namespace std::chrono_literals;

// Owns copies of the texts a callback received, so a test can read them after the callback has
// returned and its pointers may be gone.
struct RecordedAnnouncement {
    int kind;
    std::string peer, name, serial, mac;
    std::uint16_t port;
};

// One shape for both kinds of look-up. A look-up by address leaves name empty and nameLength 0.
// The lengths are stored as the library passed them, so tests can check them against the texts.
struct RecordedLookup {
    int kind;
    std::string first;  // serial, or address text
    int firstLength;
    std::string name;
    int nameLength;
};

// What the host callbacks saw, shared with the session threads.
class Recorder {
public:
    void Add(RecordedAnnouncement a) {
        std::lock_guard lock(mutex_);
        announcements_.push_back(std::move(a));
        changed_.notify_all();
    }
    // Wakes nobody, since no test waits for look-ups: they are read after a reply has arrived, and
    // the answering callbacks record before they give their answer.
    void Add(RecordedLookup l) {
        std::lock_guard lock(mutex_);
        lookups_.push_back(std::move(l));
    }
    // Returns at once when count is already reached, and false when the timeout passes first. The
    // predicate is checked under the lock, so an announcement added just before the wait is not
    // missed.
    bool WaitForAnnouncements(std::size_t count, milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return announcements_.size() >= count; });
    }
    // Returns a copy, so the caller can go through it unlocked while session threads go on adding.
    std::vector<RecordedAnnouncement> Announcements() {
        std::lock_guard lock(mutex_);
        return announcements_;
    }
    std::vector<RecordedLookup> Lookups() {
        std::lock_guard lock(mutex_);
        return lookups_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        announcements_.clear();
        lookups_.clear();
    }

private:
    // Guards both vectors; changed_ is waited on with this mutex.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RecordedAnnouncement> announcements_;
    std::vector<RecordedLookup> lookups_;
};

// Global because the callbacks are plain function pointers without a context argument. It outlives
// the single test, which is why SetUp clears it.
Recorder g_recorder;
const std::string kKnownName = "cam1";
const std::string kKnownSerial = "SN-0001";
const char* const kKnownAddress = "10.1.2.3";
const Bytes kKnownAddressBytes{10, 1, 2, 3};
// 39 characters, longer than the 32-byte name field, so the reply to a name look-up has to cut it.
const char* const kKnownDeviceName = "front-gate-camera-with-a-very-long-name";

// Builds a std::string from each text, so the library must pass non-null, zero-terminated strings.
int32_t RecordAnnouncement(int32_t kind, const char* peer, const char* name, const char* serial, const char* mac,
                           uint16_t port) {
    g_recorder.Add(RecordedAnnouncement{kind, peer, name, serial, mac, port});
    return 0;
}

// Records the look-up whether or not it matches. On a miss the outputs stay as the caller set
// them, and the result is 0 either way, so found alone tells a hit. The address handed out is a
// constant that stays valid after the return.
int32_t AnswerAddress(int32_t kind, int32_t* found, const char** address, uint16_t* port, const char* serial,
                      int32_t serialLength, const char* name, int32_t nameLength) {
    g_recorder.Add(RecordedLookup{kind, serial, serialLength, name, nameLength});
    if (name == kKnownName && serial == kKnownSerial) {
        *found = 1;
        *address = kKnownAddress;
        *port = 8000;
    }
    return 0;
}

int32_t AnswerName(int32_t kind, int32_t* found, const char** name, const char* address, int32_t addressLength) {
    g_recorder.Add(RecordedLookup{kind, address, addressLength, "", 0});
    // The std::string makes this a comparison of texts; two char pointers would be compared by
    // address.
    if (std::string(address) == kKnownAddress) {
        *found = 1;
        *name = kKnownDeviceName;
    }
    return 0;
}

// Lets an exception leave the host's callback and enter the library's session code.
int32_t ThrowOnAnnouncement(int32_t, const char*, const char*, const char*, const char*, uint16_t) {
    throw std::runtime_error("host failed");
}

std::string LibraryPath() { return Marlune::Test::ProgramPath("libWayhub.so"); }

// F must match the exported function's real signature, as the cast checks nothing. An unknown name
// gives a null pointer, which SetUp tests before the first call.
template <typename F>
F Symbol(void* handle, const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
}

// Loads, starts, stops and unloads the library around each test, so no server state passes from
// one to the next. Derived fixtures change the timing through the two virtual functions, which
// work here because SetUp calls them after construction.
class WayhubLib : public testing::Test {
protected:
    // The environment is prepared before dlopen, so the values are in place whenever the library
    // reads them. It belongs to the process and outlasts a test, hence the unsetenv: otherwise the
    // short life of one fixture would carry over to the next.
    void SetUp() override {
        g_recorder.Clear();
        if (const char* life = SessionLifeMs())
            setenv("WAYHUB_SESSION_LIFE_MS", life, 1);
        else
            unsetenv("WAYHUB_SESSION_LIFE_MS");
        setenv("WAYHUB_SILENT_GRACE_MS", SilentGraceMs(), 1);
        // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL
        // keeps the library's symbols out of the lookup for other objects.
        handle_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        Init = Symbol<decltype(Init)>(handle_, "InitWayhubLib");
        Fini = Symbol<decltype(Fini)>(handle_, "FiniWayhubLib");
        Start = Symbol<decltype(Start)>(handle_, "StartServer");
        Run = Symbol<decltype(Run)>(handle_, "RunServer");
        Stop = Symbol<decltype(Stop)>(handle_, "StopServer");
        SetNew = Symbol<decltype(SetNew)>(handle_, "SetNewConnectionCallBack");
        SetIP = Symbol<decltype(SetIP)>(handle_, "SetGetDeviceIPCallBack");
        SetName = Symbol<decltype(SetName)>(handle_, "SetGetDeviceNameCallBack");
        ASSERT_TRUE(Init && Fini && Start && Run && Stop && SetNew && SetIP && SetName);
        ASSERT_NE(dlsym(handle_, "RunServerLoop"), nullptr);
        ASSERT_EQ(Init(), 0);
        // The callbacks are set before the ports open, so the first connection already finds them.
        SetNew(RecordAnnouncement);
        SetIP(AnswerAddress);
        SetName(AnswerName);
        ASSERT_TRUE(StartOnFreePorts());
    }

    void TearDown() override { Unload(); }

    // Null leaves the variable unset, so the library uses its own session life.
    virtual const char* SessionLifeMs() const { return nullptr; }
    // Long by default, so that slow set-ups of a full pool evict nothing.
    virtual const char* SilentGraceMs() const { return "60000"; }

    bool StartOnFreePorts() {
        // Another program may take a free port before we bind it: retry.
        for (int attempt = 0; attempt < 5; ++attempt) {
            devicePort_ = FreePort();
            clientPort_ = FreePort();
            // Both numbers are drawn before either port is bound, so they can be equal; Start is
            // then skipped and the next attempt draws a new pair.
            if (devicePort_ != clientPort_ && Start(devicePort_, clientPort_) == 0) return true;
        }
        return false;
    }

    // Can be called twice: a test may unload by itself and TearDown then finds a null handle. Stop
    // and Fini come before dlclose because a thread still running library code would crash once
    // that code is unmapped.
    void Unload() {
        if (handle_ == nullptr) return;
        Stop();
        Fini();
        dlclose(handle_);
        handle_ = nullptr;
    }

    // Sends a message on a new connection and returns the reply's bytes.
    Bytes Exchange(std::uint16_t port, const Bytes& message, std::size_t replySize = 17) {
        WayhubPeer peer(port);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failure the caller gets a short or empty reply, and its
        // comparison fails too.
        EXPECT_TRUE(peer.Connected());
        EXPECT_TRUE(peer.Send(message));
        return peer.Read(replySize, 5s);
    }

    void* handle_ = nullptr;
    std::uint16_t devicePort_ = 0;
    std::uint16_t clientPort_ = 0;
    // The function pointers lead into the loaded library and must not be called after Unload.
    int32_t (*Init)() = nullptr;
    int32_t (*Fini)() = nullptr;
    int32_t (*Start)(uint16_t, uint16_t) = nullptr;
    int32_t (*Run)() = nullptr;
    int32_t (*Stop)() = nullptr;
    int32_t (*SetNew)(NewConnectionCallBack) = nullptr;
    int32_t (*SetIP)(GetDeviceIPCallBack) = nullptr;
    int32_t (*SetName)(GetDeviceNameCallBack) = nullptr;
};

TEST_F(WayhubLib, AnnouncementIsRecordedAcceptedAndClosed) {
    WayhubPeer device(devicePort_);
    ASSERT_TRUE(device.Connected());
    // The hold is counted from before the request: the reply may be read
    // late on a busy machine, the server's hold never starts early.
    const auto sent = Clock::now();
    // Announces a 60-byte serial, above the 48 bytes that are kept, so the recorded one must be
    // cut.
    ASSERT_TRUE(device.Send(Announcement(2, "cam1", std::string(60, 'S'), kMac, 8000)));
    EXPECT_EQ(device.Read(17, 5s), StatusReply(1, 0));
    const auto replied = Clock::now();

    ASSERT_TRUE(g_recorder.WaitForAnnouncements(1, 5s));
    const RecordedAnnouncement a = g_recorder.Announcements().at(0);
    // The callback's kind is one less than the command: 2 arrives as 1 here, and 1 arrives as 0 in
    // the two-segment test.
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.peer, "127.0.0.1");
    EXPECT_EQ(a.name, "cam1");
    EXPECT_EQ(a.serial, std::string(48, 'S'));
    EXPECT_EQ(a.mac, "00-1a-2b-3c-4d-5e");
    EXPECT_EQ(a.port, 8000);

    // The server keeps the connection for half a second so the reply is read.
    ASSERT_TRUE(device.WaitForClose(3s));
    EXPECT_GE(Clock::now() - sent, 500ms);
    // The reply can't be read before it was sent, so counting from the read leaves a full second
    // of slack above the half-second hold.
    EXPECT_LT(Clock::now() - replied, 1500ms);
}

TEST_F(WayhubLib, MalformedAnnouncementsAreRefused) {
    const Bytes good = Announcement(2, "cam1", "sn", kMac, 8000);
    Bytes tooShort = good;
    // The message has 47 bytes: 13 of header, 4 of the leading integer, 8 for the name, 6 for the
    // serial, 10 for the MAC and 6 for the port. Byte 0 becomes 46 and the other length bytes stay
    // 0, so one byte more arrives than announced.
    tooShort[0] = static_cast<std::uint8_t>(good.size() - 1);
    // After the short total come a total of 5000, above the limit of 1024, a name length of 2000
    // that runs past the message's end, and a negative name length.
    const std::vector<Bytes> messages{
        tooShort,
        MessageBuilder(2).Int32(0).Field("cam1").Field("sn").Field(kMac).Int32(2).Port(1).Build(5000),
        MessageBuilder(2).Int32(0).Int32(2000).Text("cam1").Field("sn").Field(kMac).Int32(2).Port(1).Build(),
        MessageBuilder(2).Int32(0).Int32(-1).Text("cam1").Field("sn").Field(kMac).Int32(2).Port(1).Build(),
    };
    // Growing the vector moves the peers, and a moved-from peer gives up its socket, so the
    // connections stay open.
    std::vector<WayhubPeer> devices;
    for (const Bytes& message : messages) {
        devices.emplace_back(devicePort_);
        ASSERT_TRUE(devices.back().Send(message));
    }
    for (std::size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(devices[i].Read(17, 5s), StatusReply(2, 3)) << "message " << i;
    EXPECT_TRUE(g_recorder.Announcements().empty());
}

// A total length beyond what was sent (999 of fewer bytes) is refused as
// soon as no more bytes follow, not when the session's 20 s are over.
TEST_F(WayhubLib, MessageShorterThanItsTotalLengthIsRefusedAtOnce) {
    const std::uint16_t ports[] = {devicePort_, clientPort_};
    // 999 is below the 1024 limit, so the length itself is acceptable and the refusal can come
    // only from the bytes that never arrive: 47 are sent to the device port and 27 to the client
    // port.
    const Bytes messages[] = {
        MessageBuilder(2).Int32(0).Field("cam1").Field("sn").Field(kMac).Int32(2).Port(1).Build(999),
        MessageBuilder(1).Field("cam1").Field("sn").Build(999),
    };
    for (int i = 0; i < 2; ++i) {
        WayhubPeer peer(ports[i]);
        const auto sent = Clock::now();
        ASSERT_TRUE(peer.Send(messages[i]));
        EXPECT_EQ(peer.Read(17, 5s), StatusReply(2, 3)) << "port " << i;
        EXPECT_LT(Clock::now() - sent, 5s) << "port " << i;
    }
    EXPECT_TRUE(g_recorder.Announcements().empty());
    EXPECT_TRUE(g_recorder.Lookups().empty());
}

TEST_F(WayhubLib, AnnouncementInTwoSegmentsIsAccepted) {
    const Bytes message = Announcement(1, "cam1", "SN-7", kMac, 554);
    WayhubPeer device(devicePort_);
    // The cut at byte 20 falls inside a field: 13 bytes of header, 4 of the leading integer and 3
    // of the 4 bytes of the name's length.
    ASSERT_TRUE(device.Send(Bytes(message.begin(), message.begin() + 20)));
    std::this_thread::sleep_for(100ms);  // the case is about a late second segment
    ASSERT_TRUE(device.Send(Bytes(message.begin() + 20, message.end())));
    EXPECT_EQ(device.Read(17, 5s), StatusReply(1, 0));
    ASSERT_TRUE(g_recorder.WaitForAnnouncements(1, 5s));
    EXPECT_EQ(g_recorder.Announcements().at(0).kind, 0);
    EXPECT_EQ(g_recorder.Announcements().at(0).port, 554);
}

TEST_F(WayhubLib, AddressLookupByNameAndSerial) {
    WayhubPeer client(clientPort_);
    const auto sent = Clock::now();
    ASSERT_TRUE(client.Send(AddressLookup(kKnownName, kKnownSerial)));
    // Total length 25, result 1 at byte 12, the address from byte 17 in network order, then port
    // 8000 as 0x40 0x1F, low byte first, since 8000 is 0x1F40.
    const Bytes expected{25, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 10, 1, 2, 3, 0x40, 0x1F, 0, 0};
    EXPECT_EQ(client.Read(25, 5s), expected);

    const auto lookups = g_recorder.Lookups();
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].kind, 1);
    EXPECT_EQ(lookups[0].first, kKnownSerial);
    // The lengths leave out the terminating zero: 7 for "SN-0001" and 4 for "cam1".
    EXPECT_EQ(lookups[0].firstLength, 7);
    EXPECT_EQ(lookups[0].name, kKnownName);
    EXPECT_EQ(lookups[0].nameLength, 4);

    // A client keeps its connection for a second after the reply (counted
    // from before the request, as above).
    ASSERT_TRUE(client.WaitForClose(3s));
    EXPECT_GE(Clock::now() - sent, 1000ms);
}

TEST_F(WayhubLib, NameLookupByAddress) {
    // 49 bytes are the 17 in front plus the fixed 32-byte name field.
    const Bytes reply = Exchange(clientPort_, NameLookup(kKnownAddressBytes), 49);
    // Fatal, because the slices below would run past the end of a shorter reply.
    ASSERT_EQ(reply.size(), 49u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 17), (Bytes{49, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(reply.begin() + 17, reply.end()), std::string(kKnownDeviceName).substr(0, 32));
    const auto lookups = g_recorder.Lookups();
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].kind, 2);
    EXPECT_EQ(lookups[0].first, kKnownAddress);
    EXPECT_EQ(lookups[0].firstLength, 8);
}

TEST_F(WayhubLib, LookupsOfUnknownDevicesFail) {
    std::vector<WayhubPeer> clients;
    for (const Bytes& message : {AddressLookup(kKnownName, "other-serial"), NameLookup({192, 168, 9, 9}),
                                 MessageBuilder(2).Int32(6).Raw({10, 1, 2, 3, 0, 0}).Build()}) {
        clients.emplace_back(clientPort_);
        ASSERT_TRUE(clients.back().Send(message));
    }
    for (auto& client : clients) EXPECT_EQ(client.Read(17, 5s), StatusReply(2, 3));
}

TEST_F(WayhubLib, WithoutCallbacksLookupsFailAndAnnouncementsAreAccepted) {
    // The server is already running, so this also covers removing callbacks between messages.
    SetNew(nullptr);
    SetIP(nullptr);
    SetName(nullptr);
    WayhubPeer device(devicePort_), byName(clientPort_), byAddress(clientPort_);
    ASSERT_TRUE(device.Send(Announcement(3, "cam1", "sn", kMac, 1)));
    ASSERT_TRUE(byName.Send(AddressLookup(kKnownName, kKnownSerial)));
    ASSERT_TRUE(byAddress.Send(NameLookup(kKnownAddressBytes)));
    EXPECT_EQ(device.Read(17, 5s), StatusReply(1, 0));
    EXPECT_EQ(byName.Read(17, 5s), StatusReply(2, 3));
    EXPECT_EQ(byAddress.Read(17, 5s), StatusReply(2, 3));
    EXPECT_TRUE(g_recorder.Announcements().empty());
    EXPECT_TRUE(g_recorder.Lookups().empty());
}

TEST_F(WayhubLib, RunServerDoesNothing) { EXPECT_EQ(Run(), 0); }

TEST_F(WayhubLib, StartWhileRunningFailsAndKeepsServing) {
    // The refused call must not disturb the first start: the exchange below still uses the ports
    // from SetUp.
    EXPECT_EQ(Start(FreePort(), FreePort()), -1);
    EXPECT_EQ(Exchange(devicePort_, Announcement(1, "a", "b", kMac, 1)), StatusReply(1, 0));
}

TEST_F(WayhubLib, ThrowingCallbackCostsOnlyThatReply) {
    SetNew(ThrowOnAnnouncement);
    WayhubPeer device(devicePort_);
    ASSERT_TRUE(device.Send(Announcement(1, "cam1", "sn", kMac, 1)));
    // An empty read could also mean a closed connection; the second announcement on the same
    // socket rules that out.
    EXPECT_TRUE(device.Read(17, 500ms).empty());
    // The session goes on and answers the next announcement.
    SetNew(RecordAnnouncement);
    ASSERT_TRUE(device.Send(Announcement(1, "cam1", "sn", kMac, 1)));
    EXPECT_EQ(device.Read(17, 5s), StatusReply(1, 0));
    EXPECT_TRUE(g_recorder.WaitForAnnouncements(1, 5s));
}

TEST_F(WayhubLib, BusyDevicePortFailsStartAndLeavesClientPortClosed) {
    // SetUp has started the server, and a second Start would fail for that reason alone, whatever
    // the port.
    Stop();
    // Someone else listens on the device port.
    const int other = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the kernel picks a free one at bind, and getsockname reads it back
    // below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(other, 1), 0);
    getsockname(other, reinterpret_cast<sockaddr*>(&address), &length);
    const std::uint16_t busyPort = ntohs(address.sin_port);
    const std::uint16_t clientPort = FreePort();

    EXPECT_EQ(Start(busyPort, clientPort), -1);
    // Holds whichever port is opened first: a client port opened before the failure must have been
    // closed again.
    EXPECT_FALSE(WayhubPeer(clientPort).Connected());
    close(other);

    // The failed start leaves the server ready to start again.
    ASSERT_TRUE(StartOnFreePorts());
    EXPECT_EQ(Exchange(devicePort_, Announcement(1, "a", "b", kMac, 1)), StatusReply(1, 0));
}

TEST_F(WayhubLib, StopEndsSessionsAndUnloadingIsSafe) {
    std::vector<WayhubPeer> peers;
    for (int i = 0; i < 3; ++i) {
        peers.emplace_back(devicePort_);
        peers.emplace_back(clientPort_);
    }
    // A half-sent message keeps a session busy collecting it.
    ASSERT_TRUE(peers[0].Send(Bytes{60, 0, 0, 0, 0}));
    const auto stopped = Clock::now();
    EXPECT_EQ(Stop(), 0);
    for (auto& peer : peers) EXPECT_TRUE(peer.WaitForClose(2500ms));
    // Each wait above has its own 2500 ms; this check bounds the stop and the closes together.
    EXPECT_LT(Clock::now() - stopped, 2500ms);
    EXPECT_EQ(Stop(), 0);

    const std::string path = LibraryPath();
    Unload();
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is still in the process, so
    // null shows that dlclose really removed it.
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "library still loaded";
}

class WayhubLibShortLife : public WayhubLib {
protected:
    const char* SessionLifeMs() const override { return "1500"; }
};

TEST_F(WayhubLibShortLife, UnknownCommandsGetNoReplyAndLiveTheirLife) {
    WayhubPeer device(devicePort_), client(clientPort_);
    const auto sent = Clock::now();
    ASSERT_TRUE(device.Send(Announcement(9, "cam1", "sn", kMac, 1)));
    ASSERT_TRUE(client.Send(MessageBuilder(9).Int32(0).Build()));
    // No reply: the first thing each peer sees is the close at the end of
    // the session's life.
    EXPECT_TRUE(device.WaitForClose(5s));
    EXPECT_TRUE(client.WaitForClose(5s));
    // The connections were open before sent was taken, so a session's 1500 ms may have begun
    // slightly earlier; the bound allows 100 ms for that.
    EXPECT_GT(Clock::now() - sent, 1400ms);
    EXPECT_TRUE(g_recorder.Announcements().empty());
    EXPECT_TRUE(g_recorder.Lookups().empty());
}

// A deadline already passed gives 0, which makes the wait a single check without blocking.
milliseconds Remaining(Clock::time_point deadline) {
    return std::max(0ms, std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
}

// Polls the kernel's table.
bool WaitForAcceptQueue(std::uint16_t port, int length) {
    // PendingConnections gives -1 when nothing listens on the port, so waiting for 0 can't succeed
    // on a closed port.
    return Marlune::Test::WaitUntil([&] { return PendingConnections(port) == length; }, 5s);
}

// Raises the soft limit, which a process may do by itself up to the hard limit. With a soft limit
// of 1024 and a hard one of 4096, asking for 1200 sets 1200; a hard limit below 1200 gives false
// and the test is skipped. The change lasts for the rest of the process.
bool RaiseDescriptorLimit(rlim_t wanted) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= wanted) return true;
    if (limit.rlim_max < wanted) return false;
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

TEST_F(WayhubLib, FullDevicePortMakesTheNextDeviceWait) {
    // Both ends of every connection live in this process.
    if (!RaiseDescriptorLimit(1200)) GTEST_SKIP() << "needs 1200 file descriptors";
    // 500 connections take 1000 descriptors, two for each; the limit of 1200 leaves room for the
    // rest.
    std::vector<WayhubPeer> idle;
    for (int i = 0; i < 500; ++i) {
        idle.emplace_back(devicePort_);
        ASSERT_TRUE(idle.back().Connected()) << "connection " << i;
        // Keep within the listen backlog: a dropped handshake costs a second.
        if (i % 25 == 24) {
            ASSERT_TRUE(WaitForAcceptQueue(devicePort_, 0));
        }
    }
    WayhubPeer waiting(devicePort_);
    // Succeeds although the pool is full, because the kernel completes the handshake before the
    // server accepts.
    ASSERT_TRUE(waiting.Connected());
    ASSERT_TRUE(waiting.Send(Announcement(1, "late", "sn", kMac, 1)));
    EXPECT_TRUE(waiting.Read(17, 1s).empty()) << "the 501st session was served";
    // The connection still sits in the accept queue, so it was not accepted and then left
    // unanswered.
    EXPECT_EQ(PendingConnections(devicePort_), 1);

    // The client port has its own pool.
    EXPECT_EQ(Exchange(clientPort_, AddressLookup(kKnownName, kKnownSerial), 25).size(), 25u);

    // One idle device leaves: the waiting one is served.
    idle.front().Close();
    EXPECT_EQ(waiting.Read(17, 3s), StatusReply(1, 0));

    // Taken before Stop, so the time Stop needs counts too, and the remaining sessions share one
    // limit.
    const auto deadline = Clock::now() + 2500ms;
    EXPECT_EQ(Stop(), 0);
    // Starts at 1 because the test itself closed the first connection.
    for (std::size_t i = 1; i < idle.size(); ++i)
        ASSERT_TRUE(idle[i].WaitForClose(Remaining(deadline))) << "session " << i << " still open";
}

class WayhubLibShortGrace : public WayhubLib {
protected:
    const char* SilentGraceMs() const override { return "500"; }
};

// A full pool of connections that never say anything does not keep a device
// with an announcement out: the silent ones give their places up, one that
// has spoken keeps its own.
TEST_F(WayhubLibShortGrace, SilentSessionsGiveUpTheirPlacesInAFullPool) {
    if (!RaiseDescriptorLimit(1200)) GTEST_SKIP() << "needs 1200 file descriptors";
    std::vector<WayhubPeer> idle;
    // Takes one place, and the 499 silent connections below fill the pool to 500.
    WayhubPeer talking(devicePort_);
    // An unknown command gets no reply: the session stays until its life ends.
    ASSERT_TRUE(talking.Send(Announcement(9, "talk", "sn", kMac, 1)));
    for (int i = 0; i < 499; ++i) {
        idle.emplace_back(devicePort_);
        ASSERT_TRUE(idle.back().Connected()) << "connection " << i;
        if (i % 25 == 24) {
            ASSERT_TRUE(WaitForAcceptQueue(devicePort_, 0));
        }
    }
    WayhubPeer waiting(devicePort_);
    ASSERT_TRUE(waiting.Send(Announcement(1, "late", "sn", kMac, 1)));
    EXPECT_EQ(waiting.Read(17, 5s), StatusReply(1, 0));
    EXPECT_TRUE(idle.front().WaitForClose(2s));
    // False after the full wait means the connection is still open, although it is older than the
    // silent ones.
    EXPECT_FALSE(talking.WaitForClose(500ms));
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace wayhub::test
