// The master's map panel over the room: a category combo, up to three pictures of the
// category's maps and OK, which asks the server for the chosen map by its code.
#include "frontend/roomcontrols.h"
#include "frontend/zyvroom.h"
#include "net/gameclient.h"
#include "net/msgroom.h"

namespace {

const char* const kPanelPicture = ".\\Textures\\P_Mapselect.png";
const char* const kMapPictures = ".\\Textures\\P_Mapimage.png";
const float kPanelX = 246, kPanelY = 113;
// Offsets from the panel's left edge, 137 apart; with kPanelX they give 312, 449 and 586.
const float kChoiceX[3] = {66, 203, 340};
const D3DCOLOR kComboText = 0xFFF5F5F5;

// Read anew at each use, so the categories follow the room's current kind. A category index is
// only meaningful together with the kind it was chosen under.
int RoomKind() { return g_pGameClient != nullptr ? g_pGameClient->Session().ownRecord.room.gameKind : kNormalKind; }

}  // namespace

// Makes the panel's controls with the cells of category 0 as a start. ShowMapSelect has to come
// last: it tests m_pMapPanel alone and then uses the combo and the banner without a check.
void RoomScene::CreateMapSelect() {
  const __KZRECT panel = {0, 0, 534, 464};
  m_pMapPanel = RoomPicture(kPanelX, kPanelY, 534, 464, 1.0f, kRoom3D, kPanelPicture, &panel);
  const ButtonCells ok = {nullptr, {610, 0, 723, 30}, {610, 30, 723, 60}, {610, 0, 723, 30}};
  m_pMapOk = RoomButton(kPanelX + 210, kPanelY + 382, 113, 30, 0.9f, kRoom2D, kPanelPicture, &ok);
  m_pMapCombo = new zyvUICCombo();
  m_pMapCombo->CreateFrame(kPanelX + 262, kPanelY + 65, 127, 32, 0.6f, WideString(), WideString(), nullptr, kRoom2D);
  m_pMapCombo->SetFont(font, kComboText, 0, 0);
  m_pMapCombo->Create(97.0f, 30.0f, 5);
  int count = 0;
  const MapCategory* categories = MapCategories(RoomKind(), &count);
  m_pMapBanner = RoomPicture(kPanelX + 56, kPanelY + 112, 420, 80, 1.0f, kRoom3D, kMapPictures, &categories[0].banner);
  for (int n = 0; n < 3; ++n) {
    m_pMapChoice[n] = RoomPicture(kPanelX + kChoiceX[n], kPanelY + 203, 126, 157, 1.0f, kRoom3D, kMapPictures,
                                  &categories[0].pictures[0]);
    // The mouse goes to these areas, not to the pictures, so each needs the same rectangle as its
    // picture.
    m_pMapChoiceArea[n] = RoomButton(kPanelX + kChoiceX[n], kPanelY + 203, 126, 157, 1.0f, kRoom2D, nullptr, nullptr);
  }
  const __KZRECT frame = {690, 0, 818, 157};
  m_pMapFrame = RoomPicture(kPanelX + kChoiceX[0], kPanelY + 202, 126, 157, 1.0f, kRoom3D, kMapPictures, &frame);
  ShowMapSelect(false);
}

// Opening and closing both reset the choice to category 0 and no picture, so a caller that still
// needs the choice must read it first.
void RoomScene::ShowMapSelect(bool show) {
  if (m_pMapPanel == nullptr) return;
  m_nMapPicture = 0;
  m_nMapCategory = 0;
  ShowControl(m_pMapPanel, show);
  ShowControl(m_pMapOk, show);
  int count = 0;
  const MapCategory* categories = MapCategories(RoomKind(), &count);
  // Refilled each time because the room's kind, and with it the table, may differ from the last
  // call.
  m_pMapCombo->ClearItems();
  for (int i = 0; i < count; ++i) m_pMapCombo->AddItem(categories[i].text);
  m_pMapCombo->Select(0, 1);
  m_pMapCombo->SetShown(show);
  ChooseMapCategory(0);
  ShowControl(m_pMapBanner, show);
  // ChooseMapCategory has just shown the pictures and areas of category 0, so closing must hide
  // them after that call.
  if (!show) {
    for (int n = 0; n < 3; ++n) {
      ShowControl(m_pMapChoice[n], false);
      ShowControl(m_pMapChoiceArea[n], false);
    }
  }
  ShowControl(m_pMapFrame, false);
}

