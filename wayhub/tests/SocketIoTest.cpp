#include "wayhub/SocketIo.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace wayhub {
namespace {

// Writing to a connection whose peer has gone must not raise SIGPIPE: with
// the default action the process would die here.
TEST(SocketIo, SendToClosedPeerRaisesNoSigpipe) {
    auto* previous = std::signal(SIGPIPE, SIG_DFL);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    close(pair[1]);
    SendAll(pair[0], Bytes(17, 1));
    close(pair[0]);
    std::signal(SIGPIPE, previous);
    SUCCEED();
}

}  // namespace
}  // namespace wayhub
