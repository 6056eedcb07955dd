// Where the protocol client starts the connections to the servers that messages name: the
// network framework in the game; a program that must never dial (a fuzz target) gives the
// client its own.
#pragma once

#include <windows.h>

class NetConnection;

class ServerConnector {
 public:
  virtual ~ServerConnector() = default;
  // Starts connecting `connection` to ip:*port without waiting: 1 when the connection is
  // up or being made, 0 when the attempt failed at once (the connection is reset then).
  virtual int StartConnectServer(NetConnection* connection, const char* ip, const WORD* port) = 0;
};
