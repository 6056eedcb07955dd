// Messages of the relay server's own login and ping, and the peer list that fills the
// table of players the relay forwards broadcasts to.
#include "net/gameclient.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/wirewriter.h"

void GameClient::RegisterRelayHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_RELAY_PING, &GameClient::OnRelayPing);
  handlers.Register(MSG_PEER_LIST, &GameClient::OnPeerList);
}

void GameClient::OnRelayPing(const BYTE*, UINT) {
  WireWriter answer(MSG_RELAY_PING);
  m_pFramework->SendRelay(answer.Packet());
}

void GameClient::OnPeerList(const BYTE* packet, UINT length) {
  PeerConnection* peer = m_pFramework->GetPeer();
  peer->SetPeers(packet, length, m_Session.ownRecord.user.playerId);
  peer->PingPeers(m_Session.ownRecord.user.playerId);
  m_fPeerPingTimer = kPeerPingInterval;
}
