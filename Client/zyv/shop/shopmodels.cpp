/*
 * Fills a model view with the model of an item index and tells which motions an avatar cell plays.
 * LoadShopModel empties the view, turns the index into a model kind, an item code and a category,
 * and takes scale and height from fixed tables by kind and place. Avatars and mechros go to
 * loaders that join two models; the other kinds load a single mesh. The motion functions read one
 * constant table by avatar model number and keep no state, so the caller has to remember which
 * motion is playing.
 */
#include "shop/shopmodels.h"

#include <string>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/itemcodes.h"
#include "avatar/parttables.h"
#include "shell/uicmodelview.h"
#include "shop/shopcatalogue.h"

namespace {

const char kAvatarMotionArchive[] = ".\\Animations\\avatar_select_motions.zga";
const char kAvatarMotionFile[] = ".\\Animations\\A_select_motions.van";
const char kMechroMotionArchive[] = ".\\Animations\\eggro_result_body.zga";
const char kMechroMotionFile[] = ".\\Animations\\eggro_result_body.van";
const char kCubeFolder[] = ".\\Meshs\\Cube\\";

// Scale and vertical place of each kind of model, by place: shop cell, buy window,
// inventory cell, present panel.
struct ModelLook {
  // Both arrays are indexed by ShopModelPlace, so its values must stay 0 to 3 in this order. An
  // avatar in the buy window takes entry 1: scale 80, height 280.
  float scale[4];
  int axis[4];
};

const ModelLook& LookOf(ShopModelKind kind, ItemCategory category) {
  static const ModelLook kAvatar = {{100, 80, 90, 90}, {210, 280, 210, 290}};
  static const ModelLook kMechro = {{85, 65, 85, 70}, {210, 228, 210, 230}};
  static const ModelLook kPunch = {{130, 120, 130, 140}, {160, 190, 160, 190}};
  static const ModelLook kHelmet = {{100, 110, 150, 120}, {160, 190, 160, 170}};
  static const ModelLook kGoggles = {{200, 130, 150, 140}, {160, 190, 160, 190}};
  static const ModelLook kBag = {{150, 130, 150, 140}, {160, 180, 160, 190}};
  static const ModelLook kFont = {{40, 45, 50, 25}, {160, 180, 160, 190}};
  static const ModelLook kCube = {{40, 45, 25, 25}, {160, 180, 160, 190}};
  switch (kind) {
    case SHOP_MODEL_AVATAR:
      return kAvatar;
    case SHOP_MODEL_MECHRO:
      return kMechro;
    case SHOP_MODEL_ITEM:
      if (category == ITEM_PUNCH) return kPunch;
      if (category == ITEM_HELMET) return kHelmet;
      if (category == ITEM_GOGGLES) return kGoggles;
      // Any item category other than the three above gets the bag's look.
      return kBag;
    case SHOP_MODEL_FONT:
      return kFont;
    default:
      return kCube;
  }
}

// Cells play motions; the windows and panels show their models still.
bool Animated(ShopModelPlace place) { return place == SHOP_PLACE_CELL || place == SHOP_PLACE_INVENTORY_CELL; }

// The inventory's avatar cells all stand in one motion.
const int kInventoryAvatarMotion = 2;

// Motions by avatar model number: idle, hover, what a hover continues with, idle after.
struct AvatarMotions {
  int idle, hover, hoverLoops, then, idleAfter;
};
// The row number is the avatar model number, so rows cannot be reordered. Row 5 hovers in 5 and
// continues with 15, row 13 has no motions, and row 14 idles in 6 but settles in 2 after a hover.
const AvatarMotions kAvatarMotions[] = {
    {2, 9, 0, -1, 2}, {8, 12, 0, -1, 8}, {2, 9, 0, -1, 2},  {6, 1, 0, -1, 6},    {7, 11, 0, -1, 7},
    {4, 5, 0, 15, 4}, {6, 15, 1, -1, 6}, {6, 10, 0, -1, 6}, {2, 13, 1, -1, 2},   {6, 14, 0, -1, 6},
    {4, 5, 0, -1, 4}, {6, 1, 0, -1, 6},  {8, 3, 0, -1, 8},  {-1, -1, 0, -1, -1}, {6, 9, 0, -1, 2},
};

// Null for a number outside the table's 15 rows; the callers turn that into -1, or into 0 for the
// loop flag.
const AvatarMotions* MotionsOf(int avatar) {
  const int count = static_cast<int>(sizeof(kAvatarMotions) / sizeof(kAvatarMotions[0]));
  return avatar >= 0 && avatar < count ? &kAvatarMotions[avatar] : nullptr;
}

void LoadAvatar(zyvUICModelView* view, int avatar, float scale, ShopModelPlace place) {
  const bool cell = Animated(place);
  zyvActor* body =
      view->LoadModel(AvatarArchive, CharacterMeshPath(AvatarMeshName(avatar)).c_str(), CharacterMeshFolder,
                      cell ? kAvatarMotionArchive : nullptr, cell ? kAvatarMotionFile : nullptr, scale, 0, 0, 0);
  // The head is a model of its own, added at the body's scale and hung on a bone of the body.
  auto* head = new HelmetModel();
  head->LoadVariant(avatar, 0);
  view->AddModel(head, scale, 0, 0, 0);
  view->AttachPart(body, "avatar_Bip01_HeadNub", head, "avatar_Bone01", 0);
  if (!cell) return;
  const int idle = place == SHOP_PLACE_INVENTORY_CELL ? kInventoryAvatarMotion : AvatarIdleMotion(avatar);
  // Avatar 13 and numbers outside the table have an idle motion of -1 and are left without an
  // animation.
  if (idle >= 0) view->SetAnimation(idle, 0, 1);
}

void LoadMechro(zyvUICModelView* view, int mechro, float scale, ShopModelPlace place) {
  const bool cell = Animated(place);
  // Body and hands share this tilt, so the still pair leans as one.
  const float tilt = cell ? 0.0f : -0.1f;
  zyvActor* body =
      view->LoadModel(BodyArchive, CharacterMeshPath(BodyMeshName(mechro).c_str()).c_str(), CharacterMeshFolder,
                      cell ? kMechroMotionArchive : nullptr, cell ? kMechroMotionFile : nullptr, scale, tilt, 0, 0);
  auto* hand = new HandModel();
  // The hands take the body's motion files in a cell and none elsewhere, so both parts are
  // animated or both are still.
  hand->Load(mechro, cell ? kMechroMotionArchive : nullptr, cell ? kMechroMotionFile : nullptr);
  view->AddModel(hand, scale, tilt, 0, 0);
  view->AttachPart(body, "Head", hand, "Head", 0);
  if (!cell) return;
  body->LoadCellShading();
  view->SetAnimation(0, 0, 1);
}

}  // namespace

