/*
 * Keeps the taken items as parallel arrays of kind and id, and draws them as textured 2D quads.
 * The constructor makes the quads and Create loads one icon texture per kind, so an item added
 * before Create is kept but gets no picture at that point. AddItem fills from the front and
 * UseFirst closes up towards slot 0, which keeps the occupied slots contiguous. Both hand a slot's
 * icon texture to its quad through ShowIcon, and Render then goes by the kinds alone. Release
 * drops quads and textures together.
 */
#include "match/itemslotbar.h"

#include "kzzga.h"
#include "match/pcoutlet.h"
#include "shell/primitiveresource.h"
#include "vyr.h"

namespace {

constexpr char kArchive[] = ".\\Textures\\ingameui.zga";
constexpr char kFramePicture[] = ".\\Textures\\ingameui.png";
constexpr DWORD kRectDeclaration = 3;  // the system's screen-rectangle vertex layout
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
constexpr int kGreaterEqual = 7;  // D3DCMP_GREATEREQUAL

// Slot 0 is the larger one.
constexpr RECT kSlotRects[ITEM_SLOTS] = {
    {102, 622, 174, 685}, {171, 644, 217, 685}, {217, 644, 263, 685}, {263, 644, 309, 685}, {309, 644, 355, 685}};
// The frame's cell of the picture, in pixels: slot 0's, then the small slots'.
constexpr RECT kFirstFrameCell = {251, 0, 323, 63};
// Each cell is exactly as large as the slot it fills, 72 by 63 pixels for slot 0 and 46 by 41 for
// the others, so the frame is drawn unscaled. Change a cell and its slot rectangle together.
constexpr RECT kFrameCell = {330, 0, 376, 41};

// Indexed by item kind. A null entry makes Create skip the load and AddItem refuse the kind.
const char* const kIconFiles[ITEM_KINDS] = {".\\Textures\\chargeHP.png",
                                            ".\\Textures\\chargeBP.png",
                                            ".\\Textures\\invisibleMan.png",
                                            ".\\Textures\\shield.png",
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            ".\\Textures\\transCube.png",
                                            ".\\Textures\\flatShield.png",
                                            ".\\Textures\\dropCube.png",
                                            ".\\Textures\\bombCube.png"};

// A non-null result can still lack its rectangle, because a failed CreateRect does not discard the
// quad. That is why the other helpers test Primitive() as well as the pointer.
PrimitiveResource* NewQuad(const RECT& at) {
  PrimitiveResource* quad = nullptr;
  if (!CreatePrimitiveResource(&quad)) return nullptr;
  if (quad->CreateRect(kRectDeclaration)) quad->SetRect2D(at.left, at.top, at.right, at.bottom, 0.0f, kWhite);
  return quad;
}

// The frame picture on `quad`, showing only `cell` of it.
void ShowFrameCell(PrimitiveResource* quad, __KZZGA* archive, const RECT& at, const RECT& cell) {
  if (quad == nullptr || quad->Primitive() == nullptr || !quad->LoadTexture(archive, kFramePicture, 0)) return;
  const float width = static_cast<float>(VYRTextureGetWidth(quad->GetTexture()));
  const float height = static_cast<float>(VYRTextureGetHeight(quad->GetTexture()));
  if (width <= 0.0f || height <= 0.0f) return;
  // Texture coordinates are fractions of the picture's size: if it were 512 pixels wide, the small
  // cell's 330 to 376 would become about 0.645 to 0.734.
  quad->SetRectEx(at.left, at.top, at.right, at.bottom, 0.0f, kWhite, cell.left / width, cell.top / height,
                  cell.right / width, cell.bottom / height);
}

// Takes the pointer by reference to null it, so a repeated Release finds nothing left to free.
void ReleaseQuad(PrimitiveResource*& quad) {
  if (quad != nullptr) quad->Release();
  quad = nullptr;
}

void DrawQuad(PrimitiveResource* quad) {
  if (quad != nullptr && quad->Primitive() != nullptr) quad->Render();
}

}  // namespace

const char* ItemIconFile(INT kind) { return kind >= 0 && kind < ITEM_KINDS ? kIconFiles[kind] : nullptr; }

ItemSlotBar::ItemSlotBar() : m_pOutlet(GameCharacterOutlet()) {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  for (INT i = 0; i < ITEM_SLOTS; ++i) {
    m_rcSlot[i] = kSlotRects[i];
    m_nSlotKind[i] = kItemSlotEmpty;
    m_nSlotId[i] = kItemSlotEmpty;
    m_pIcon[i] = NewQuad(m_rcSlot[i]);
    m_pFrame[i] = NewQuad(m_rcSlot[i]);
    ShowFrameCell(m_pFrame[i], archive, m_rcSlot[i], i == 0 ? kFirstFrameCell : kFrameCell);
  }
  KZCloseZGA(archive);
}

