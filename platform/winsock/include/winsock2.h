// Windows Sockets 2 over POSIX sockets: the calls, types and codes the game's network
// layer makes. Address records (sockaddr, sockaddr_in, in_addr), byte-order helpers
// (htons, ntohs, htonl, ntohl), inet_addr and inet_ntoa, and the protocol constants
// (AF_INET, SOCK_STREAM, IPPROTO_TCP, TCP_NODELAY, SOL_SOCKET, SO_SNDBUF, SO_RCVBUF) are
// declared here with the layouts and values of the C library underneath, so the layer
// hands them on unchanged; the game never sees the system's socket headers. A file that
// also speaks raw sockets (the layer's own sources, some tests) includes the system's
// headers first and gets their identical declarations instead.
//
// How the emulation behaves:
// - Sockets are non-blocking underneath. WSAConnect on a blocking socket still returns
//   only once the connection is made or has failed, but never waits longer than about 10
//   seconds; on a non-blocking socket (ioctlsocket, WSAEventSelect) it returns
//   WSAEWOULDBLOCK while the connection is being made, and FD_CONNECT reports the end of
//   the attempt through WSAEventSelect's event, set by a thread waiting in
//   WSAWaitForMultipleEvents.
// - WSASend without an OVERLAPPED record on a blocking socket writes the whole buffer
//   before it returns (waiting at most the same bound for room in the kernel's buffer);
//   on a non-blocking socket (ioctlsocket) it never waits. An overlapped
//   WSASend never waits: it writes what the kernel takes at once and completes at once
//   when that is everything; otherwise it returns WSA_IO_PENDING and the rest goes out
//   from the caller's buffer (which must stay put until the completion) while a thread
//   waits in WSAWaitForMultipleEvents. Sends of a socket go out in call order. A peer
//   that is gone yields an error, never SIGPIPE.
// - An overlapped WSARecv completes at once when data is waiting; otherwise it stays
//   pending and is completed by WSAWaitForMultipleEvents, which watches every pending
//   receive and send of the process while it waits. A completion stores its result in
//   the OVERLAPPED record and sets the record's event. WSARecv without an OVERLAPPED
//   record takes what waits now: on a non-blocking socket it never waits (WSAEWOULDBLOCK
//   when nothing waits), on a blocking one it waits for data at most the same bound as
//   sends; it sets no event.
// - closesocket completes the receive and the sends still pending on the socket with
//   WSA_OPERATION_ABORTED. WSACleanup closes every socket still open.
// - Socket handles are never reused, so a stale handle can never reach another socket.
// - SO_SNDBUF and SO_RCVBUF of 0 are accepted and ignored (the kernel keeps its buffers).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "winsock/bxsocketvalues.h"

#if !defined(_SYS_SOCKET_H) && !defined(_NETINET_IN_H) && !defined(_ARPA_INET_H)
// ---- addresses, byte order and protocol constants ----
typedef unsigned short ADDRESS_FAMILY;
struct sockaddr {
  ADDRESS_FAMILY sa_family;
  char sa_data[14];
};
struct in_addr {
  uint32_t s_addr;  // network byte order
};
struct sockaddr_in {
  ADDRESS_FAMILY sin_family;
  uint16_t sin_port;  // network byte order
  in_addr sin_addr;
  unsigned char sin_zero[8];
};
static_assert(sizeof(sockaddr) == BX_SOCKADDR_SIZE && sizeof(sockaddr_in) == BX_SOCKADDR_IN_SIZE &&
                  offsetof(sockaddr_in, sin_port) == BX_SIN_PORT_OFFSET &&
                  offsetof(sockaddr_in, sin_addr) == BX_SIN_ADDR_OFFSET,
              "the address records have the system's layout");

#define AF_INET BX_AF_INET
#define SOCK_STREAM BX_SOCK_STREAM
#define IPPROTO_TCP BX_IPPROTO_TCP
#define TCP_NODELAY BX_TCP_NODELAY
#define SOL_SOCKET BX_SOL_SOCKET
#define SO_SNDBUF BX_SO_SNDBUF
#define SO_RCVBUF BX_SO_RCVBUF
#define INADDR_ANY (static_cast<uint32_t>(0x00000000u))
#define INADDR_NONE (static_cast<uint32_t>(0xFFFFFFFFu))

extern "C" {
uint16_t htons(uint16_t value) noexcept;
uint16_t ntohs(uint16_t value) noexcept;
uint32_t htonl(uint32_t value) noexcept;
uint32_t ntohl(uint32_t value) noexcept;
// The address of dotted-decimal text in network byte order; INADDR_NONE for other text.
uint32_t inet_addr(const char* text) noexcept;
// Dotted-decimal text of an address, in a buffer of the thread that the next call reuses.
char* inet_ntoa(in_addr address) noexcept;
}
#endif

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET (static_cast<SOCKET>(~static_cast<SOCKET>(0)))
#define SOCKET_ERROR (-1)

typedef unsigned int GROUP;

// ---- result codes (WSAGetLastError) ----
#define WSA_INVALID_HANDLE 6
#define WSA_INVALID_PARAMETER 87
#define WSA_OPERATION_ABORTED 995
#define WSA_IO_INCOMPLETE 996
#define WSA_IO_PENDING 997
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093

