#ifndef WAYHUB_SOCKETIO_H
#define WAYHUB_SOCKETIO_H

#include "wayhub/WireFormat.h"

namespace wayhub {

// Writes all bytes unless the connection fails. Never raises SIGPIPE: the
// host's signal handling is its own.
void SendAll(int socket, const Bytes& bytes);

}  // namespace wayhub

#endif
