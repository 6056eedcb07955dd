// Writers of the effects' data: vxt scripts, ".vfx" texts, the unit plane and quad
// meshes, and the damage effects archive ".\Effects\DamageFX.zga". They write what
// they are given, so tests can describe odd files as easily as sound ones.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "imagegen.h"
#include "modelwriter.h"
#include "zgawriter.h"

namespace fxwriters {

// A vxt script: one "FILE=" line per frame picture, then "FPS=".
struct VxtScript {
  std::vector<std::string> frames;
  float fps = 24.0f;
};
std::string WriteVxt(const VxtScript& script);

// An action block of a ".vfx" text: "ACTION_TYPE=" and its three lines.
struct VfxActionText {
  std::string type;  // SCALE, ALPHA, ROTATE, MOVE_UP_DOWN, MOVE_LEFT_RIGHT or anything
  float value = 0.0f;
  float start = 0.0f;
  float life = 0.0f;
};

// A ".vfx" text; keys left empty (or at their negative marker) are not written.
struct VfxText {
  std::string comment;  // a "#" line first, when not empty
  float life = 1.0f;
  int alpha = 255;
  bool with_alpha = true;
  std::string mesh_file;
  std::string texture_file;
  float start_time = 0.0f;
  float pos_x = 0.0f;
  float pos_y = 0.0f;
  float base_scale = 1.0f;
  std::vector<VfxActionText> actions;
};
std::string WriteVfx(const VfxText& text);

// The solid white picture the unit meshes name, "fx_white.png".
extern const char kSolidTextureName[];
std::string SolidTexture();
// A unit square from (-0.5, -0.5) to (0.5, 0.5), white, textured with the solid
// picture, in one mesh frame (the model's first): the plane stands in the xy plane
// facing -z (towards a camera looking along +z), the quad lies in the xz plane
// facing up.
modelwriter::Model UnitPlane();
modelwriter::Model UnitQuad();
// The unit plane under the model and frame name `name`, painted with `texture`.
modelwriter::Model NamedPlane(const std::string& name, const std::string& texture);

// The thirteen ".vfx" effects of the damage archive, by file name without extension.
const std::vector<std::string>& DamageEffectNames();
// The ".vfx" text of one of them.
VfxText DamageEffect(const std::string& name);
// ".\Effects\DamageFX.zga": under "Effects/" the unit plane "Ef_plane.vmh" and quad
// "Ef_quad.vmh", the solid picture, and for each effect its ".vfx", a one-frame vxt
// script and the picture of its word, burst (the shot's, round and soft, see the drawn
// arm tests) or ring.
std::string DamageFxArchive();
// Writes the archive as "Effects/DamageFX.zga" below `folder`.
void WriteDamageFxArchive(const std::string& folder);

// The bytes of an archive of the game's data: every directory, the root included, lists
// "." and "..", as the game walks them.
std::string DataArchive(const std::vector<ZgaNode>& root);
// Writes `bytes` as `relative` ("Effects/...", "Textures/...") below `folder`, making
// the folders it needs; throws std::runtime_error when it cannot.
void WriteDataFile(const std::string& folder, const std::string& relative, const std::string& bytes);
// The files WriteDataFile has written in this process, relative to their folder, each
// once, in the order first written: the data kit's list of what it wrote.
const std::vector<std::string>& WrittenDataFiles();
// Writes DataArchive(root) as `relative` below `folder`.
void WriteDataArchive(const std::string& folder, const std::string& relative, const std::vector<ZgaNode>& root);
// Writes the pictures `files` in the folder "Textures" of the archive "Textures/<name>"
// below `folder`.
void WriteTextureArchive(const std::string& folder, const std::string& name, std::vector<ZgaNode> files);
// Writes `archive` as "Effects/<name>" below `folder`.
void WriteArchiveFile(const std::string& folder, const std::string& name, const std::string& archive);

// The punch archive ".\Effects\PunchEffect.zga": under "Effects/" the ten punch flash
// meshes (unit planes, each painted with its own picture "<mesh>.png"), the rocket
// smoke's white "p_effect01.vmh" and the smoke's three-frame "PunchFx.vxt".
extern const uint32_t kPunchFirstColour;
extern const uint32_t kPunchSecondColour;
// A flash's light: the colour at its rim and the hotter one its middle reaches.
struct PunchFlash {
  const char* mesh;
  uint32_t rim;
  uint32_t hot;
};
// `from` turned towards `to` by `t` (0 to 1), channel by channel, without alpha.
uint32_t MixedColour(uint32_t from, uint32_t to, float t);
// A round glow on a clear `side`-texel square: `rim`'s colour turning to `hot` towards
// its middle, its alpha 255 times `density(r)` at the share r of its radius out.
imagegen::Pixels RoundGlow(uint32_t side, uint32_t rim, uint32_t hot, const std::function<float(float)>& density);
// Every punch flash mesh with its light; the normal flash's two first (red, then blue).
const std::vector<PunchFlash>& PunchFlashes();
// A flash's picture: the plane it paints grows round the arm as the shot leaves, so it
// is a round burst of light, its colour at the rim, hotter towards the middle, and
// fading to clear at the rim and beyond.
constexpr uint32_t kPunchFlashSide = 64;
imagegen::Pixels PunchFlashPicture(const PunchFlash& light);
std::string PunchEffectArchive();
void WritePunchEffectArchive(const std::string& folder);

// The character effects' archives, each under "Effects/" with unit planes painted
// with one flat colour ("<mesh>.png") and the pictures and scripts the effects read:
//   "dasheff.zga"      "dasheff_blow.vmh", "dashspark.vmh"
//   "Ef_fire.zga"      "Ef_fire01.vmh" (orange), "Ef_fire_smoke.vmh" (grey)
//   "itemShield.zga"   "shield.vmh" (cyan), "anti_shield.vmh" (magenta)
//   "Ef_jb.zga"        "Ef_jb.vmh"
//   "wchange.zga"      "wchange.vmh", its frame named "Point01"
//   "ItemPickup.zga"   "plane_1m.vmh", "ItemPickup.vxt" (four frames at 14 per second)
//   "ItemUseFx.zga"    "item_icon.vmh" and the eight icon scripts, one picture each
//                      (ItemUsePicture): its item's symbol on a badge of its own
//                      colour (ItemUseMarkColour)
struct ArchiveFile {
  std::string name;  // as written below "Effects/"
  std::string bytes;
};
const std::vector<ArchiveFile>& CharacterFxArchives();
const std::vector<std::string>& ItemUseScripts();  // "HpUp", "BpUp", ... by index
uint32_t ItemUseMarkColour(size_t index);
// The picture that rises over a player who used item `index` (the scripts' order): a
// round badge filling the icon's plane, ringed dark (dashed for hiding, whose badge is
// half see-through), with the item's symbol on it, clear round it.
constexpr uint32_t kItemUsePictureSide = 64;
imagegen::Pixels ItemUsePicture(size_t index);
// Writes every one of them below `folder`.
void WriteCharacterFxArchives(const std::string& folder);

// The aim cursor's archive ".\Textures\hud.zga": under "Textures/" the twelve cursor
// scripts (CursorScriptNames, ".vxt", two frames at 15 a second of CursorFrame in
// CursorColour), the
// delay dial "delay.png" (ten 64-texel cells, four to a row, of DialCellColour) and the
// empty sign "empty.png" (EmptySignPicture).
// A cursor picture is kCursorSide texels square (the game draws it 200 pixels wide): bars
// 2 * kCursorBarHalf thick run from kCursorGapHalf to kCursorTickEnd off the middle.
constexpr uint32_t kCursorSide = 64;
constexpr uint32_t kCursorBarHalf = 1;
constexpr uint32_t kCursorGapHalf = 6;
constexpr uint32_t kCursorTickEnd = 20;
imagegen::Pixels CursorFrame(uint32_t colour, int frame);
const std::vector<std::string>& CursorScriptNames();
uint32_t CursorColour(size_t index);
uint32_t DialCellColour(int frame);
// The empty sign: a "no" sign, a ring of kEmptySignColour crossed by a bar from its top
// left to its bottom right, edged dark and clear elsewhere, so the arm's picture under it
// shows through. The game draws the cell from 20 to 105 of the kEmptySignSide square over
// the large arm slot, the ring round its middle, clear of the slot's number at its bottom
// right corner.
constexpr uint32_t kEmptySignSide = 128;
constexpr float kEmptySignMiddle = 62.5f;
constexpr float kEmptySignOuter = 37.0f;
constexpr float kEmptySignInner = 29.0f;
constexpr float kEmptySignBarHalf = 4.5f;
extern const uint32_t kEmptySignColour;
imagegen::Pixels EmptySignPicture();
std::string HudArchive();
void WriteHudArchive(const std::string& folder);

// The rocket arm's bullets ".\Meshs\Character\Bullet_effect.zga": under
// "Meshs/Character/" the five bullet meshes (BulletMeshNames, ".vmh", BulletModel), each
// painted with a BulletPicture of BulletColour.
const std::vector<std::string>& BulletMeshNames();
uint32_t BulletColour(size_t index);
// A bullet seen from any side, flying towards -z: a unit square across the flight
// showing the ball, and two crossed planes along it (one flat, one upright) showing the
// ball with its trail reaching back along +z; each faces both ways. One frame named
// `name`, painted with `picture`.
modelwriter::Model BulletModel(const std::string& name, const std::string& picture);
// Its picture: in the top left square the ball, a round of BulletColour lit from the
// front, darker at its rim, white-hot in the middle and clear round it; in the right
// column the ball seen from the side with a fading, narrowing trail behind it, and in
// the bottom left square that trail alone. The game draws it blended by its alpha.
constexpr uint32_t kBulletPictureSide = 128;
imagegen::Pixels BulletPicture(uint32_t colour);
std::string BulletArchive();
void WriteBulletArchive(const std::string& folder);

}  // namespace fxwriters
