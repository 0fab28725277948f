#include "testsupport/Ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Marlune::Test {

int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::fprintf(stderr, "FreeLoopbackPort: socket: %s\n", std::strerror(errno));
        return 0;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        std::fprintf(stderr, "FreeLoopbackPort: bind: %s\n", std::strerror(errno));
    else if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        std::fprintf(stderr, "FreeLoopbackPort: getsockname: %s\n", std::strerror(errno));
    else
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

}  // namespace Marlune::Test
