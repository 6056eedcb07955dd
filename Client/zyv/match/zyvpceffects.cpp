// The character's effect objects, pictures, name tag, team mark and HP bar, built once
// when the match loads it; the character's release frees them again.
#include <cmath>
#include <new>

#include "fx/zyvchickenfx.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyveggshadow.h"
#include "fx/zyvfirepunchfx.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvitemeffect.h"
#include "fx/zyvshieldfx.h"
#include "fx/zyvstartscene.h"
#include "fx/zyvstaticspritefx.h"
#include "fx/zyvtransformfx.h"
#include "kzzga.h"
#include "match/pcgauge.h"
#include "match/pcoverlayrules.h"
#include "match/teammark.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"
#include "shell/uicomponent.h"
#include "vyr.h"

namespace {

const float kPcCellShading = 4.5f;
const float kHalfTurn = 3.14159265f;
const DWORD kScreenQuad = 3;
const D3DCOLOR kOpaqueWhite = 0xFFFFFFFFu;
// Twice the half sizes the draw pass uses for the waiting sign, 256 by 64.
const int kStartSignWidth = 512;
const int kStartSignHeight = 128;

const char* const kSceneEffectArchive = ".\\Textures\\SceneEffect.zga";
const char* const kStatusPictures[] = {".\\Textures\\Reaction.tga", ".\\Textures\\Dead.tga"};
const char* const kTextSignArchive = ".\\Textures\\TextSign.zga";
const char* const kStartPictures[] = {".\\Textures\\start01.png", ".\\Textures\\start02.png",
                                      ".\\Textures\\start03.png"};
const char* const kShieldArchive = ".\\Effects\\itemShield.zga";
const char* const kCubeArchive = ".\\Meshs\\Cube\\cube_motion.zga";
const char* const kPopArchive = ".\\Effects\\Ef_jb.zga";
const char* const kDamageArchive = ".\\Effects\\DamageFX.zga";

const float kNameTagWidth = 100.0f;
const float kNameTagHeight = 18.0f;
const D3DCOLOR kNameTagBlue = 0xFF0000FFu;

// Every archive is opened for its own load and closed right after it.
class Archive {
 public:
  // The archive stays open for the object's scope, so the enclosing braces decide when it closes.
  explicit Archive(const char* file) { KZOpenZGA(&m_pZga, file); }
  ~Archive() { KZCloseZGA(m_pZga); }
  // Copying is barred because two copies would close the same archive twice.
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  __KZZGA* Get() const { return m_pZga; }

 private:
  __KZZGA* m_pZga = nullptr;
};

// Null means the resource could not be created. The result of the load is not passed on, so a
// picture that is not null may still lack its image.
TextureResource* LoadPicture(__KZZGA* archive, const char* file) {
  TextureResource* picture = nullptr;
  if (CreateTextureResource(&picture)) picture->Load(archive, file, 0);
  return picture;
}

// A quad whose rectangle could not be created is still returned, which is why the draw passes test
// Primitive() as well as the pointer.
PrimitiveResource* MakeScreenQuad(int left, int top, int right, int bottom) {
  PrimitiveResource* quad = nullptr;
  if (!CreatePrimitiveResource(&quad)) return nullptr;
  if (quad->CreateRect(kScreenQuad)) quad->SetRect2D(left, top, right, bottom, 0.0f, kOpaqueWhite);
  return quad;
}

template <typename T>
T* Make() {
  // A failed allocation gives null instead of throwing, so each caller tests the pointer and the
  // character goes on without that effect.
  return new (std::nothrow) T();
}

}  // namespace

// The order matters: the character is placed first, because MakeMeshEffects starts the craft at
// its position and facing. Call it once per character, as it overwrites the effect pointers
// without freeing what they held.
void zyvPC::CreateEffects(zyvMap* map, INT slot, const INT looks[PC_LOOK_COUNT - 1]) {
  // looks has no entry for the room slot; that one is filled from slot on the next line.
  for (int i = 0; i < PC_LOOK_COUNT - 1; ++i) m_nLook[i] = looks[i];
  m_nLook[PC_LOOK_ROOM_SLOT] = slot;
  // Fire and the draw passes for the body and the arms return at once while this flag is set.
  m_bInactive = 0;
  CellShadingFactor = kPcCellShading;
  SetScale(1.0f, 1.0f, 1.0f);
  PlaceAtSpawnFrame(map, slot);
  MakeStartPictures();
  MakeSpriteEffects();
  MakeMeshEffects();
  MakeNameTag();
  Create();
  m_pTeamMark = Make<zyvTeamMark>();
  if (m_pTeamMark != nullptr) m_pTeamMark->Load();
  m_pGauge = Make<zyvPCGauage>();
  if (m_pGauge != nullptr) {
    m_pGauge->Load();
    m_pGauge->m_pOwner = this;
  }
  m_pSpriteFx = Make<zyvStaticSpriteFX_EX>();
  if (m_pSpriteFx != nullptr) {
    // Declared inside the block so that the archive closes as soon as the sprite has been added.
    const Archive archive(kDamageArchive);
    m_pSpriteFx->Add(archive.Get(), ".\\Effects\\Ef_txt_critical.vfx", ".\\Effects\\", 1);
  }
  LoadCellShading();
}

