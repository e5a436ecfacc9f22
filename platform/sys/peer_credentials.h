// The user at the other end of a local socket.
#pragma once

#include <cstdint>
#include <optional>

namespace ov {

// The user id of the process at the other end of a connected local (Unix) socket, as the
// kernel recorded it when the connection was made; empty when the system cannot tell.
std::optional<uint32_t> SocketPeerUserId(int socketFd);

// True only when the peer is known to run as this process's user.
bool SocketPeerIsCurrentUser(int socketFd);

}  // namespace ov
