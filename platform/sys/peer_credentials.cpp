// Peer credentials through SO_PEERCRED.
#include "platform/sys/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace ov {

// Asks the kernel for the peer's credentials and compares the user id with this process's real
// one; an unknown peer counts as a different user.
std::optional<uint32_t> SocketPeerUserId(int socketFd)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    // A length other than the whole structure counts as failure.
    if (socketFd < 0 || getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool SocketPeerIsCurrentUser(int socketFd)
{
    const std::optional<uint32_t> uid = SocketPeerUserId(socketFd);
    return uid.has_value() && *uid == getuid();
}

}  // namespace ov
