/*
 * Runs the waiting room between entering it and the start of a game. Loading settles who sits in
 * which slot, then builds the widgets, and the order they are pushed in is both their drawing
 * order and the order the control indexes follow. Input goes to the map selection while that is
 * open, otherwise to the slots and then the buttons. Clicks that concern the room mostly send a
 * request to the server; the picture changes later, when a network event arrives or the update
 * step notices a new mode in the session record. Unloading stops the music and destroys the
 * widgets.
 */
#include "frontend/zyvroom.h"

#include "frontend/messengerhost.h"
#include "frontend/roomcontrols.h"
#include "frontend/zyvsetupuser.h"
#include "net/gameclient.h"
#include "net/messagelist.h"
#include "net/msgroom.h"
#include "shell/application.h"
#include "shell/gamerandom.h"
#include "shell/soundmanager.h"
#include "shell/textentry.h"
#include "shell/texttable.h"

namespace {

// Four tracks, ids 30 to 33. PlayMusic relies on the ids being consecutive.
const int kFirstMusic = 30, kMusicCount = 4;
const int kStopSound = 34;
const int kPreloadedSound = 45;
const int kFirstEmoteSound = 68, kLastEmoteSound = 157;
const int kEnterKey = 13;
const int kInventoryLocation = 12;
const D3DCOLOR kTitleColour = 0xFFFFF05F;
// Korean for a room information error; it stands in for an empty room title.
const WCHAR kMissingTitle[] = u"방정보오류";
// The two slot panels lie side by side in one texture, 450 wide each, so a mode change swaps the
// source rectangle and needs no second widget.
const __KZRECT kPanelIndividual = {450, 0, 900, 512};
const __KZRECT kPanelTeam = {0, 0, 450, 512};

// The slots' click-area places.
const float kAreaPlace[kPlacedSlots][2] = {{119, 108}, {22, 283}, {131, 454}, {733, 108}, {832, 283}, {723, 454}};

__KZRECT Cell(LONG left, LONG top, LONG right, LONG bottom) { return __KZRECT{left, top, right, bottom}; }

}  // namespace

// Everything starts null or zero because zero carries meaning later: a zero in m_anSlot is an
// empty slot, and a zero m_nMusic means there is no track to stop on unload.
RoomScene::RoomScene()
    : BaseModule(MODULE_ROOM, "Room"),
      m_anSlot{},
      m_abClosed{},
      m_pReadyPlate{},
      m_pAwayIcon{},
      m_pKickButton{},
      m_pInfoButton{},
      m_pMasterLabel(nullptr),
      m_pClosedMarker{},
      m_pChatInput(nullptr),
      m_pChatLine{},
      m_anChatFont{},
      m_nChatLines(0),
      m_fChatIdle(0),
      m_pBubbleFrame{},
      m_pBubbleText{},
      m_afBubbleTimer{},
      m_pMapPanel(nullptr),
      m_pMapOk(nullptr),
      m_pMapCombo(nullptr),
      m_pMapBanner(nullptr),
      m_pMapChoice{},
      m_pMapChoiceArea{},
      m_pMapFrame(nullptr),
      m_nMapCategory(0),
      m_nMapPicture(0),
      m_pAvatars(nullptr),
      m_nMusic(0),
      m_bUnloaded(0),
      m_nShownMode(0) {}

RoomScene::~RoomScene() = default;

Module* CreateRoomScene() { return MakeModule<RoomScene>(); }

// ---- loading ----

