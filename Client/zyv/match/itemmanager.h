// The items of a match: the server places them (message 8091) and removes them (8093);
// the manager keeps them in creation order with the meshes they are cloned from, tells
// the server when the local player stands on one, and lets moving cubes run over them.
#pragma once

#include <vector>

#include "match/zyvitemobj.h"
#include "match/matchlink.h"

class zyvItemEffect;

class ItemManager : public zyvActor, public MatchItems {
 public:
  ItemManager();
  ~ItemManager() override;

  // The question box, the two beans and the glow every item clones (the argument is
  // not used).
  void LoadMeshes(INT map);
  // A new item of world type `type` at (x, y - 0.5, z); types 5 to 7 make none.
  void CreateItem(float x, float y, float z, INT type, INT id) override;
  // The first item with the server's id goes.
  void RemoveItem(INT id) override;
  // The local player at (x, y, z): the first item it stands on that was not taken yet
  // is picked up by `player`; 1 when one was.
  INT PickUpAt(float x, float y, float z, INT unused, zyvActor* player);
  // Every item goes; the meshes they clone stay, as LoadMeshes left them.
  void ResetToLoaded();

  int Release() override;              // slot 3: the items and the templates go
  int Update(float seconds) override;  // slot 5
  // Slot 7: a moving object at `position` takes the first item standing there.
  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                          void* extra) override;
  // Slot 17.
  virtual int Render(float seconds);

  std::vector<zyvItemObj*> m_Items;  // owned
  // Where the items tell their pick-ups; set by the maker, not owned.
  MatchSender* m_pSender = nullptr;
  zyvItemObj* m_pQuestion = nullptr;
  zyvItemObj* m_pBean = nullptr;
  zyvItemObj* m_pGoldBean = nullptr;
  zyvItemEffect* m_pLight = nullptr;

 private:
  zyvItemObj* ItemAt(float x, float y, float z) const;
  const zyvItemObj* TemplateOf(INT type) const;
  void DeleteItems();
  void DeleteTemplates();
};
