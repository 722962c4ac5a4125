#include "platform/station/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

bool peer_is_our_user(int socket_fd)
{
    // The kernel records the peer's effective user when it connects (or
    // listens); compare with ours, not with what the peer says.
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
}