void RoomScene::OnLoad() {
  // The click handlers and the messages they show use the texts without a null check, so the table
  // has to exist before any input can arrive.
  texts = new TextTable();
  texts->LoadCommons();
  texts->LoadSection("Room");
  // The room cannot run without the messenger it embeds.
  if (!OpenMessenger()) FailLoad();
  // The room draws the common frame; the window's own copy of it would only be drawn
  // again over the same pixels.
  if (messenger != nullptr) messenger->hideBars = 1;
  m_pAvatars = new RoomSlotAvatars();
  GameClient* client = g_pGameClient;
  if (client != nullptr) {
    client->Room().Records().lastLeftUser = 0;
    client->Room().Records().lastTeamUser = 0;
    // Taking over the current mode here keeps the first OnUpdate from seeing a difference and
    // announcing a mode change that did not happen.
    m_nShownMode = client->Session().ownRecord.room.roomMode;
  }
  // The closed markers are known before anybody sits, so nobody is seated under one.
  ClosedSlotMarkers(client != nullptr ? client->Room().ListedMaxPlayers() : 0, m_abClosed);
  AssignSlots();
  // The title, the mode buttons and the map area below are reached through their control indexes,
  // so they can be touched only after this call.
  CreateControls();
  if (client != nullptr) {
    RoomPart& room = client->Session().ownRecord.room;
    // The fallback is written into the session record itself, so the title shown below comes from
    // the record in both cases.
    if (room.roomTitle[0] == 0) {
      WideString missing(kMissingTitle);
      CopyField(room.roomTitle, missing.UpdateAnsi(missing.text));
    }
    WideString title;
    title.AssignAnsi(room.roomTitle);
    Control(kTitle)->SetWrappedText(title.text, 0);
    // CreateControls leaves both mode buttons disabled and the map area hidden. For a host, this
    // enables the button of the other mode and opens the map area to clicks.
    if (room.isHost) {
      ApplyModeButtons(room.roomMode);
      ShowControl(Control(kMapArea), true);
    }
  }
  CreateMapSelect();
  SetClosedMarkers();
  RefreshSlots();
  // The inventory button sets this flag when the player leaves for the inventory; being back in
  // the room clears it.
  if (client != nullptr) client->Session().screenFlags[SessionRecords::kRoomVisitFlag] = 0;
  PlayMusic();
}

void RoomScene::CreateControls() {
  // The position of each push_back below is the widget's control index. Inserting, removing or
  // reordering one shifts all later indexes, so the control constants must change with it.
  GameClient* client = g_pGameClient;
  const bool teams = client != nullptr && client->Session().ownRecord.room.roomMode == kRoomTeams;
  const __KZRECT bottom = Cell(0, 90, 1024, 256);
  ownedWidgets.push_back(RoomPicture(0, 0, 1024, 768, 1.0f, kRoom3D, ".\\Textures\\Room_bg.png", nullptr));
  auto* bar = new zyvUIComponent();
  bar->CreateFrame(0, 602, 1024, 166, 0.9f, ".\\Textures\\commons.zga", ".\\Textures\\Bottom.png", &bottom, kRoom2D);
  bar->m_bBlend = 1;
  ownedWidgets.push_back(bar);
  ownedWidgets.push_back(
      RoomPicture(0, 80, 450, 512, 1.0f, kRoom3D, ".\\Textures\\Cha_bg.png", teams ? &kPanelTeam : &kPanelIndividual));
  // Only three widgets exist at this point, the background, the bottom bar and the slot panel, so
  // kSlotPanel must not exceed 2 here.
  for (int i = 0; i <= kSlotPanel; ++i) ShowControl(ownedWidgets[i], true);
  // Two buttons share one place on the screen and both start hidden. Their cells come from two
  // rows of the sheet, 120 high: the second has top 230, so its normal cell is 0, 230, 210, 350
  // and its next one starts at x 210.
  for (int kind = 0; kind < 2; ++kind) {
    const LONG top = kind == 0 ? 110 : 230;
    const __KZRECT normal = Cell(0, top, 210, top + 120);
    const ButtonCells cells = {&normal, Cell(210, top, 420, top + 120), Cell(420, top, 630, top + 120),
                               Cell(630, top, 840, top + 120)};
    ownedWidgets.push_back(RoomButton(408, 159, 210, 120, 0.9f, kRoom3D, kRoomButtons, &cells));
    ShowControl(ownedWidgets.back(), false);
  }
  // These buttons have no texture and serve only as click areas. They follow the order of
  // kAreaPlace, so the area at kFirstSlotArea + slot belongs to that slot.
  for (const float* place : kAreaPlace)
    ownedWidgets.push_back(RoomButton(place[0], place[1], 173, 115, 0.9f, kRoom2D, nullptr, nullptr));
  CreateSlotMarks();
  CreateChat();
  ownedWidgets.push_back(RoomPicture(451, 400, 183, 58, 0.9f, kRoom2D, ".\\Textures\\Room_map.png", nullptr));
  // This finds the picture by its index, so it must come after the push above.
  ShowRoomMap();
  ShowControl(ownedWidgets.back(), true);
  // A button without a texture lies exactly over the map picture to take its clicks. It stays
  // hidden until OnLoad shows it to a host.
  ownedWidgets.push_back(RoomButton(451, 400, 183, 58, 0.9f, kRoom2D, nullptr, nullptr));
  ShowControl(ownedWidgets.back(), false);
  const ButtonCells inventory = {nullptr, Cell(0, 350, 72, 402), Cell(72, 350, 144, 402), Cell(0, 350, 72, 402)};
  ownedWidgets.push_back(RoomButton(438, 291, 72, 52, 0.95f, kRoom2D, kRoomButtons, &inventory));
  const ButtonCells invite = {nullptr, Cell(0, 402, 72, 454), Cell(72, 402, 144, 454), Cell(0, 402, 72, 454)};
  ownedWidgets.push_back(RoomButton(515, 291, 72, 52, 0.95f, kRoom2D, kRoomButtons, &invite));
  ownedWidgets.push_back(RoomText(393, 372, 238, 19, 0.9f, font, kTitleColour, 4));
  // The second button has left 210 and y 429, directly below the first, which is 29 high at y 400.
  // Its normal cell is 210, 350, 268, 379, with the others 30 further down each time.
  for (int kind = 0; kind < 2; ++kind) {
    const LONG left = kind == 0 ? 150 : 210;
    const __KZRECT normal = Cell(left, 350, left + 58, 379);
    const ButtonCells cells = {&normal, Cell(left, 380, left + 58, 409), Cell(left, 410, left + 58, 439),
                               Cell(left, 380, left + 58, 409)};
    ownedWidgets.push_back(RoomButton(390, kind == 0 ? 400 : 429, 58, 29, 0.8f, kRoom3D, kRoomButtons, &cells));
    Button(kIndividualButton + kind)->SetState(kButtonDisabled);
  }
}

