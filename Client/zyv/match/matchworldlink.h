// The match rules' link over the match world: each match object the rules drive, the HUD
// board among them, is handed out from its pointer of the world, null while it is
// missing. The game screen hands one to the rules while the match lives.
#pragma once

#include <vector>

#include "match/matchlink.h"

struct MatchWorld;

class MatchWorldLink : public MatchLink {
 public:
  explicit MatchWorldLink(const MatchWorld& world) : m_World(world) {}
  virtual ~MatchWorldLink() = default;

  MatchCharacter* LocalCharacter() override;
  MatchCharacter* const* RemoteCharacters(INT* count) override;
  MatchCubeField* CubeField() override;
  MatchItems* Items() override;
  MatchItemBar* ItemBar() override;
  MatchEventGroup* EventGroup() override;
  MatchSpecialAttacks* SpecialAttacks() override;
  MatchHudBoard* Hud() override;

 private:
  const MatchWorld& m_World;
  // The world's remote list seen through the link's interface, refreshed on every read.
  std::vector<MatchCharacter*> m_vRemotes;
};