// Takes position and heading from the map's frame for this slot. Without a map, model, frame name
// or frame, the character stays where it is.
void zyvPC::PlaceAtSpawnFrame(zyvMap* map, INT slot) {
  // PcSpawnFrameName writes into this buffer, so a frame name may have at most seven characters
  // and its terminator.
  char name[8];
  __VYRVMHMODEL* model = map != nullptr ? map->Model() : nullptr;
  if (model == nullptr || !PcSpawnFrameName(slot, name)) return;
  const __VYRVMHFRAME* frame = MeshFindFrame(model, name);
  if (frame == nullptr) return;
  SetPosition(frame->rest_position.x, frame->rest_position.y, frame->rest_position.z);
  SetRotationOffset(0.0f, kHalfTurn, 0.0f);
  SetRotation(0.0f, SpawnFrameHeading(*frame), 0.0f);
}

// Reads the heading from the x and z of the frame's third row and adds half a turn. A row pointing
// along +z gives atan2(0, 1) + pi, about 3.14; one along +x gives pi / 2 + pi, about 4.71.
float zyvPC::SpawnFrameHeading(const __VYRVMHFRAME& frame) {
  return std::atan2(frame.rest_local._31, frame.rest_local._33) + kHalfTurn;
}

void zyvPC::MakeStartPictures() {
  m_pStartFx = Make<zyvStartEffect>();
  if (m_pStartFx != nullptr) {
    m_pStartFx->SetName("zyvStartEffect");
    m_pStartFx->SetFiles(nullptr, nullptr);
  }
  __KZRECT client{};
  VYRGetClientRect(&client);
  // The status picture covers the whole client area as measured here, at load.
  m_pStatusQuad = MakeScreenQuad(client.left, client.top, client.right, client.bottom);
  {
    const Archive archive(kSceneEffectArchive);
    // The file list must follow the order of the PC_TEX values: RenderArmsAndStatus picks
    // PC_TEX_REACTION or PC_TEX_DEAD by index. The braces close this archive before the sign
    // archive is opened.
    for (int i = 0; i < 2; ++i) m_pTex[PC_TEX_REACTION + i] = LoadPicture(archive.Get(), kStatusPictures[i]);
  }
  const int centre_x = (client.left + client.right) / 2, centre_y = (client.top + client.bottom) / 2;
  // Centred on the client area: at 1024 by 768 the centre is (512, 384) and the sign spans 256 to
  // 768 across and 320 to 448 down. ShowStartSign sets the rectangle again while the start runs.
  m_pStartQuad = MakeScreenQuad(centre_x - kStartSignWidth / 2, centre_y - kStartSignHeight / 2,
                                centre_x + kStartSignWidth / 2, centre_y + kStartSignHeight / 2);
  const Archive archive(kTextSignArchive);
  // ShowStartSign adds its picture number to PC_TEX_START, so the three files must stay in this
  // order.
  for (int i = 0; i < 3; ++i) m_pTex[PC_TEX_START + i] = LoadPicture(archive.Get(), kStartPictures[i]);
}

void zyvPC::MakeSpriteEffects() {
  m_pItemUseFx = Make<zyvItemUseFx>();
  if (m_pItemUseFx != nullptr) {
    // The effects here hold a plain pointer back to the character, so they must not be updated
    // after it is gone.
    m_pItemUseFx->m_pParent = this;
    m_pItemUseFx->SetFiles(nullptr, nullptr);
  }
  m_pPickupFx = Make<zyvItemPickupFx>();
  if (m_pPickupFx != nullptr) {
    m_pPickupFx->SetName("zyvItemPickupFx");
    m_pPickupFx->m_pParent = this;
    m_pPickupFx->SetFiles(nullptr, ".\\Effects\\ItemPickup.vxt");
  }
  m_pShadow = Make<zyvEggShadow>();
  if (m_pShadow != nullptr) {
    m_pShadow->SetName("zyvEggShadow");
    m_pShadow->m_bBillboard = 0;
    m_pShadow->m_bKeep = 1;
    m_pShadow->m_pParent = this;
    m_pShadow->SetFiles(nullptr, ".\\Effects\\shadow.vxt");
    // The step updates only an active shadow, and the update is what lays it under the character.
    m_pShadow->m_fIntervalTimer = 0.0f;
    m_pShadow->m_bActive = 1;
  }
}

