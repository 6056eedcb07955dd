// The match rules' link over the match world: each match object the rules drive is
// handed out from its pointer of the world, null while it is missing. The game screen
// completes the link with the board and the gauges it holds and hands the completed link
// to the rules while the match lives.
#pragma once

#include <vector>

#include "match/matchlink.h"

struct MatchWorld;

class MatchWorldLink : public MatchLink {
 public:
  explicit MatchWorldLink(const MatchWorld& world) : m_World(world) {}

  MatchCharacter* LocalCharacter() override;
  MatchCharacter* const* RemoteCharacters(INT* count) override;
  MatchCubeField* CubeField() override;
  MatchItems* Items() override;
  MatchItemBar* ItemBar() override;
  MatchEventGroup* EventGroup() override;
  MatchSpecialAttacks* SpecialAttacks() override;

 protected:
  ~MatchWorldLink() = default;

 private:
  const MatchWorld& m_World;
  // The world's remote list seen through the link's interface, refreshed on every read.
  std::vector<MatchCharacter*> m_vRemotes;
};
