#include "gamefigures.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "arenafx.h"
#include "avatar/itemcodes.h"
#include "avatar/parttables.h"
#include "fxwriters.h"
#include "gamemodels.h"
#include "imagegen.h"
#include "vyrwriters.h"
#include "zgawriter.h"

namespace {

using Box = float[2][3];

// The dressed figure stands about 0.8 units tall: the screens pose it at sizes made
// for that height, and in the match it fits one cube (2 units) with room to spare.
// Every part is modelled about the frame it hangs by, at that frame's origin, and
// the frames it is hung on carry no bone offset: a hung part stands on its frame, and
// a part shown alone (an avatar on its plate, an item in a cell) stands at the middle
// of its view.
constexpr float kBodyHeight = 0.4f;  // the body's "Head" frame, the top of the body
constexpr float kHeadHeight = 0.3f;  // the avatar's head, up to "avatar_Bip01_HeadNub"
constexpr uint32_t kVertexSize = 36;
constexpr uint16_t kColouredVertices = 1;
constexpr int kMotionCount = 91;
constexpr uint32_t kFaceSize = 16;

// A bright colour of its own for each index.
uint32_t Tint(int index, int family) {
  const float hue = std::fmod(index * 0.618034f + family * 0.29f, 1.0f) * 6.0f;
  const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
  float rgb[3] = {0, 0, 0};
  const int sector = static_cast<int>(hue);
  const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
  rgb[order[sector][0]] = 1.0f;
  rgb[order[sector][1]] = x;
  uint32_t colour = 0xFF000000u;
  for (int i = 0; i < 3; ++i) colour |= static_cast<uint32_t>(40 + 215 * rgb[i]) << (16 - 8 * i);
  return colour;
}

// The white picture under every painted figure: the colour is the vertices', and the
// cell-shading effect, which tints its stage-0 picture by them, needs a picture to tint.
const char kPlainSkin[] = "plain_skin.png";

modelwriter::Resource Paint(const std::string& name, uint32_t colour, const std::string& picture = kPlainSkin) {
  modelwriter::Resource paint;
  paint.name = name;
  for (int i = 0; i < 3; ++i) paint.material.diffuse[i] = ((colour >> (16 - 8 * i)) & 0xFF) / 255.0f;
  paint.stages.push_back({0, picture});
  return paint;
}

using modelwriter::PointFrame;

modelwriter::Frame Mesh(const std::string& name, uint32_t id, uint32_t parent, const Box& box, uint32_t colour,
                        uint32_t resource) {
  modelwriter::Frame frame;
  frame.name = name;
  frame.id = id;
  frame.parent_id = parent;
  frame.resource = resource;
  frame.vertices = BoxFaces(box[0], box[1], colour, kVertexSize);
  SetBounds(frame, box[0], box[1]);
  return frame;
}

modelwriter::Model Figure(const std::string& name, std::vector<modelwriter::Resource> paints,
                          std::vector<modelwriter::Frame> frames) {
  modelwriter::Model model;
  model.name = name;
  model.flags = kColouredVertices;
  model.resources = std::move(paints);
  model.frames = std::move(frames);
  return model;
}

// A root helper whose box is the model's: the match takes a character's height and
// contact radius from its body's root.
modelwriter::Frame Root(const std::string& name, const Box& box) {
  modelwriter::Frame frame = PointFrame(name, 1, 0, 0, 0, 0);
  SetBounds(frame, box[0], box[1]);
  return frame;
}

// The fists hang at the body's sides: the hand model lies below the body's "Head"
// frame by this much and this far out (the right one, with the weapon, toward +x).
constexpr float kFistBelowHead = 0.25f;
constexpr float kFistOut = 0.25f;
constexpr float kForearmOut = 0.2f;  // where a fist meets the body's side

// The body with the frames the match hangs things on: the head (the avatar, the hand
// model, the back item), and the arms, whose forearm and hand frames stand at the fists
// the hand model draws (the special attack's hammer is held by the right hand, the
// arm-change effect hangs on both forearms).
std::string BodyMesh(const std::string& label, uint32_t colour) {
  const Box body = {{-0.2f, 0, -0.15f}, {0.2f, kBodyHeight, 0.15f}};
  const float fist_height = kBodyHeight - kFistBelowHead;
  return modelwriter::WriteVmh(
      Figure(label, {Paint("body", colour)},
             {Root("Bip01", body), Mesh(label, 2, 1, body, colour, 0), PointFrame("Head", 3, 1, 0, kBodyHeight, 0),
              PointFrame("Bip01_R_Forearm", 4, 1, kForearmOut, fist_height, 0),
              PointFrame("Bip01_R_Hand", 5, 4, kFistOut - kForearmOut, 0, 0),
              PointFrame("Bip01_L_Forearm", 6, 1, -kForearmOut, fist_height, 0),
              PointFrame("Bip01_L_Hand", 7, 6, kForearmOut - kFistOut, 0, 0)}));
}

std::string AvatarMesh(const std::string& label, const std::string& face_frame, const std::string& face_picture,
                       uint32_t colour) {
  const Box head = {{-0.15f, 0, -0.15f}, {0.15f, kHeadHeight, 0.15f}};
  const Box face = {{-0.11f, 0.025f, -0.165f}, {0.11f, 0.25f, -0.15f}};
  return modelwriter::WriteVmh(
      Figure(label, {Paint("head", colour), Paint("face", 0xFFFFFFFFu, face_picture)},
             {PointFrame("avatar", 1, 0, 0, 0, 0), PointFrame("avatar_Bip01", 2, 1, 0, 0, 0),
              PointFrame("avatar_Bip01_HeadNub", 3, 2, 0, kHeadHeight, 0), Mesh(label, 4, 2, head, colour, 0),
              Mesh(face_frame, 5, 2, face, 0xFFFFFFFFu, 1)}));
}

// A part hung by `anchor`, with one box about it.
std::string PartMesh(const std::string& label, const std::string& anchor, const Box& box, uint32_t colour) {
  return modelwriter::WriteVmh(Figure(
      label, {Paint("part", colour)},
      {PointFrame("part", 1, 0, 0, 0, 0), PointFrame(anchor, 2, 1, 0, 0, 0), Mesh(label, 3, 2, box, colour, 0)}));
}

// The helmet sits on the top of the head; the goggles' band lies across the face.
const Box kHelmet = {{-0.175f, -0.0875f, -0.175f}, {0.175f, 0.0875f, 0.175f}};
const Box kBand = {{-0.11f, -0.15f, -0.18f}, {0.11f, -0.1f, -0.166f}};

// A tint at half its brightness. The back item is painted so: on the robot's back it
// must stand apart from the body and fists behind it, whose tints are at full brightness
// and may share its hue.
uint32_t DeepShade(uint32_t colour) {
  uint32_t shade = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) shade |= ((colour >> shift & 0xFFu) / 2) << shift;
  return shade;
}