// The banner and pictures of a category: its pictures shown with their click areas, the
// others hidden. The chosen picture stays as it was.
void RoomScene::ChooseMapCategory(int category) {
  int count = 0;
  const MapCategory* categories = MapCategories(RoomKind(), &count);
  // An index outside the table leaves the banner, the pictures and m_nMapCategory as they were.
  if (category < 0 || category >= count) return;
  m_nMapCategory = category;
  const MapCategory& chosen = categories[category];
  m_pMapBanner->SetTextureRect(chosen.banner);
  for (int n = 0; n < 3; ++n) {
    // Treasure has two pictures, so n = 2 is hidden with its click area, and its empty cell is
    // never set as a texture rectangle.
    const bool shown = n < chosen.pictureCount;
    if (shown) m_pMapChoice[n]->SetTextureRect(chosen.pictures[n]);
    ShowControl(m_pMapChoice[n], shown);
    ShowControl(m_pMapChoiceArea[n], shown);
  }
}

// Passes one mouse event to every control, whatever the earlier ones return; OnMapSelectRelease
// instead stops at the first that takes it.
void RoomScene::OfferMapSelect(int (zyvUIComponent::*handler)(float, float), float x, float y) {
  zyvUIComponent* const order[] = {m_pMapCombo, m_pMapOk, m_pMapChoiceArea[0], m_pMapChoiceArea[1],
                                   m_pMapChoiceArea[2]};
  for (zyvUIComponent* control : order) (control->*handler)(x, y);
}

int RoomScene::OnMapSelectRelease(float x, float y) {
  if (m_pMapCombo->OnLButtonUp(x, y)) {
    // The frame marks a picture of the category being left, so it goes before the new pictures
    // appear.
    ShowControl(m_pMapFrame, false);
    ChooseMapCategory(m_pMapCombo->m_nSelected);
    return 1;
  }
  if (m_pMapOk->OnLButtonUp(x, y)) {
    OnMapOk();
    return 1;
  }
  for (int n = 0; n < 3; ++n) {
    if (!m_pMapChoiceArea[n]->OnLButtonUp(x, y)) continue;
    // Counted from 1, as MapCodeOf expects; 0 means that no picture was chosen.
    m_nMapPicture = n + 1;
    m_pMapFrame->SetPosition(kPanelX + kChoiceX[n], kPanelY + 202);
    ShowControl(m_pMapFrame, true);
    break;
  }
  return 1;
}

void RoomScene::OnMapOk() {
  // Copied, and the code worked out, before ShowMapSelect sets both choice fields to 0.
  const int picture = m_nMapPicture;
  // Picture 3 of Ice Planet gives code 13; the same 3 under Treasure meets an unused entry and
  // gives 0.
  const int code = picture != 0 ? MapCodeOf(RoomKind(), m_nMapCategory, picture) : 0;
  ShowMapSelect(false);
  // A choice the tables do not know (a picture kept from another category) asks for
  // nothing rather than for map 0.
  if (code != 0 && g_pGameClient != nullptr) g_pGameClient->Room().SendMsg8059(0, static_cast<BYTE>(code));
}

// The combo is drawn last and has the smallest depth of the panel, 0.6; the frame follows the
// pictures it surrounds.
void RoomScene::RenderMapSelect(float dt) {
  if (m_pMapPanel == nullptr) return;
  RenderRoomControl(m_pMapPanel, dt);
  RenderRoomControl(m_pMapOk, dt);
  for (zyvUIComponent* picture : m_pMapChoice) RenderRoomControl(picture, dt);
  for (zyvUIComponent* area : m_pMapChoiceArea) RenderRoomControl(area, dt);
  RenderRoomControl(m_pMapBanner, dt);
  RenderRoomControl(m_pMapFrame, dt);
  RenderRoomControl(m_pMapCombo, dt);
}

void RoomScene::ReleaseMapSelect() {
  UIDestroy(&m_pMapPanel);
  UIDestroy(&m_pMapOk);
  UIDestroy(&m_pMapCombo);
  UIDestroy(&m_pMapBanner);
  // By reference, so that UIDestroy gets the address of the array's element and not of a loop
  // copy.
  for (zyvUIComponent*& picture : m_pMapChoice) UIDestroy(&picture);
  for (zyvUICButton*& area : m_pMapChoiceArea) UIDestroy(&area);
  UIDestroy(&m_pMapFrame);
}