ItemSlotBar::~ItemSlotBar() { ItemSlotBar::Release(); }

zyvActor* ItemSlotBar::Create() {
  m_pOutlet->LoadSound(kSoundItemUsed);
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  // Only missing textures are loaded, so calling Create again does not overwrite a pointer still
  // held.
  for (INT kind = 0; kind < ITEM_KINDS; ++kind)
    if (kIconFiles[kind] != nullptr && m_pIconTex[kind] == nullptr)
      VYRLoadTexture(&m_pIconTex[kind], archive, kIconFiles[kind], 0);
  KZCloseZGA(archive);
  m_pOutlet->LoadSound(kSoundItemTaken);
  return zyvActor::Create();
}

int ItemSlotBar::Release() {
  for (INT i = 0; i < ITEM_SLOTS; ++i) {
    ReleaseQuad(m_pIcon[i]);
    ReleaseQuad(m_pFrame[i]);
  }
  for (void*& texture : m_pIconTex) {
    if (texture != nullptr) VYRCloseTexture(texture);
    texture = nullptr;
  }
  return zyvActor::Release();
}

// The clamp keeps the count a valid bound for loops over the slot arrays: -2 becomes 0 and 9
// becomes 5.
void ItemSlotBar::SetSlotCount(INT count) { m_nSlotCount = count < 0 ? 0 : (count > ITEM_SLOTS ? ITEM_SLOTS : count); }

void ItemSlotBar::ResetToLoaded() {
  for (INT i = 0; i < ITEM_SLOTS; ++i) ClearSlot(i);
}

void ItemSlotBar::PlaySound(int id, float x, float y, float z) { m_pOutlet->PlaySound(id, __KZVECTOR{x, y, z}); }

void ItemSlotBar::PlayPickupSound(float x, float y, float z) { PlaySound(kSoundItemTaken, x, y, z); }

void ItemSlotBar::ShowIcon(INT slot) {
  const INT kind = m_nSlotKind[slot];
  void* icon = kind >= 0 && kind < ITEM_KINDS ? m_pIconTex[kind] : nullptr;
  if (icon != nullptr && m_pIcon[slot] != nullptr && m_pIcon[slot]->Primitive() != nullptr)
    m_pIcon[slot]->SetTexture(icon);
}

// The icon quad keeps its last texture, which does not show because Render skips slots of kind
// kItemSlotEmpty.
void ItemSlotBar::ClearSlot(INT slot) {
  m_nSlotKind[slot] = kItemSlotEmpty;
  m_nSlotId[slot] = kItemSlotEmpty;
}

void ItemSlotBar::MoveSlot(INT from, INT to) {
  m_nSlotKind[to] = m_nSlotKind[from];
  m_nSlotId[to] = m_nSlotId[from];
  ShowIcon(to);
}

void ItemSlotBar::AddItem(INT kind, float x, float y, float z, INT id) {
  // Played before any check, so an item that is not kept, or finds the bar full, is still heard.
  PlayPickupSound(x, y, z);
  // The beans, the kinds without an icon and anything outside the table are not kept.
  if (ItemIconFile(kind) == nullptr) return;
  for (INT i = 0; i < m_nSlotCount; ++i) {
    if (m_nSlotKind[i] != kItemSlotEmpty) continue;
    m_nSlotKind[i] = kind;
    m_nSlotId[i] = id;
    ShowIcon(i);
    return;
  }
}

void ItemSlotBar::UseFirst(float x, float y, float z) {
  if (m_nSlotKind[0] == kItemSlotEmpty) return;
  PlaySound(kSoundItemUsed, x, y, z);
  ClearSlot(0);
  INT last = 0;
  // Ascending order reads each slot before it is overwritten. With A, B, C held, B moves to 0 and
  // C to 1, last ends at 2, and clearing slot 2 removes the leftover copy of C. With one item,
  // last stays 0 and the earlier clear is enough.
  for (INT i = 1; i < m_nSlotCount; ++i) {
    if (m_nSlotKind[i] == kItemSlotEmpty) continue;
    MoveSlot(i, i - 1);
    last = i;
  }
  if (last > 0) ClearSlot(last);
}

void ItemSlotBar::Render() {
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTestCmp(1, 1, kGreaterEqual);
  for (INT i = 0; i < m_nSlotCount; ++i) {
    // The frame goes first so that the blended icon lies on top of it.
    DrawQuad(m_pFrame[i]);
    if (m_nSlotKind[i] != kItemSlotEmpty) DrawQuad(m_pIcon[i]);
  }
  VYRTurnAlphaTestCmp(0, 255, kGreaterEqual);
  VYRTurnAlphaBlend(0);
}
