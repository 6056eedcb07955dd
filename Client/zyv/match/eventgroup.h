// The 100-ton blocks of a match, in load order: a block's place in the list is the
// sequence number message 8161 carries. The group answers the world query's collision
// and pick questions for its blocks and hands them the hits of the network and of the
// dropCube item.
#pragma once

#include <vector>

#include "match/zyveventobj.h"
#include "match/matchlink.h"

class EventGroup : public zyvActor, public MatchEventGroup {
 public:
  ~EventGroup() override;

  // A block for each load index below `count` whose frame the map's model holds,
  // numbered in the order they were kept.
  void CreateEventObjects(INT count, __VYRVMHMODEL* map_model);
  // Every block's mesh, then every block's effect group.
  int Render(float seconds);
  // Message 8161: block `index` brought to `crack` by `player_id`. An index the group
  // does not hold is ignored.
  void Trigger(INT player_id, INT index, INT crack) override;
  // The dropCube item used by `user`: every block armed at `crack` and hit by the user.
  void DropAll(zyvActor* user, INT crack);
  // Every block idle and whole again, as made.
  void ResetToLoaded();

  // The match the blocks stand in; set by the maker before the blocks are made.
  MatchWorld* m_pMatchWorld = nullptr;

  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  // Slot 6: every block takes the hit.
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) override;
  // Slot 7: the first block that answers.
  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                          void* extra) override;
  // Slot 8: the first block the ray meets nearer than `*nearest`.
  zyvActor* RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                   zyvActor* skip, __KZVECTOR* out_normal) override;

  std::vector<zyvEventObj*> m_Events;  // owned
};
