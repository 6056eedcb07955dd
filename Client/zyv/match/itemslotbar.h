// The local player's row of item slots at the bottom left of the match screen, first in
// first out: a taken item goes into the first free slot, a used one always leaves slot
// 0 and the rest move forward. The bar plays the take and use sounds and draws itself
// in the screen's 2D pass.
#pragma once

#include <windows.h>

#include "match/matchlink.h"
#include "shell/zyvactor.h"

class CharacterOutlet;
class PrimitiveResource;

#define ITEM_SLOTS 5
#define ITEM_KINDS 13

constexpr INT kItemSlotEmpty = -1;
constexpr int kSoundItemTaken = 50;
constexpr int kSoundItemUsed = 49;

// The icon picture of an item kind, or null for the kinds the bar never holds (4 to 8)
// and for kinds outside 0 to 12.
const char* ItemIconFile(INT kind);

class ItemSlotBar : public zyvActor, public MatchItemBar {
 public:
  // Places the five slots and their frame quads (with the frame pictures when the
  // engine can make them); every slot empty, no usable slot.
  ItemSlotBar();
  ~ItemSlotBar() override;

  zyvActor* Create() override;  // slot 2: the sounds and the icons
  int Release() override;       // slot 3: the quads and the icons go

  // An item of `kind` taken by the local player at (x, y, z): the take sound, and the
  // kind into the first free usable slot unless it is a kind the bar does not keep.
  void AddItem(INT kind, float x, float y, float z, INT id) override;
  // The server applied the first item: the use sound and the bar moves forward. Nothing
  // on an empty bar.
  void UseFirst(float x, float y, float z) override;
  void PlayPickupSound(float x, float y, float z) override;
  void Render();

  // The number of usable slots, from the local player's profile, cut to 0..5.
  void SetSlotCount(INT count);
  // Every slot empty again, as made; the number of usable slots stays.
  void ResetToLoaded();

  INT m_nSlotKind[ITEM_SLOTS];
  INT m_nSlotId[ITEM_SLOTS];
  RECT m_rcSlot[ITEM_SLOTS];
  void* m_pIconTex[ITEM_KINDS] = {};
  PrimitiveResource* m_pIcon[ITEM_SLOTS] = {};
  PrimitiveResource* m_pFrame[ITEM_SLOTS] = {};
  INT m_nSlotCount = 0;
  CharacterOutlet* m_pOutlet;  // where the sounds go; not owned

 private:
  void ClearSlot(INT slot);
  // Slot `to` takes the kind, id and icon of slot `from`.
  void MoveSlot(INT from, INT to);
  void ShowIcon(INT slot);
  void PlaySound(int id, float x, float y, float z);
};