void RoomScene::ShowRoomMap() {
  // Called while the controls are built and again on each stage change. It derives the source
  // rectangle from the game kind and map index in the session record, so that record must be up to
  // date first.
  zyvUIComponent* map = Control(kMapPicture);
  GameClient* client = g_pGameClient;
  if (map == nullptr || client == nullptr) return;
  __KZRECT source{};
  RoomMapRect(client->Session().ownRecord.room.gameKind, client->Session().ownRecord.room.mapIndex, &source);
  map->SetTextureRect(source);
}

void RoomScene::ApplyModeButtons(int mode) {
  // The button of the mode in force is disabled, so only the other one can be chosen. A mode other
  // than kRoomTeams counts as individual.
  const bool teams = mode == kRoomTeams;
  SetButtonState(Button(kTeamButton), teams ? kButtonDisabled : kButtonNormal);
  SetButtonState(Button(kIndividualButton), teams ? kButtonNormal : kButtonDisabled);
}

void RoomScene::PlayMusic() {
  if (g_pSoundManager == nullptr) return;
  for (int id = kFirstMusic; id < kFirstMusic + kMusicCount; ++id) g_pSoundManager->Load(id, 0, 0, 1);
  // The pick is 30 plus a remainder of 0 to 3. If that track is already playing the next one is
  // taken, wrapping at the end: 31 becomes 32, and 33 becomes 30.
  int track = kFirstMusic + GameRandom() % kMusicCount;
  if (g_pSoundManager->IsPlaying(track)) track = track == kFirstMusic + kMusicCount - 1 ? kFirstMusic : track + 1;
  // Kept so that OnUnload stops the track that was really started.
  m_nMusic = track;
  g_pSoundManager->Play(track, nullptr, nullptr, 1);
  g_pSoundManager->Load(kPreloadedSound, 0, 0, 0);
  for (int id = kFirstEmoteSound; id <= kLastEmoteSound; ++id) g_pSoundManager->Load(id, 0, 0, 0);
}

void RoomScene::OnUnload() {
  // The flag makes the teardown run once. The deletes below may run again without harm, because
  // both pointers are set to null after the first time.
  if (!m_bUnloaded) {
    m_bUnloaded = 1;
    if (g_pSoundManager != nullptr) {
      g_pSoundManager->Stop(kStopSound);
      if (m_nMusic != 0) g_pSoundManager->Stop(m_nMusic);
    }
    ReleaseMapSelect();
    // The reference hands UIDestroy the vector's own pointer rather than a copy. The list is
    // cleared afterwards so that no later loop walks over destroyed widgets.
    for (zyvUIComponent*& widget : ownedWidgets) UIDestroy(&widget);
    ownedWidgets.clear();
    if (m_pAvatars != nullptr) m_pAvatars->ReleaseAll();
    DestroySlotMarks();
    DestroyChat();
  }
  delete m_pAvatars;
  m_pAvatars = nullptr;
  delete texts;
  texts = nullptr;
}

