// What the match sends: the local player's moves, pose, shots, hits and requests, the
// cubes' impacts and places, the items taken, the event objects struck and the push
// cubes' counts. The protocol client's match family implements it
// (MatchMessages); the match reaches it through its world while the match lives. Those
// marked "match only" send only while the client's records say the match runs.
#pragma once

#include <windows.h>

// Where the local player stands and faces, as the position broadcast sends it.
struct PoseRecord {
  BYTE flags;
  BYTE state;
  float x, y, z;
  float heading;  // radians; the broadcast adds pi
  float rotationX;
  float rotationZ;
};

class MatchSender {
 public:
  // Match only: a state change of the local character, through the peer layer to every
  // other player (message 8035).
  virtual void BroadcastState(BYTE previousState, BYTE state, BYTE moveBits, BYTE flags, float x, float y,
                              float z) = 0;
  // Match only: the local player's pose, through the peer layer (message 8037).
  virtual void BroadcastPosition(const PoseRecord& pose) = 0;
  // A shot from (a, b, c) turned by (d, e, last); `value` 1 for the basic shot.
  virtual void SendMsg8042(float a, float b, float c, float d, float e, float last, INT value) = 0;
  // A rocket arm's hit: the shooter's player id, the arm's index, the struck object's
  // network key and id, and the hit point.
  virtual void SendMsg8043(INT playerId, INT value, BYTE armNumber, WORD secondValue, float x, float y, float z) = 0;
  // A cube pushed by the owner's hit at (hitX, hitY, hitZ) along the direction.
  virtual void SendCubeImpact(INT ownerId, BYTE cubeKey, WORD cubeId, float hitX, float hitY, float hitZ,
                              float directionX, float directionY, float directionZ) = 0;
  // Where a cube the local player moved came to stand, and its state.
  virtual void SendCubePosition(BYTE cubeKey, WORD cubeId, float x, float y, float z, BYTE value) = 0;
  // The booster key went down (1) or up.
  virtual void SendMsg8048(BYTE state) = 0;
  // Match only: a point of the local player's (value 1: the character came back there;
  // 0: a cube it broke).
  virtual void SendMsg8090(float x, float y, float z, BYTE value) = 0;
  // Match only: the world item of that id taken (by a character or by a cube).
  virtual void SendMsg8092(INT itemId, BYTE value) = 0;
  // Match only: the item of the server's id asked to be used.
  virtual void SendMsg8094(INT value) = 0;
  // Match only: the flattening character was invisible.
  virtual void SendMsg8098() = 0;
  // Match only: the arm of a slot (counted from 1) asked for.
  virtual void SendMsg8100(BYTE value) = 0;
  // Match only: `victimId` flattened by `attackerId`.
  virtual void SendFlattened(WORD attackerId, WORD victimId, BYTE cause) = 0;
  // The radar on or off.
  virtual void SendMsg8119(BYTE flag) = 0;
  // Match only: a hit of result kind `first` credited to player `second`.
  virtual void SendMsg8122(BYTE first, INT second) = 0;
  // Match only: the cube disguise ends.
  virtual void SendMsg8139() = 0;
  // An event object struck: its number and its cracks.
  virtual void SendMsg8161(BYTE first, BYTE second) = 0;
  // Match only: the push cubes team 1 and team 2 own; the message sends the own team's
  // count first.
  virtual void SendMsg8191(INT teamOne, INT teamTwo) = 0;
  // Match only: the zoom view on or off.
  virtual void SendMsg8193(BYTE flag) = 0;
  // Match only: the special attack's state asked for (1 when the gauge filled, 2 to start).
  virtual void SendMsg8201(BYTE state) = 0;

 protected:
  ~MatchSender() = default;
};
