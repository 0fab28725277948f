// Named objects, serial port, machine figures and network lookups.

#include "control/tests/TestHome.h"
#include "control/zorvik/NetUtility.h"
#include "control/zorvik/ObjectMap.h"
#include "control/zorvik/SerialPort.h"
#include "control/zorvik/SystemUtility.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace Zorvik;

// Each destruction adds one to an integer that the test owns, so that integer has to outlive every
// object pointing at it.
struct Named : CObjects {
    explicit Named(const std::string& name, int* destroyed) : destroyed_(destroyed) { Name = name; }
    ~Named() override { ++*destroyed_; }
    void Execute() override {}
    int* destroyed_;
};

TEST(ObjectMapTest, KeepsTheFirstOfANameAndOwnsWhatItHolds) {
    // Declared outside the inner block because the map and the stack object still write to it
    // while the block ends.
    int destroyed = 0;
    {
        CObjectMap map;
        auto* first = new Named("a", &destroyed);
        // This one lives on the stack. A refused Add has to leave ownership with the caller, since
        // a map that kept the pointer would later delete an object that was never allocated with
        // new.
        Named second("a", &destroyed);
        EXPECT_TRUE(map.Add(first));
        EXPECT_FALSE(map.Add(&second));
        EXPECT_EQ(map.Find("a"), first);
        // Removing by another object of that name drops the stored one.
        EXPECT_TRUE(map.Remove(&second));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(map.Find("a"), nullptr);
        auto* third = new Named("b", &destroyed);
        map.Add(third);
        // The map files an object under the name it had at Add. Renaming it afterwards does not
        // move the entry, so "b" still finds it and "c" does not.
        third->Name = "c";
        EXPECT_EQ(map.Find("c"), nullptr);
        EXPECT_EQ(map.Find("b"), third);
    }
    EXPECT_EQ(destroyed, 3);  // the map's "b" and the caller's second
}

TEST(SerialPortTest, TransfersOverAPseudoTerminal) {
    // On a port that was never opened, each call has to answer its failure value: false, or 0
    // bytes written.
    CSerialPort never;
    EXPECT_FALSE(never.IsOpen());
    EXPECT_FALSE(never.Close());
    EXPECT_EQ(never.Write("x", 1), 0u);
    EXPECT_FALSE(never.Open("/dev/does-not-exist", 9600, 0, 8, 0));
    // COM numbers start at 1 and ttyS numbers at 0, hence COM3 becomes ttyS2.
    EXPECT_EQ(CSerialPort::DevicePath("COM3"), "/dev/ttyS2");

    // The master end plays the device on the other side of the wire. The slave end can be opened
    // only after grantpt and unlockpt, and O_NOCTTY keeps the terminal from becoming the
    // controlling one of the test process.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string slave = ptsname(master);
    CSerialPort port;
    ASSERT_TRUE(port.Open(slave, 9600, CSerialPort::NoParity, 8, CSerialPort::OneStopBit));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.Write("ping", 4), 4u);
    // Eight zeroed bytes for four received ones leave a terminator for the string comparison.
    char received[8] = {};
    ASSERT_EQ(read(master, received, 4), 4);
    EXPECT_STREQ(received, "ping");
    // "pong" has no line end. A terminal in line mode would hold it back, so reading four bytes
    // below also shows that Open switched line mode off.
    ASSERT_EQ(write(master, "pong", 4), 4);
    char answer[8] = {};
    EXPECT_EQ(port.Read(answer, 4), 4u);
    EXPECT_STREQ(answer, "pong");
    EXPECT_TRUE(port.Close());
    close(master);
}

TEST(SystemUtilityTest, FiguresOfThisMachine) {
    CSystemUtility system;
    std::string usage;
    system.GetCpuUsage(usage);
    EXPECT_EQ(usage, "20.000000");
    std::string total, available;
    system.GetMemoryStatus(total, available);
    EXPECT_GT(std::stoull(total), 0u);
    uint64_t totalMB = 0, freeMB = 0, usedMB = 0;
    system.GetDiskSpace("/", totalMB, freeMB, usedMB);
    EXPECT_GT(totalMB, 0u);
    // One variable serves as all three outputs, so a write to any of them on the failure path
    // would show as a changed 12345.
    uint64_t untouched = 12345;
    system.GetDiskSpace("/does/not/exist", untouched, untouched, untouched);
    EXPECT_EQ(untouched, 12345u);
    EXPECT_EQ(system.GetDriveKind("/does/not/exist"), 0);
    EXPECT_EQ(system.GetDriveKind("/dev/shm"), 6);
    std::string root;
    uint64_t largest = 0;
    EXPECT_TRUE(system.FindLargestFreeDrive(root, largest));
}