// ---- each frame ----

void RoomScene::OnUpdate(float dt) {
  if (m_pAvatars != nullptr) m_pAvatars->Update(dt);
  // A frame of one second or more adds nothing, so the screen clock does not jump after a long
  // stall.
  if (dt < 1.0f) screenClock += dt;
  // The mode is stored by the protocol client whenever its message comes, so a change
  // shows even when the message did not end the frame's messages.
  if (g_pGameClient != nullptr && g_pGameClient->Session().ownRecord.room.roomMode != m_nShownMode)
    ApplyMode(g_pGameClient->Session().ownRecord.room.roomMode);
  UpdateBubbles(dt);
  AnimateMarks();
}

void RoomScene::ApplyMode(int mode) {
  // Stored before the mode is examined, so an unknown mode is also noted once and does not bring
  // OnUpdate back here every frame. Such a mode leaves the panel and the buttons as they were.
  m_nShownMode = mode;
  zyvUIComponent* panel = Control(kSlotPanel);
  if (mode == kRoomIndividual) {
    if (texts != nullptr) ShowMessage(texts->GetText("Room", "ChangeGame1").text, 1, 0);
    if (panel != nullptr) panel->SetTextureRect(kPanelIndividual);
    RefreshSlots();
  } else if (mode == kRoomTeams) {
    if (panel != nullptr) panel->SetTextureRect(kPanelTeam);
    if (texts != nullptr) ShowMessage(texts->GetText("Room", "ChangeGame2").text, 1, 0);
    ClearSlots();
  } else {
    return;
  }
  ApplyModeButtons(mode);
}

void RoomScene::OnRender(float dt) {
  // Later drawing lands over earlier drawing, so this sequence is the layering: widgets, avatars,
  // chat, bubbles and slot marks, closed markers, then the info and kick buttons and the master
  // label.
  for (zyvUIComponent* control : ownedWidgets) RenderRoomControl(control, dt);
  if (m_pAvatars != nullptr) m_pAvatars->Render(dt);
  UpdateChatInput(dt);
  RenderRoomControl(m_pChatInput, dt);
  for (zyvUIComponent* line : m_pChatLine) RenderRoomControl(line, dt);
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    for (zyvUIComponent* mark : {m_pBubbleFrame[slot], m_pBubbleText[slot], m_pReadyPlate[slot], m_pAwayIcon[slot]})
      RenderRoomControl(mark, dt);
  }
  for (zyvUIComponent* marker : m_pClosedMarker) RenderRoomControl(marker, dt);
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    RenderRoomControl(m_pInfoButton[slot], dt);
    RenderRoomControl(m_pKickButton[slot], dt);
  }
  RenderRoomControl(m_pMasterLabel, dt);
  // The idle time is only added up here. AddChatLine has to reset it, or a null line would go in
  // on every frame after the limit.
  m_fChatIdle += dt;
  if (m_fChatIdle >= kChatIdleSeconds) AddChatLine(nullptr, 0);
  // With the depth buffer off, the map selection covers the room whatever depth the room's widgets
  // were drawn at. It is turned on again for whatever is drawn next.
  VYRTurnZBuffer(0);
  RenderMapSelect(dt);
  VYRTurnZBuffer(1);
}

// ---- input ----

int RoomScene::OnOtherEvent(const VYREVENT& event) {
  // Enter sends the line only while the chat input is shown. The event is reported as not handled
  // even then.
  if (event.code == WM_KEYDOWN && EventKey(event) == kEnterKey && ControlShown(m_pChatInput)) SendChatLine();
  return 0;
}

int RoomScene::OnMove(float x, float y) {
  // An open map selection is modal: it gets the move, and the result is 1 even if nothing in it
  // was hit, so the room underneath never reacts.
  if (!MapSelectShown()) return OnSceneMove(x, y);
  OfferMapSelect(&zyvUIComponent::OnMouseMove, x, y);
  return 1;
}

int RoomScene::OnPress(float x, float y) {
  if (!MapSelectShown()) return OnScenePress(x, y);
  OfferMapSelect(&zyvUIComponent::OnLButtonDown, x, y);
  return 1;
}

