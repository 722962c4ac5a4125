// Whether the process at the other end of a Unix-domain socket is our user.
#pragma once

// False also when the credentials cannot be read.
bool peer_is_our_user(int socket_fd);