// The back item hangs from the body's head down its back and shows at its sides.
std::string BagMesh(const std::string& label, uint32_t colour) {
  const Box bag = {{-0.3f, -0.225f, 0.1625f}, {0.3f, -0.025f, 0.2625f}};
  return modelwriter::WriteVmh(
      Figure(label, {Paint("bag", colour)},
             {PointFrame("bag", 1, 0, 0, 0, 0), PointFrame("Head", 2, 1, 0, 0, 0),
              PointFrame("item_back_Bone01", 3, 1, 0, 0, 0), Mesh(label, 4, 3, bag, colour, 0)}));
}

// The fists (or a grey left fist and the weapon) lie below the hand's "Head", at the
// sides of the body.
std::string HandMesh(const std::string& label, uint32_t colour, bool weapon) {
  const uint32_t fist = weapon ? 0xFFB4B4B4u : colour;
  const float low = -kFistBelowHead - 0.05f, high = -kFistBelowHead + 0.05f;
  const Box left = {{-kFistOut - 0.05f, low, -0.06f}, {-kFistOut + 0.05f, high, 0.06f}};
  const Box right = {{kFistOut - 0.05f, low, -0.06f}, {kFistOut + 0.05f, high, 0.06f}};
  const Box gun = {{kFistOut - 0.05f, low - 0.02f, -0.3f}, {kFistOut + 0.09f, high + 0.02f, 0.06f}};
  return modelwriter::WriteVmh(
      Figure(label, {Paint("hand", colour)},
             {PointFrame("hand", 1, 0, 0, 0, 0), PointFrame("Head", 2, 1, 0, 0, 0),
              Mesh(label, 3, 2, weapon ? gun : right, colour, 0), Mesh("hand_L", 4, 2, left, fist, 0)}));
}