TEST(NetUtilityTest, LookupsAndFallbacks) {
    CNetUtility net;
    EXPECT_EQ(net.ResolveAddress("", "dflt"), "dflt");
    // Names under .invalid are reserved and never resolve, which makes the fallback repeatable on
    // any network.
    EXPECT_EQ(net.ResolveAddress("no-such-host.invalid", "dflt"), "dflt");
    EXPECT_EQ(net.ResolveAddress("10.1.2.3", "dflt"), "10.1.2.3");
    EXPECT_EQ(net.ResolveAddress("localhost", "dflt"), "127.0.0.1");
    char buffer[16];
    // Text made only of digits and dots is copied as it stands, without a lookup or a check for
    // four parts.
    EXPECT_TRUE(net.ResolveToBuffer("1.2", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "1.2");
    // A false answer still fills the buffer: an empty name and a failed lookup each have their own
    // fixed address.
    EXPECT_FALSE(net.ResolveToBuffer("", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "192.168.0.1");
    EXPECT_FALSE(net.ResolveToBuffer("no-such-host.invalid", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "192.168.0.60");
    EXPECT_FALSE(net.ResolveToBuffer("1.2.3.4.5.6.7.8.9", buffer, 8));  // does not fit
    std::string out = "kept";
    // ResolveToText takes at most 99 characters, so 120 are refused before any lookup and the
    // output keeps its old text.
    EXPECT_FALSE(net.ResolveToText(out, std::string(120, '1')));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(net.ResolveToText(out, "localhost"));
    EXPECT_EQ(out, "127.0.0.1");
    uint8_t bytes[4] = {};
    EXPECT_TRUE(net.ResolveToBytes("127.0.0.1", bytes));
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[3], 1);
    int port = net.GetFreePort();
    // The port is already closed again when the number comes back, so only its range can be
    // checked.
    EXPECT_GE(port, 1);
    EXPECT_LE(port, 65535);
}

// Serves one HTTP answer, sent in the given pieces, then closes.
class OneShotServer {
public:
    // Port 0 lets the kernel pick a free port, which getsockname then reads back. Listening starts
    // before the thread does, so a client may connect as soon as the constructor returns. The
    // thread takes its own copy of the pieces because the parameter ends with the constructor.
    explicit OneShotServer(std::vector<std::string> pieces) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 1);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, pieces] {
            int peer = accept(fd_, nullptr, nullptr);
            if (peer < 0) return;
            char request[2048];
            ssize_t n = recv(peer, request, sizeof request, 0);
            request_ = std::string(request, n > 0 ? static_cast<size_t>(n) : 0);
            // The client may close before the last piece; without MSG_NOSIGNAL that would end the
            // whole test process with SIGPIPE.
            for (const std::string& piece : pieces) send(peer, piece.data(), piece.size(), MSG_NOSIGNAL);
            close(peer);
        });
    }
    // The join waits for the one client, so a test that never connects would hang here. The
    // listening socket is closed afterwards because the thread still uses it in accept.
    ~OneShotServer() {
        thread_.join();
        close(fd_);
    }
    int Port() const { return port_; }
    std::string request_;

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(NetUtilityTest, PublicAddressFromTheLookupService) {
    struct Case {
        std::vector<std::string> pieces;
        const char* address;
    };
    // The cases cover a body that arrives after its header, an answer ended by closing, a body
    // without brackets and a header that never ends. The length 23 counts UTF-8 bytes: four
    // characters of three bytes, two for "IP" and nine for the bracketed address.
    const Case cases[] = {
        {{"HTTP/1.1 200 OK\r\nContent-Length: 23\r\n\r\n", "您的IP是：[1.2.3.4]"}, "1.2.3.4"},
        {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n[5.6.7.8] from"}, "5.6.7.8"},
        {{"HTTP/1.1 200 OK\r\n\r\nno address"}, ""},
        {{"HTTP/1.1 500"}, ""},
    };
    for (const Case& c : cases) {
        OneShotServer server(c.pieces);
        EXPECT_EQ(CNetUtility().GetPublicIP("ip.example", "127.0.0.1", server.Port()), c.address);
        // Comparing addresses works because c is a reference into the array; with a copy the
        // request would never be checked.
        if (&c == &cases[0]) {
            EXPECT_EQ(server.request_,
                      "GET /ip2city.asp HTTP/1.1\r\nAccept: */*\r\nReferer: ******\r\n"
                      "User-Agent: Mozilla/4.0\r\nHost: ip.example\r\nConnection: close\r\n\r\n");
        }
    }
    ControlTest::TestHome home;
    EXPECT_EQ(CNetUtility().GetPublicIP(), "");  // no service configured
}

}  // namespace
