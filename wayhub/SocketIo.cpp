/*
 * Sends a whole buffer, resuming after partial or interrupted sends and returning without a report
 * when the connection fails.
 */
#include "wayhub/SocketIo.h"

#include <sys/socket.h>

#include <cerrno>

namespace wayhub {

void SendAll(int socket, const Bytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace wayhub