void zyvPC::MakeMeshEffects() {
  m_pStartUfo = Make<zyvStartScene>();
  if (m_pStartUfo != nullptr) {
    m_pStartUfo->Create();
    const Vec3 facing = Facing();
    // Uses the placement made by PlaceAtSpawnFrame. StartCraftAndBeam may start the craft again
    // when the character falls out of it.
    m_pStartUfo->Start(m_vPosition.x, m_vPosition.y, m_vPosition.z, facing.x, facing.y, facing.z, START_SCENE_UFO);
  }
  m_pDashFx = Make<DashEffect>();
  if (m_pDashFx != nullptr) {
    m_pDashFx->Create();
    m_pDashFx->SetFollow(this);
  }
  m_pTransformFx = Make<TransformFx>();
  if (m_pTransformFx != nullptr) {
    m_pTransformFx->Create();
    m_pTransformFx->SetFollow(this);
  }
  m_pShieldFx = Make<ShieldFx>();
  if (m_pShieldFx != nullptr) {
    // A run without end in place, so it stays on the character it follows.
    m_pShieldFx->Launch(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    m_pShieldFx->SetAlpha(0, 255, 0);
    m_pShieldFx->SetScaleAnim(1, 1, 0, 0, 1, 1, 1);
    const Archive archive(kShieldArchive);
    m_pShieldFx->LoadMesh(archive.Get(), ".\\Effects\\shield.vmh", ".\\Effects\\");
    m_pShieldFx->Load(archive.Get());
    m_pShieldFx->m_pFollow = this;
    // RenderEffects tests no flag of its own for the shield, the cube and the pop effect, unlike
    // the freeze and chicken effects, so these three are hidden through m_bVisible until they are
    // wanted.
    m_pShieldFx->m_bVisible = 0;
  }
  m_pCubeMesh = Make<zyvMeshEffect>();
  if (m_pCubeMesh != nullptr) {
    const Archive archive(kCubeArchive);
    m_pCubeMesh->LoadMesh(archive.Get(), ".\\Meshs\\cube_mesh.vmh", ".\\Meshs\\Cube\\");
    // The picture comes from the same archive as the mesh and must be loaded before the block
    // closes it. The mesh is given only the handle, so the resource kept in m_pTex has to outlive
    // its use there.
    m_pTex[PC_TEX_CUBE] = LoadPicture(archive.Get(), ".\\Meshs\\Cube\\CUBE_A.jpg");
    if (m_pTex[PC_TEX_CUBE] != nullptr) m_pCubeMesh->SetDiffuseTexture(m_pTex[PC_TEX_CUBE]->GetHandle());
    m_pCubeMesh->m_bVisible = 0;
  }
  m_pFreezeFx = Make<zyvFreezeFx>();
  if (m_pFreezeFx != nullptr) m_pFreezeFx->Create();
  m_pChickenFx = Make<zyvChickenFx>();
  if (m_pChickenFx != nullptr) m_pChickenFx->Create();
  m_pFireFx = Make<zyvFirePunchFx>();
  if (m_pFireFx != nullptr) {
    m_pFireFx->m_pParent = this;
    m_pFireFx->SetFiles(nullptr, nullptr);
  }
  m_pPopFx = Make<PopFx>();
  if (m_pPopFx != nullptr) {
    const Archive archive(kPopArchive);
    m_pPopFx->LoadMesh(archive.Get(), ".\\Effects\\Ef_jb.vmh", ".\\Effects\\");
    m_pPopFx->m_pOwner = this;
    m_pPopFx->m_bVisible = 0;
  }
}

// Built for the local character too, though RenderOverlay draws the tag only for remote ones.
void zyvPC::MakeNameTag() {
  m_pNameTag = Make<zyvUIComponent>();
  if (m_pNameTag == nullptr) return;
  m_pNameTag->SetSize(kNameTagWidth, kNameTagHeight);
  m_pNameTag->m_bDrawQuad = 0;
  // m_pNameTagFont has to be set before CreateEffects runs, since the tag takes its font here.
  m_pNameTag->SetFont(m_pNameTagFont, kNameTagBlue, 0, 0);
  m_pNameTag->m_bVisible = 1;
}
