// The values and record sizes <winsock2.h> declares for sockets, which are those of the
// C library underneath; the layer checks them against the system's own headers.
#pragma once

#define BX_AF_INET 2
#define BX_SOCK_STREAM 1
#define BX_IPPROTO_TCP 6
#define BX_TCP_NODELAY 1
#define BX_SOL_SOCKET 1
#define BX_SO_SNDBUF 7
#define BX_SO_RCVBUF 8

#define BX_SOCKADDR_SIZE 16
#define BX_SOCKADDR_IN_SIZE 16
#define BX_SIN_PORT_OFFSET 2
#define BX_SIN_ADDR_OFFSET 4
