// The player's robot as the shop and the inventory show it: six part models (body, hand,
// avatar, head, goggles, back item) dressed in the player's own equipment or with an
// item tried on, hung on each other's frames, drawn cell-shaded, turned by dragging and
// springing back to where the drag began.
#pragma once

#include <memory>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/zyvcharacter.h"
#include "net/playerrecords.h"
#include "vyrframework.h"

// DressPreview's "what" for the player's own equipment.
#define PREVIEW_OWN_EQUIPMENT 100

class PreviewRobot {
 public:
  PreviewRobot();
  ~PreviewRobot();
  PreviewRobot(const PreviewRobot&) = delete;
  PreviewRobot& operator=(const PreviewRobot&) = delete;

  // Dresses the robot in the own equipment (PREVIEW_OWN_EQUIPMENT) or tries item index
  // `what` on, keeping the other parts; nothing when the robot wears `what` already.
  void DressPreview(int what, const UserProfile& own);
  // Dresses it again in the own equipment whatever it wore (the equipment changed).
  void DressOwn(const UserProfile& own);

  void BeginDrag(float x, float y);
  // Turns the robot by the pointer's horizontal move since the last step.
  void DragTo(float x, float y);
  void EndDrag() { m_bDragging = 0; }
  // The robot's share of the screen's pointer events, offered before anything else
  // handles them: while dragging, a release ends the drag even when `blocked` (a
  // message box is open or the messenger is busy), and a move turns the robot unless
  // blocked. 1 when the event was used.
  int OnPointerEvent(const VYREVENT& event, int blocked);
  // Turns the robot back toward where the drag began, at 5 pi radians a second.
  void SpringBack(float seconds);
  // Advances and draws the parts with the shared cell-shading effect.
  void Render(float seconds);

  zyvDynamicObject* Body() const { return m_pBody.get(); }
  AvatarModel* Avatar() const { return m_pAvatar.get(); }
  HelmetModel* Head() const { return m_pHead.get(); }
  HandModel* Hand() const { return m_pHand.get(); }
  BagModel* Bag() const { return m_pBag.get(); }
  GoggleModel* Goggles() const { return m_pGoggles.get(); }

  INT m_nPartBody;
  INT m_nPartHand;
  INT m_nPartAvatar;
  INT m_nPartHelmet;  // 1-based; 0 the avatar's own head
  INT m_nPartGoggle;  // 1-based; 0 none
  INT m_nPartBag;     // 1-based; 0 none
  INT m_nDressedItem;
  INT m_bPreviewChanged;
  INT m_bDragging;
  float m_fDragLastX;
  float m_fDragLastY;
  float m_fSpringBack;  // turned by dragging and not yet sprung back, within 2 pi

 private:
  void ChoosePartNumbers(int what, const UserProfile& own);
  void LoadParts();
  void LinkFrames();
  // The parts a turn moves: the four always shown and the worn goggles and back item.
  void TurnParts(const __KZVECTOR& rotation);

  std::unique_ptr<zyvDynamicObject> m_pBody;
  std::unique_ptr<AvatarModel> m_pAvatar;
  std::unique_ptr<HelmetModel> m_pHead;
  std::unique_ptr<HandModel> m_pHand;
  std::unique_ptr<BagModel> m_pBag;
  std::unique_ptr<GoggleModel> m_pGoggles;
};
