// <winsock2.h> alone, as the game includes it: its own socket declarations, without
// the system's socket headers, reaching the C library's byte-order and address helpers.
#include <gtest/gtest.h>
#include <winsock2.h>

#if defined(_SYS_SOCKET_H) || defined(_NETINET_IN_H) || defined(_ARPA_INET_H)
#error "<winsock2.h> pulled in the system's socket headers"
#endif

#include <cstring>

namespace {

TEST(WinsockHeader, AddressHelpersWorkOnItsOwnRecords) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(9001);
  address.sin_addr.s_addr = inet_addr("127.0.0.1");
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&address);
  // Family, then the port and the address in network byte order.
  const unsigned char expected[] = {2, 0, 0x23, 0x29, 127, 0, 0, 1};
  EXPECT_EQ(memcmp(bytes, expected, sizeof expected), 0);
  EXPECT_EQ(ntohs(address.sin_port), 9001);
  EXPECT_EQ(ntohl(address.sin_addr.s_addr), 0x7F000001u);
  EXPECT_STREQ(inet_ntoa(address.sin_addr), "127.0.0.1");
  EXPECT_EQ(inet_addr("not an address"), INADDR_NONE);
}

}  // namespace
