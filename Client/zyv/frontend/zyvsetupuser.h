// The room's slot figures: for each seated player a name label and a model view with the
// player's robot (body and hand), the avatar riding in its head with the helmet, and the
// goggles and back item when worn. Figures idle, play the emotes of chat lines and are
// rebuilt when a member's equipment changes.
#pragma once

#include "shell/uicmodelview.h"

class AvatarModel;
class BagModel;
class GoggleModel;
class HandModel;
class HelmetModel;
struct UserProfile;

// The part indexes a profile dresses a figure with; -1 where no part is shown (nothing
// worn, or a value outside its table).
struct SlotFigureParts {
  int robot;
  int avatar;
  int helmet;      // with helmetItem the item helmet's number, else the avatar's helmet
  int helmetItem;  // 1 for a worn helmet item
  int goggle;
  int back;
};
// From the profile's equipment: robot = mechro index - 1, avatar = avatar value - 1, the
// helmet item's number when one is worn (else the avatar's own helmet), goggles = code
// - 15001, back item = bag value - 1.
SlotFigureParts FigurePartsOf(const UserProfile& profile);

// One emote of a figure: the motion of body, hand and avatar, the face and the sound
// group (0 for none); emote 3 has two forms.
struct EmoteForm {
  int motion;
  int face;
  int soundBase;
};
// The form of emote 1 to 14; `second` picks the second form of emote 3. False outside.
bool EmoteFormOf(int emotion, bool second, EmoteForm* out);
// The voice sound of a form for an avatar kind 1 to 15; 0 when none plays.
int EmoteSound(const EmoteForm& form, int avatarKind);

struct SlotAvatarEntry {
  INT userId = 0;  // 0: free
  INT slot = 0;
  INT avatarKind = 0;  // the voice of the emotes
  zyvUIComponent* label = nullptr;
  zyvUICModelView* view = nullptr;
  zyvUIComponent* spare[2] = {};
};

class RoomSlotAvatars {
 public:
  static constexpr int kEntries = 9;
  static constexpr int kOwnPlayer = 9;  // the member index of the local player
  // The size the parts stand at in their slot pose; the view's own size for them is
  // this at its depth.
  static constexpr float kPoseScale = 16.0f;
  static constexpr float kViewScale = 105.0f;

  RoomSlotAvatars() = default;
  virtual ~RoomSlotAvatars();
  RoomSlotAvatars(const RoomSlotAvatars&) = delete;
  RoomSlotAvatars& operator=(const RoomSlotAvatars&) = delete;

  // The figure of `userId` in `slot`: the local player (memberIndex 9) or member
  // `memberIndex` of the room's list. Nothing without a free entry or a known player.
  virtual void Load(INT userId, int slot, int memberIndex);
  virtual void ReleaseAll();
  virtual void Update(float seconds);
  virtual void Render(float seconds);

  void Move(INT userId, int slot);
  void Remove(INT userId);
  // Rebuilds a member's figure from its record in place; the label stays.
  void Reload(INT userId);
  void PlayEmote(INT userId, int emotion);

  SlotAvatarEntry* Find(INT userId);
  // The label's and the view's places for a slot.
  static void LabelPlace(int slot, float* x, float* y);
  static void ViewPlace(int slot, float* x, float* y);

  SlotAvatarEntry m_Entries[kEntries];
  zyvActor* m_pBody[kEntries] = {};
  HandModel* m_pHand[kEntries] = {};
  AvatarModel* m_pAvatar[kEntries] = {};
  HelmetModel* m_pHelmet[kEntries] = {};
  GoggleModel* m_pGoggle[kEntries] = {};
  BagModel* m_pBack[kEntries] = {};

 private:
  // The figure's model view at `x`, `y` with the parts of `profile`.
  void BuildFigure(int index, const UserProfile& profile, float x, float y);
  void Pose(int index, int slot);
  void DropFigure(int index);
  void FreeEntry(int index);
  int IndexOf(INT userId) const;
};
