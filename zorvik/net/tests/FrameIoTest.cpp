/*
 * Checks ReadFrame, WriteFrame and SendAll over real stream sockets. Each fixture test gets a
 * fresh local socket pair, writes at Left and reads at Right. The tests separate three endings: a
 * whole frame, no frame because bytes stayed away, and a failed connection with an error text
 * naming the call.
 */
#include "zorvik/net/FrameIo.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

using namespace Zorvik;
using std::chrono::milliseconds;

namespace {

// A connected pair of stream sockets; closes what is still open.
class FrameIoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fd_), 0); }
    void TearDown() override {
        CloseLeft();
        CloseRight();
    }
    void CloseLeft() { Close(fd_[0]); }
    void CloseRight() { Close(fd_[1]); }
    int Left() const { return fd_[0]; }
    int Right() const { return fd_[1]; }
    void Put(const std::string& bytes) { ASSERT_EQ(SendAll(Left(), bytes), static_cast<int64_t>(bytes.size())); }

private:
    static void Close(int& fd) {
        if (fd >= 0) ::close(fd);
        // Lets a test close one end itself: TearDown then finds -1 and does not close the
        // descriptor a second time.
        fd = -1;
    }
    int fd_[2] = {-1, -1};
};

}  // namespace

TEST_F(FrameIoTest, FrameLargerThanTheSocketBufferArrivesWhole) {
    const std::string body = "  <ErrMsg>录像服务器</ErrMsg>\r\n";
    const std::string part2(3 * 1024 * 1024 / 2, '\x7f');
    SendOutcome sent = SendOutcome::ConnectionFailed;
    // Part 2 is 1572864 bytes, more than the socket buffer is meant to hold, so the write can
    // finish only while the other end is being read. Hence a thread of its own.
    std::thread writer([&] { sent = WriteFrame(Left(), 77, body, part2, "z"); });
    Frame frame;
    std::string error;
    ReadOutcome read = ReadFrame(Right(), frame, {}, FrameIoTime, &error);
    // Joined before any ASSERT can leave the test, since destroying a joinable std::thread ends
    // the process. The join also makes `sent` readable here.
    writer.join();
    EXPECT_EQ(sent, SendOutcome::Complete);
    ASSERT_EQ(read, ReadOutcome::Frame) << error;
    EXPECT_EQ(frame.Number, 77);
    EXPECT_EQ(frame.Body, body);
    EXPECT_EQ(frame.Part2, part2);
    EXPECT_EQ(frame.Part3, "z");
}

TEST_F(FrameIoTest, NoiseAndEmptyFramesBeforeAFrame) {
    // The 64 noise bytes fill exactly one header block, so skipping them leaves the reader at the
    // start of the empty frame.
    Put(std::string(64, '#') + BuildFrameHeader({1, 0, 0, 0}) + EncodeFrame(2, "ok"));
    Frame frame;
    // The empty frame ends the first read with nothing; the next read finds the frame.
    EXPECT_EQ(ReadFrame(Right(), frame), ReadOutcome::NoFrame);
    ASSERT_EQ(ReadFrame(Right(), frame), ReadOutcome::Frame);
    EXPECT_EQ(frame.Number, 2);
    EXPECT_EQ(frame.Body, "ok");
}

TEST_F(FrameIoTest, ConnectionFailures) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"closed before a byte", ""},
        {"closed inside the header", "KORVEXIAN1000"},
        {"closed inside the body", BuildFrameHeader({1, 10, 0, 0}) + "12345"},
        {"frame over the limit", BuildFrameHeader({1, 99999999, 99999999, 99999999})},
    };
    for (const Case& c : cases) {
        int fd[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0);
        ASSERT_EQ(SendAll(fd[0], c.bytes), static_cast<int64_t>(c.bytes.size()));
        // The case name steers the test: a name starting with "closed" closes the writing end
        // before the read. The last case keeps it open, so its failure can only come from the
        // announced lengths.
        if (std::string(c.name).rfind("closed", 0) == 0) ::close(fd[0]);
        Frame frame;
        std::string error;
        EXPECT_EQ(ReadFrame(fd[1], frame, {}, FrameIoTime, &error), ReadOutcome::ConnectionFailed) << c.name;
        EXPECT_EQ(error.rfind("recv:", 0), 0u) << error;
        if (std::string(c.name).rfind("closed", 0) != 0) ::close(fd[0]);
        ::close(fd[1]);
    }
}

TEST_F(FrameIoTest, NothingWithinTheWindowReadsNoFrame) {
    Frame frame;
    EXPECT_EQ(ReadFrame(Right(), frame, {}, milliseconds(20)), ReadOutcome::NoFrame);
}

TEST_F(FrameIoTest, BodyThatStopsComingIsDropped) {
    FrameLimits limits;
    limits.BodyTime = milliseconds(20);
    // Announces 10 body bytes and sends 4. The writer stays open, so the result is NoFrame after
    // 20 ms; with a closed writer the same shortage is a connection failure.
    Put(BuildFrameHeader({1, 10, 0, 0}) + "1234");
    Frame frame;
    EXPECT_EQ(ReadFrame(Right(), frame, limits), ReadOutcome::NoFrame);
}

TEST_F(FrameIoTest, SendToAPeerThatDoesNotReadIsCutShort) {
    const std::string big(8 * 1024 * 1024, 'x');
    // Nobody reads, so the 8 MiB go out only until the buffers are full: some bytes are sent, but
    // not all.
    int64_t sent = SendAll(Left(), big, milliseconds(30));
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<int64_t>(big.size()));
    std::string error;
    // The buffers are still full from the call above, so a frame given no time at all must be
    // reported as cut short.
    EXPECT_EQ(WriteFrame(Left(), 1, "", big, {}, milliseconds(0), NumberCut::KeepFirst, &error), SendOutcome::CutShort);
    EXPECT_NE(error.find("cut short"), std::string::npos);
}

TEST_F(FrameIoTest, SendToAClosedPeerFailsWithoutSignal) {
    CloseRight();
    std::string error;
    // Writing to a closed peer raises SIGPIPE unless it is suppressed, and that would end the test
    // process before the result is checked.
    EXPECT_EQ(SendAll(Left(), "KORVEXIAN1", FrameIoTime, &error), -1);
    EXPECT_EQ(error.rfind("send:", 0), 0u) << error;
}