int RoomScene::OnRelease(float x, float y) {
  return MapSelectShown() ? OnMapSelectRelease(x, y) : OnSceneRelease(x, y);
}

int RoomScene::OnSceneMove(float x, float y) {
  // Unlike a press, a move goes to every button with no early return, so a button the pointer has
  // just left also hears of it. The |= operator still makes each call after one has reported.
  int reported = 0;
  for (zyvUIComponent* control : ownedWidgets)
    if (control->IsKindOf(&classzyvUICButton)) reported |= control->OnMouseMove(x, y);
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    reported |= m_pKickButton[slot]->OnMouseMove(x, y);
    reported |= m_pInfoButton[slot]->OnMouseMove(x, y);
  }
  return reported != 0;
}

int RoomScene::OnScenePress(float x, float y) {
  // The first control that accepts the press ends the search, so slot areas win over the kick and
  // info buttons, and those over the rest.
  for (int area = kFirstSlotArea; area < kFirstSlotArea + kPlacedSlots; ++area)
    if (Button(area)->OnLButtonDown(x, y)) return 1;
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    if (m_pKickButton[slot]->OnLButtonDown(x, y)) return 1;
    if (m_pInfoButton[slot]->OnLButtonDown(x, y)) return 1;
  }
  // The shown check matters because the ready and start buttons can occupy the same place, and
  // because the map area is hidden from players who are not host.
  for (int index :
       {kReadyButton, kStartButton, kMapArea, kIndividualButton, kTeamButton, kInventoryButton, kInviteButton})
    if (ControlShown(Control(index)) && Button(index)->OnLButtonDown(x, y)) return 1;
  return 0;
}

int RoomScene::OnSlotClick(float x, float y) {
  GameClient* client = g_pGameClient;
  for (int slot = 0; slot < kPlacedSlots; ++slot) {
    if (!Button(kFirstSlotArea + slot)->OnLButtonUp(x, y)) continue;
    // A slot is free when it is neither closed nor occupied. A host may move at any time, others
    // only while not ready: a guest with ready at 1 who clicks a free slot stays put, yet the
    // click is still used up.
    const bool free = !m_abClosed[slot] && m_anSlot[slot] == 0;
    const bool mayMove =
        client != nullptr && (client->Session().ownRecord.room.isHost || client->Session().ownRecord.user.ready == 0);
    if (free && mayMove) MoveToSlot(slot);
    return 1;
  }
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    if (m_pKickButton[slot]->OnLButtonUp(x, y)) {
      // The slot holds a user id, which is what the message carries. For an empty slot nothing is
      // sent, but the click still counts as handled.
      if (m_anSlot[slot] != 0 && client != nullptr) client->Room().SendMsg8115(m_anSlot[slot]);
      return 1;
    }
    if (m_pInfoButton[slot]->OnLButtonUp(x, y)) {
      // The slot stores only an id, so the member list is searched for the nickname the request
      // needs. No client, an empty slot or an id no longer in the list gives an empty result, and
      // no request is made.
      const std::vector<size_t> found = client != nullptr && m_anSlot[slot] != 0
                                            ? FindMembers(client->Session().members, m_anSlot[slot])
                                            : std::vector<size_t>();
      if (!found.empty()) AskUserInfo(client->Session().members[found.front()].user.profile.nickname);
      return 1;
    }
  }
  return 0;
}