int LoadShopModel(zyvUICModelView* view, int itemIndex, ShopModelPlace place) {
  view->ClearModels();
  const ShopModelKind kind = ShopModelOf(itemIndex);
  // The view is already empty here, so the previous item's model does not stay behind.
  if (kind == SHOP_MODEL_NONE) return 0;
  const int code = ItemCodeOfIndex(itemIndex);
  const ItemCategory category = ItemCategoryOf(code);
  const ModelLook& look = LookOf(kind, category);
  const float scale = look.scale[place];
  const std::string mesh = ItemMeshPath(code);
  switch (kind) {
    case SHOP_MODEL_AVATAR:
      LoadAvatar(view, ItemModelNumber(code), scale, place);
      break;
    case SHOP_MODEL_MECHRO:
      LoadMechro(view, ItemModelNumber(code), scale, place);
      break;
    case SHOP_MODEL_ITEM:
      view->LoadModel(ItemMeshArchive(code), mesh.c_str(), CharacterMeshFolder, nullptr, nullptr, scale, 0, 0, 0);
      break;
    // Font items, use items and boxes share one archive and folder; the mesh path and the look
    // tell them apart.
    default:
      view->LoadModel(PresentArchive, mesh.c_str(), kCubeFolder, nullptr, nullptr, scale, 0, 0, 0);
      break;
  }
  view->MoveAxis(look.axis[place], 0);
  return static_cast<int>(view->m_vModels.size());
}

int AvatarIdleMotion(int avatar) {
  const AvatarMotions* motions = MotionsOf(avatar);
  return motions != nullptr ? motions->idle : -1;
}

// Writes *loop on both paths, so the pointer must not be null. Avatar 6 gives motion 15 with loop
// 1, an unknown number -1 with loop 0.
int AvatarHoverMotion(int avatar, int* loop) {
  const AvatarMotions* motions = MotionsOf(avatar);
  *loop = motions != nullptr ? motions->hoverLoops : 0;
  return motions != nullptr ? motions->hover : -1;
}

int AvatarHoverFollowUp(int avatar) {
  const AvatarMotions* motions = MotionsOf(avatar);
  return motions != nullptr ? motions->then : -1;
}

int AvatarIdleAfterHover(int avatar) {
  const AvatarMotions* motions = MotionsOf(avatar);
  return motions != nullptr ? motions->idleAfter : -1;
}

// The bounds are inclusive and are item indices, one below the item code: index 14900 is code
// 14901.
bool ShopModelDips(int itemIndex) { return itemIndex >= 14900 && itemIndex <= 15900; }