// The transformation bodies wear an opaque white skin: their fade blends by the
// picture's alpha.
const char kChangeSkin[] = "change_skin.png";

std::string ChangeMesh(const std::string& label, uint32_t colour) {
  const Box body = {{-0.25f, 0, -0.2f}, {0.25f, 0.6f, 0.2f}};
  return modelwriter::WriteVmh(
      Figure(label, {Paint("body", colour, kChangeSkin)}, {Root("change", body), Mesh(label, 2, 1, body, colour, 0)}));
}

// The body's boost poses: the boost start crouches and springs up, the rise (looped
// while the robot climbs) leans it forward and sways, so a boosting robot shows its
// thrust where every other motion holds still.
vyrwriters::AnimTrack BoostTrack(const std::string& frame, int motion) {
  vyrwriters::AnimTrack track;
  track.frame_id = 1;
  track.name = frame;
  const float times[3] = {0.0f, 2400.0f, 4800.0f};
  for (int k = 0; k < 3; ++k) {
    if (motion == kBoostStartMotion) {
      const float squash[3] = {1.0f, 0.8f, 1.1f}, spread[3] = {1.0f, 1.1f, 0.95f};
      track.positions.push_back({times[k], 0, k == 1 ? -0.04f : 0.0f, 0});
      track.rotations.push_back({times[k], 0, 0, 0, 1});
      track.scales.push_back({times[k], spread[k], squash[k], spread[k]});
    } else {
      // Leaning forward while rocking from side to side: the lean turns about x, the
      // rock about z.
      const float lean = 0.3f, rock = k == 1 ? 0.2f : -0.2f;
      const float sx = std::sin(lean / 2), cx = std::cos(lean / 2), sz = std::sin(rock / 2), cz = std::cos(rock / 2);
      track.positions.push_back({times[k], 0, 0, 0});
      track.rotations.push_back({times[k], sx * cz, -sx * sz, cx * sz, cx * cz});
      track.scales.push_back({times[k], 1, 1, 1});
    }
  }
  return track;
}

vyrwriters::Animation MotionAnimation(const std::string& name, const std::string& frame, bool boost_poses) {
  vyrwriters::Animation animation;
  animation.name = name;
  for (int m = 0; m < kMotionCount; ++m) {
    const bool boost = boost_poses && (m == kBoostStartMotion || m == kBoostRiseMotion);
    animation.units.push_back(
        {"motion" + std::to_string(m), 0.0f, 4800.0f, {boost ? BoostTrack(frame, m) : fxwriters::HoldingTrack(frame)}});
  }
  return animation;
}

// kMotionCount one-second motions that hold `frame` (a root at the origin) in place.
std::string Motions(const std::string& name, const std::string& frame) {
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(MotionAnimation(name, frame, false));
  return std::string(bytes.begin(), bytes.end());
}