int RoomScene::OnSceneRelease(float x, float y) {
  if (OnSlotClick(x, y)) return 1;
  GameClient* client = g_pGameClient;
  if (Button(kInventoryButton)->OnLButtonUp(x, y)) {
    if (client != nullptr) {
      // This only asks for the items. The change of screen waits for MSG_ITEM_LIST in OnNetEvent.
      client->Room().RequestInventory();
      client->Session().screenFlags[SessionRecords::kRoomVisitFlag] = 1;
    }
    return 1;
  }
  if (Button(kInviteButton)->OnLButtonUp(x, y)) {
    ShowMessage(texts->GetText("Room", "SendInvite").text, 1, 0);
    InviteAnyone();
    return 1;
  }
  if (Button(kReadyButton)->OnLButtonUp(x, y)) {
    if (client != nullptr) client->Room().SendReady();
    return 1;
  }
  if (Button(kStartButton)->OnLButtonUp(x, y)) {
    if (client != nullptr) client->Room().SendMsg8030();
    return 1;
  }
  if (Button(kMapArea)->OnLButtonUp(x, y)) {
    ShowMapSelect(true);
    return 1;
  }
  if (Button(kIndividualButton)->OnLButtonUp(x, y)) {
    if (client == nullptr) return 1;
    // A room of this kind cannot be switched to individual mode; the player gets a message and no
    // request is sent.
    if (client->Session().ownRecord.room.gameKind == kPushKind)
      ShowMessage(texts->GetText("Room", "GameType1").text, 1, 0);
    else if (client->Session().ownRecord.room.roomMode == kRoomTeams)
      client->Room().SendRoomMode(kRoomIndividual);
    return 1;
  }
  if (Button(kTeamButton)->OnLButtonUp(x, y)) {
    // Sent only when it would change something. Neither the panel nor the buttons are touched
    // here; OnUpdate applies the mode once the session record holds the new value.
    if (client != nullptr && client->Session().ownRecord.room.roomMode == kRoomIndividual)
      client->Room().SendRoomMode(kRoomTeams);
    return 1;
  }
  return 0;
}

void RoomScene::OnCommand(int command_id, int confirmed) {
  if (command_id != kQuitCommand || !confirmed) return;
  QuitGame();
}

// ---- server events ----

int RoomScene::OnNetEvent(int code) {
  // The common layer goes first, and an event it handles is not seen by the room. Below, only the
  // game start returns 1; the other cases update the room and return 0.
  if (BaseModule::OnNetEvent(code)) return 1;
  GameClient* client = g_pGameClient;
  if (client == nullptr) return 0;
  switch (code) {
    case MSG_ROOM_MEMBER:
      // The member just reported is taken to be the last in the list. The empty check keeps size()
      // - 1 from wrapping round to a huge index.
      if (!client->Session().members.empty()) SeatMember(client->Session().members.size() - 1);
      RefreshSlots();
      return 0;
    case MSG_ROOM_INFO:
    case MSG_ROOM_HOST:
    case MSG_READY:
    case MSG_MY_EQUIPMENT:
    case MSG_EQUIPMENT_LIST:
    case MSG_MEMBER_BYTE:
      RefreshSlots();
      return 0;
    case MSG_ROOM_USER_LEFT:
      OnUserLeft();
      return 0;
    case MSG_GAME_START:
      OnGameStart();
      return 1;
    case MSG_CHAT:
      OnChat();
      return 0;
    case MSG_STAGE_CHANGED:
      ShowRoomMap();
      return 0;
    case MSG_TEAM_CHANGED:
      OnTeamChanged();
      return 0;
    case MSG_ITEM_LIST:
      // The inventory opens only if the client is not already recorded as being there.
      if (client->Session().clientLocation != kInventoryLocation && app != nullptr)
        app->ChangeModule(MODULE_INVENTORY, 1);
      return 0;
    case MSG_EQUIP_CHANGED:
      // Only the avatar of the user whose equipment changed last is reloaded, not the whole room.
      if (m_pAvatars != nullptr) m_pAvatars->Reload(client->Room().LastEquipmentUser());
      return 0;
    default:
      return 0;
  }
}

void RoomScene::OnGameStart() {
  GameClient* client = g_pGameClient;
  HWND edit = app != nullptr ? app->EditWindow() : nullptr;
  // An unfinished chat line is dropped from both the edit window and the control. Focus returns to
  // the game window, since key presses would otherwise keep going to the edit field during the
  // match.
  if (ControlShown(m_pChatInput)) {
    if (edit != nullptr) SetWindowTextW(edit, u"");
    HWND game = VYRGetHWND();
    SetFocus(game);
    m_pChatInput->SetWrappedText(u"", 0);
    ShowControl(m_pChatInput, false);
    SetAlphanumericInput(game);
  }
  // The player's own record is kept apart from the member list, so both are reset. OnSlotClick
  // reads the own record, and a ready value left at 1 would stop a guest from changing slots.
  for (MemberRecord& member : client->Session().members) member.user.ready = 0;
  client->Session().ownRecord.user.ready = 0;
  // Without a match screen to go to the room stays as it is.
  if (app != nullptr) app->ChangeModule(MODULE_GAME, 1);
  VYRShowCursor(0);
}
