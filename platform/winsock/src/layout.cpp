// The socket records and constants of <winsock2.h> are handed to the system unchanged,
// so they must be the system's: checked here against the system's own headers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstddef>

#include "winsock/bxsocketvalues.h"

static_assert(sizeof(sockaddr) == BX_SOCKADDR_SIZE, "sockaddr");
static_assert(sizeof(sockaddr_in) == BX_SOCKADDR_IN_SIZE, "sockaddr_in");
static_assert(offsetof(sockaddr_in, sin_port) == BX_SIN_PORT_OFFSET, "sin_port");
static_assert(offsetof(sockaddr_in, sin_addr) == BX_SIN_ADDR_OFFSET, "sin_addr");
static_assert(sizeof(in_addr) == 4 && sizeof(sa_family_t) == 2, "in_addr, address family");
static_assert(AF_INET == BX_AF_INET && SOCK_STREAM == BX_SOCK_STREAM && IPPROTO_TCP == BX_IPPROTO_TCP &&
                  TCP_NODELAY == BX_TCP_NODELAY && SOL_SOCKET == BX_SOL_SOCKET && SO_SNDBUF == BX_SO_SNDBUF &&
                  SO_RCVBUF == BX_SO_RCVBUF,
              "protocol constants");