// A face picture: the row's colour, the avatar's tint along the bottom, and eyes that
// are open except in the "eyemotion" row.
std::string FacePicture(int avatar, int row) {
  imagegen::Pixels face(kFaceSize, kFaceSize, Tint(row, 3));
  for (uint32_t x = 0; x < kFaceSize; ++x)
    for (uint32_t y = kFaceSize - 3; y < kFaceSize; ++y) face.Set(x, y, Tint(avatar, 0));
  const uint32_t eye_rows = row == FACE_EYEMOTION ? 1 : 3;
  for (uint32_t eye : {3u, 10u})
    for (uint32_t x = eye; x < eye + 3; ++x)
      for (uint32_t y = 5; y < 5 + eye_rows; ++y) face.Set(x, y, 0xFF101010u);
  imagegen::JpegOptions options;
  return imagegen::WriteJpeg(face, options);
}

std::string BareName(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// Members of one folder by name; a name met twice (shared face pictures and helmets)
// is written once.
using Members = std::map<std::string, std::string>;

// A game path (".\\Meshs\\Character\\helmet.zga") as the path below the game folder
// ("Meshs/Character/helmet.zga").
std::string GamePath(std::string name) {
  if (name.rfind(".\\", 0) == 0) name.erase(0, 2);
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

// The archive `archive` (a game path) holding `members` in the folder whose names from
// the top are `directory`.
void WriteArchive(const std::filesystem::path& folder, const char* archive, const std::vector<std::string>& directory,
                  const Members& members) {
  std::vector<ZgaNode> files;
  for (const auto& [name, data] : members) files.push_back(ZgaFile(name, data));
  ZgaNode tree = ZgaDirectory(directory.back(), std::move(files));
  for (auto outer = directory.rbegin() + 1; outer != directory.rend(); ++outer) tree = ZgaDirectory(*outer, {tree});
  fxwriters::WriteDataArchive(folder.string(), GamePath(archive), {tree});
}

// A figure archive: its models and the white picture they are painted over.
void WriteFigureArchive(const std::filesystem::path& folder, const char* archive,
                        const std::vector<std::string>& directory, Members members) {
  members.emplace(kPlainSkin, imagegen::WritePng(imagegen::Pixels(8, 8, 0xFFFFFFFFu)));
  WriteArchive(folder, archive, directory, members);
}

const std::vector<std::string> kCharacterFolder = {"Meshs", "Character"};
const std::vector<std::string> kAnimationFolder = {"Animations"};
const std::vector<std::string> kCubeFolder = {"Meshs", "Cube"};

void WriteMotionSet(const std::filesystem::path& folder, const MotionFile& motion, const std::string& frame) {
  WriteArchive(folder, motion.archive, kAnimationFolder,
               {{BareName(motion.file), Motions(BareName(motion.file), frame)}});
}

void WriteBodyMotionSet(const std::filesystem::path& folder, const MotionFile& motion) {
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(BodyMotionAnimation(BareName(motion.file)));
  WriteArchive(folder, motion.archive, kAnimationFolder,
               {{BareName(motion.file), std::string(bytes.begin(), bytes.end())}});
}

// The result screen's level-up texts: ".\Effects\lvup.zga" with the three flat meshes
// (each in a colour of its own) and ".\Animations\lvup_motions.zga" with their motions.
void WriteLevelUpArchives(const std::filesystem::path& folder) {
  const char* const names[3] = {"level_txt", "up_txt", "lvplan"};
  const uint32_t colours[3] = {0xFFFFD200u, 0xFFFF8C00u, 0xC0FFFFFFu};
  Members meshes, motions;
  for (int i = 0; i < 3; ++i) {
    const std::string name = names[i];
    meshes[name + ".png"] = imagegen::WritePng(imagegen::Pixels(16, 16, colours[i]));
    meshes[name + ".vmh"] = modelwriter::WriteVmh(fxwriters::NamedPlane(name, name + ".png"));
    motions[name + ".van"] = Motions(name, name);
  }
  WriteArchive(folder, ".\\Effects\\lvup.zga", {"Effects"}, meshes);
  WriteArchive(folder, ".\\Animations\\lvup_motions.zga", kAnimationFolder, motions);
}

}  // namespace

std::string FigureMotionFile(const std::string& name, const std::string& frame) { return Motions(name, frame); }

FigurePaint FigurePaintOf(int body, int avatar) {
  // An avatar wears the helmet of its own number; the archive keeps the first model
  // written under a name.
  const std::string helmet = HelmetMeshName(avatar);
  int first = 0;
  while (HelmetMeshName(first) != helmet) ++first;
  return {Tint(body, 0), Tint(avatar, 2), Tint(first, 4), Tint(FACE_PLAIN, 3)};
}

vyrwriters::Animation BodyMotionAnimation(const std::string& name) { return MotionAnimation(name, "Bip01", true); }

void WriteFigureArchives(const std::string& folder_name) {
  const std::filesystem::path folder(folder_name);
  Members bodies, avatars, helmets, bags, goggles, hands, change;
  for (int i = 0; i < HAND_BODY_COUNT; ++i) {
    const std::string body = BodyMeshName(i);
    bodies[body] = BodyMesh(body, Tint(i, 0));
    const std::string hand = HandMeshName(i);
    hands[hand] = HandMesh(hand, Tint(i, 0), false);
  }
  for (int k = 1; k <= WEAPON_COUNT; ++k) hands[WeaponMeshName(k)] = HandMesh(WeaponMeshName(k), Tint(k, 1), true);
  for (int a = 0; a < AVATAR_COUNT; ++a) {
    avatars[AvatarMeshName(a)] =
        AvatarMesh(AvatarMeshName(a), FaceFrameName(a), BareName(FaceTextureName(a, FACE_PLAIN)), Tint(a, 2));
    for (int row = 0; row < FACE_ROW_COUNT; ++row)
      avatars.emplace(BareName(FaceTextureName(a, row)), FacePicture(a, row));
  }
  for (int h = 0; h < AVATAR_HELMET_COUNT + ITEM_HELMET_COUNT; ++h) {
    helmets.emplace(HelmetMeshName(h), PartMesh(HelmetMeshName(h), "avatar_Bone01", kHelmet, Tint(h, 4)));
  }
  for (int b = 0; b < BAG_COUNT; ++b) bags[BagMeshName(b)] = BagMesh(BagMeshName(b), DeepShade(Tint(b, 5)));
  for (int g = 0; g < GOGGLE_COUNT; ++g)
    goggles[GoggleMeshName(g)] = PartMesh(GoggleMeshName(g), "item_Gogul_Bone01", kBand, Tint(g, 6));
  const uint32_t change_colours[CHANGE_KIND_COUNT] = {0xFFE6B43Cu, 0xFF5AAA46u};
  change[kChangeSkin] = imagegen::WritePng(imagegen::Pixels(8, 8, 0xFFFFFFFFu));
  Members change_motions;
  for (int kind = 0; kind < CHANGE_KIND_COUNT; ++kind) {
    const std::string body = BareName(ChangeBodies[kind].mesh), motion = BareName(ChangeBodies[kind].motion);
    change[body] = ChangeMesh(body, change_colours[kind]);
    change_motions[motion] = Motions(motion, "change");
  }

  const std::pair<const char*, const Members*> meshes[] = {
      {BodyArchive, &bodies},    {AvatarArchive, &avatars}, {HelmetArchive, &helmets}, {BagArchive, &bags},
      {GoggleArchive, &goggles}, {HandArchive, &hands},     {ChangeArchive, &change}};
  for (const auto& [archive, members] : meshes) WriteFigureArchive(folder, archive, kCharacterFolder, *members);
  // The archive the model views are made with, at the game folder's root: a view made
  // without a picture opens no archive, so it only has to exist; it holds the avatars'
  // idle models as its name says.
  WriteFigureArchive(folder, ".\\avatar_idle1.zga", kCharacterFolder, avatars);
  WriteArchive(folder, ChangeMotionArchive, kAnimationFolder, change_motions);
  for (int set = 0; set < MOTION_SET_COUNT; ++set) {
    WriteBodyMotionSet(folder, BodyMotionSets[set]);
    WriteMotionSet(folder, HandMotionSets[set], "hand");
    WriteMotionSet(folder, AvatarMotionSets[set], "avatar");
  }
  WriteMotionSet(folder, AvatarMotion, "avatar");

  // The robot the shop and the inventory preview moves by the body motions and shows
  // its hands in their result motion.
  WriteMotionSet(folder, {".\\Animations\\eggro_motions_body.zga", ".\\Animations\\eggro_motions_body.van"}, "Bip01");
  WriteMotionSet(folder, {".\\Animations\\eggro_result_hand.zga", ".\\Animations\\eggro_result_hand.van"}, "hand");
  // The tooltip's turning previews: an avatar in its selection motions, a mechro in
  // its result motions.
  WriteMotionSet(folder, {".\\Animations\\avatar_select_motions.zga", ".\\Animations\\A_select_motions.van"}, "avatar");
  WriteMotionSet(folder, {".\\Animations\\eggro_result_body.zga", ".\\Animations\\eggro_result_body.van"}, "Bip01");
  // The result screen's figure: the avatar's result motions and the level-up texts.
  WriteMotionSet(folder, {".\\Animations\\avatar_result.zga", ".\\Animations\\avatar_result.van"}, "avatar");
  WriteLevelUpArchives(folder);
}

void WriteItemArchives(const std::string& folder_name) {
  const std::filesystem::path folder(folder_name);
  // Members by archive; every item model is tinted by its model number and family.
  std::map<std::string, Members> archives;
  // The worn parts' shapes centred on the model's origin, which the shop's and the
  // inventory's views put at their middle, and narrow enough for their cells at the
  // cells' scales; the weapon alone, without the other fist. The helmet is the worn one.
  const Box weapon = {{-0.07f, -0.07f, -0.18f}, {0.07f, 0.07f, 0.18f}};
  const Box band = {{-0.11f, -0.025f, -0.007f}, {0.11f, 0.025f, 0.007f}};
  const Box bag = {{-0.15f, -0.1f, -0.05f}, {0.15f, 0.1f, 0.05f}};
  // The presents and font, use and box models are sized for their own scales.
  const Box cube = {{-0.5f, 0, -0.5f}, {0.5f, 1.0f, 0.5f}};
  for (int code = ITEM_PUNCH * 1000 + 1; code <= ITEM_BOX * 1000 + 1; ++code) {
    const std::string path = ItemMeshPath(code);
    if (path.empty()) continue;
    const std::string name = BareName(path);
    Members& members = archives[ItemMeshArchive(code)];
    if (members.count(name) != 0) continue;
    const int model = ItemModelNumber(code);
    const uint32_t colour = Tint(model < 0 ? ItemCategoryOf(code) : model, ItemCategoryOf(code));
    switch (ItemCategoryOf(code)) {
      case ITEM_PUNCH:
        members[name] = PartMesh(name, "Head", weapon, colour);
        break;
      case ITEM_HELMET:
        members[name] = PartMesh(name, "avatar_Bone01", kHelmet, colour);
        break;
      case ITEM_GOGGLES:
        members[name] = PartMesh(name, "item_Gogul_Bone01", band, colour);
        break;
      case ITEM_BAG:
        members[name] = PartMesh(name, "item_back_Bone01", bag, colour);
        break;
      default:
        members[name] = PartMesh(name, "part", cube, colour);
        break;
    }
  }
  Members events;
  for (int e = 0; e < EVENT_PRESENT_COUNT; ++e) {
    const std::string name = BareName(EventPresentMeshPath(e));
    events[name] = PartMesh(name, "part", cube, Tint(e, 20));
  }
  archives[EventPresentArchive] = events;
  for (const auto& [archive, members] : archives)
    WriteFigureArchive(folder, archive.c_str(), archive == PresentArchive ? kCubeFolder : kCharacterFolder, members);
}