// ---- start-up ----
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
};
typedef WSADATA* LPWSADATA;

// Returns 0, or the error code itself (WSAVERNOTSUPPORTED, WSAEFAULT). Versions 1.0 to 2.2
// are offered; every successful call needs its WSACleanup.
int WSAStartup(WORD version_requested, LPWSADATA data);
// The last cleanup closes every socket still open.
int WSACleanup();
int WSAGetLastError();

// ---- sockets ----
#define WSA_FLAG_OVERLAPPED 0x01u

#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

struct WSAPROTOCOL_INFO;
typedef WSAPROTOCOL_INFO* LPWSAPROTOCOL_INFO;
struct QOS;
typedef QOS* LPQOS;

struct WSABUF {
  ULONG len;
  CHAR* buf;
};
typedef WSABUF* LPWSABUF;

// Protocol information and groups are not offered: pass null and 0.
SOCKET WSASocket(int family, int type, int protocol, LPWSAPROTOCOL_INFO info, GROUP group, DWORD flags);
// Connect data and quality of service are not offered: pass null.
int WSAConnect(SOCKET socket, const sockaddr* name, int name_length, LPWSABUF caller_data, LPWSABUF callee_data,
               LPQOS socket_qos, LPQOS group_qos);
int setsockopt(SOCKET socket, int level, int name, const char* value, int length);
// FIONBIO with a non-zero value makes the socket non-blocking: a WSASend without an
// OVERLAPPED record then writes what the kernel takes at once and reports that count,
// or fails with WSAEWOULDBLOCK when it takes nothing (also while overlapped sends are
// pending, which go first). Overlapped operations are not affected. Other commands fail
// with WSAEINVAL.
typedef unsigned long u_long;
#ifndef FIONBIO
#define FIONBIO 0x8004667E
#endif
int ioctlsocket(SOCKET socket, long command, u_long* argument);
int shutdown(SOCKET socket, int how);
int closesocket(SOCKET socket);

// ---- overlapped operations ----
struct OVERLAPPED {
  ULONG_PTR Internal;      // status of the operation
  ULONG_PTR InternalHigh;  // bytes transferred
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
typedef OVERLAPPED WSAOVERLAPPED;
typedef WSAOVERLAPPED* LPWSAOVERLAPPED;
typedef void (*LPWSAOVERLAPPED_COMPLETION_ROUTINE)(DWORD error, DWORD transferred, LPWSAOVERLAPPED overlapped,
                                                   DWORD flags);

// Receives and sends take one buffer and, to run overlapped, an OVERLAPPED record;
// completion routines are not offered (pass null). One receive may be pending per socket,
// and any number of sends; a receive without a record fails with WSAEINVAL while one is.
int WSARecv(SOCKET socket, LPWSABUF buffers, DWORD buffer_count, LPDWORD received, LPDWORD flags,
            LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
int WSASend(SOCKET socket, LPWSABUF buffers, DWORD buffer_count, LPDWORD sent, DWORD flags, LPWSAOVERLAPPED overlapped,
            LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
// Reports a completed operation; a pending one gives FALSE with WSA_IO_INCOMPLETE. Waiting
// is not offered: pass FALSE.
BOOL WSAGetOverlappedResult(SOCKET socket, LPWSAOVERLAPPED overlapped, LPDWORD transferred, BOOL wait, LPDWORD flags);

// ---- events (manual reset) ----
typedef HANDLE WSAEVENT;

// Network events of WSAEventSelect: only the end of a connection attempt is offered.
#define FD_CONNECT_BIT 4
#define FD_CONNECT (1 << FD_CONNECT_BIT)
#define FD_MAX_EVENTS 10
struct WSANETWORKEVENTS {
  long lNetworkEvents;
  int iErrorCode[FD_MAX_EVENTS];  // iErrorCode[FD_CONNECT_BIT]: 0 when connected, else the error
};
typedef WSANETWORKEVENTS* LPWSANETWORKEVENTS;
// Sets `event` when one of `network_events` happens on the socket and makes the socket
// non-blocking; 0 for `network_events` ends the association (the socket stays
// non-blocking). Events other than FD_CONNECT fail with WSAEINVAL.
int WSAEventSelect(SOCKET socket, HANDLE event, long network_events);
// Reports the network events recorded since the last call and forgets them; resets
// `event` when it is given.
int WSAEnumNetworkEvents(SOCKET socket, WSAEVENT event, LPWSANETWORKEVENTS network_events);
#define WSA_INVALID_EVENT (static_cast<WSAEVENT>(nullptr))
#define WSA_MAXIMUM_WAIT_EVENTS 64u
#define WSA_INFINITE INFINITE
#define WSA_WAIT_EVENT_0 0u
#define WSA_WAIT_TIMEOUT 0x102u
#define WSA_WAIT_FAILED 0xFFFFFFFFu

WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT event);
BOOL WSASetEvent(WSAEVENT event);
BOOL WSAResetEvent(WSAEVENT event);
// Waits for any one of 1 to 64 events and returns WSA_WAIT_EVENT_0 plus the lowest index
// that is set. Waiting for all of them is not offered (pass FALSE); there are no alerts.
DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL wait_all, DWORD timeout, BOOL alertable);

#include "winsock/bxwinsock.h"
