#include "gamearenas.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "arenafx.h"
#include "fxwriters.h"
#include "gameitems.h"
#include "gamemodels.h"

namespace arenas {

namespace {

constexpr float kHalf = 66.0f;
constexpr float kWallHeight = 3.0f;
constexpr uint32_t kVertexSize = 36;  // position, normal, colour, texture coordinates
constexpr uint32_t kRootId = 1;

struct ThemePaint {
  const char* theme;
  uint32_t floor, wall, object;
};
const ThemePaint kPaints[] = {
    {"spc", 0xFF303C5Au, 0xFF7080C0u, 0xFFC0C8F0u},   {"treasure", 0xFF806030u, 0xFFC09040u, 0xFFF0D060u},
    {"ghost", 0xFF403050u, 0xFF806090u, 0xFFC0A0D0u}, {"ice", 0xFF90B0C8u, 0xFFD0E8F8u, 0xFF60A0D0u},
    {"toy", 0xFF40703Cu, 0xFFD05050u, 0xFFF0C030u},
};

const ThemePaint& PaintOf(const std::string& theme) {
  for (const ThemePaint& paint : kPaints)
    if (theme == paint.theme) return paint;
  throw std::invalid_argument("no such theme: " + theme);
}

std::string Numbered(const char* format, int n) {
  char text[64];
  snprintf(text, sizeof text, format, n);
  return text;
}

modelwriter::Frame Root(const std::string& name, const float lo[3], const float hi[3]) {
  modelwriter::Frame root;
  root.name = name;
  root.id = kRootId;
  root.type = 1;
  SetBounds(root, lo, hi);
  return root;
}

// A drawn collision box under the root.
modelwriter::Frame Block(const std::string& name, uint32_t id, const float lo[3], const float hi[3], uint32_t colour) {
  modelwriter::Frame frame;
  frame.name = name;
  frame.id = id;
  frame.parent_id = kRootId;
  frame.vertices = BoxFaces(lo, hi, colour, kVertexSize);
  SetBounds(frame, lo, hi);
  return frame;
}

// A named point under the root: a helper, never a collision frame.
modelwriter::Frame Point(const std::string& name, uint32_t id, const float at[3]) {
  modelwriter::Frame frame;
  frame.name = name;
  frame.id = id;
  frame.parent_id = kRootId;
  frame.type = 1;
  frame.local = modelwriter::Translation(at[0], at[1], at[2]);
  for (int i = 0; i < 3; ++i) frame.rest_position[i] = at[i];
  const float lo[3] = {-0.5f, -0.5f, -0.5f}, hi[3] = {0.5f, 0.5f, 0.5f};
  SetBounds(frame, lo, hi);
  return frame;
}

modelwriter::Model ColouredModel(const std::string& name) {
  modelwriter::Model model;
  model.name = name;
  model.flags = 1;  // 36-byte vertices with a diffuse colour
  model.resources = {modelwriter::Resource{name + "_Paint", 0, {}, {}}};
  return model;
}

void CharacterSpawn(int n, float out[3]) {
  const float angle = 6.2831853f * static_cast<float>(n) / 16.0f;
  out[0] = 52.0f * std::cos(angle), out[1] = 0.0f, out[2] = 52.0f * std::sin(angle);
}

void EventObjectPoint(int n, float out[3]) {
  const float angle = 6.2831853f * static_cast<float>(n) / 12.0f;
  out[0] = 30.0f * std::cos(angle), out[1] = kHundredTonHang, out[2] = 30.0f * std::sin(angle);
}

// Consecutive statements of one list key fill consecutive entries.
template <typename Value>
std::string List(const char* key, int count, Value value) {
  std::string out;
  for (int k = 0; k < count; ++k) out += std::string(key) + "(" + value(k) + ");";
  return out;
}

std::string Section(const std::string& body) { return "{" + body + "}\r\n"; }

StageScriptEntry Script(const char* member, const char* theme, bool push, bool motion, int statics,
                        std::vector<int> cubes) {
  return StageScriptEntry{member, theme, push, motion, statics, std::move(cubes)};
}

}  // namespace

const std::vector<std::string>& Themes() {
  static const std::vector<std::string> themes = {"spc", "treasure", "ghost", "ice", "toy"};
  return themes;
}

// Cubes per kind 0..10: plain levels 1 to 3, ppl, the unused kind 4 (never built), bomb2,
// scale, shrink, ice, tran, push. Push stages play with push cubes and the plain ones.
const std::vector<StageScriptEntry>& StageScripts() {
  static const std::vector<StageScriptEntry> scripts = {
      Script("M_spc01.vst", "spc", false, true, 3, {30, 20, 10, 6, 4, 8, 4, 4, 4, 4, 0}),
      Script("M_spc02.vst", "spc", false, false, 2, {40, 20, 10, 0, 0, 10, 0, 0, 0, 0, 0}),
      Script("M_treasure01.vst", "treasure", false, true, 4, {30, 30, 20, 4, 0, 6, 6, 6, 0, 0, 0}),
      Script("M_treasure02.vst", "treasure", false, false, 3, {20, 20, 20, 10, 0, 0, 0, 0, 6, 6, 0}),
      Script("M_ghost01.vst", "ghost", false, true, 2, {40, 30, 0, 6, 0, 10, 0, 6, 0, 6, 0}),
      Script("M_ghost02.vst", "ghost", false, true, 3, {30, 30, 30, 0, 0, 0, 6, 0, 6, 0, 0}),
      Script("M_ghost03.vst", "ghost", false, false, 4, {40, 20, 20, 6, 0, 6, 6, 6, 6, 6, 0}),
      Script("M_ice02.vst", "ice", false, true, 3, {30, 20, 20, 0, 0, 0, 0, 0, 20, 0, 0}),
      Script("M_ice03.vst", "ice", false, false, 2, {40, 30, 10, 6, 0, 6, 0, 0, 10, 0, 0}),
      Script("M_ice04.vst", "ice", false, true, 4, {20, 20, 20, 6, 0, 6, 6, 6, 6, 6, 0}),
      Script("M_toy01.vst", "toy", false, true, 3, {30, 30, 10, 10, 0, 8, 8, 8, 0, 8, 0}),
      Script("M_toy02.vst", "toy", false, false, 4, {40, 40, 20, 0, 0, 10, 0, 0, 0, 0, 0}),
      Script("Push_spc01.vst", "spc", true, true, 2, {20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 40}),
      Script("Push_treasure01.vst", "treasure", true, true, 3, {20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 40}),
      Script("Push_ghost01.vst", "ghost", true, false, 2, {20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 40}),
  };
  return scripts;
}

std::string CubeMeshName(int kind) { return Numbered(".\\Meshs\\Cube\\cube%02d.vmh", kind); }
std::string CubeMotionName(int kind) { return Numbered(".\\Meshs\\Cube\\cube%02d.van", kind); }
std::string CubePointName(int kind) { return Numbered("Cube_%02d", kind); }

// Kind k fills rows 12 + 4k .. 15 + 4k, every other column from 23 to 41.
void CubeSpawnPosition(int kind, int n, float out[3]) {
  const int column = 23 + (n % 10) * 2;
  const int row = 12 + kind * 4 + n / 10;
  out[0] = -kHalf + 2.0f * static_cast<float>(column) + 1.0f;
  out[1] = 1.0f;
  out[2] = -kHalf + 2.0f * static_cast<float>(row) + 1.0f;
}

std::string MapArchivePath(const std::string& theme) { return ".\\Maps\\MAP_" + theme + ".zga"; }
std::string MapMeshName(const std::string& theme) { return ".\\Maps\\MAP_" + theme + ".vmh"; }
std::string MapMotionName(const std::string& theme) { return ".\\Maps\\MAP_" + theme + ".van"; }

void StaticPointPosition(int n, float out[3]) {
  const float corner[4][2] = {{-40, -40}, {40, -40}, {-40, 40}, {40, 40}};
  const int i = (n - 1) % 4;
  out[0] = corner[i][0], out[1] = 0.0f, out[2] = corner[i][1];
}

std::string StageScriptText(const StageScriptEntry& entry) {
  const std::string archive = MapArchivePath(entry.theme);
  const std::string motion = entry.map_motion ? MapMotionName(entry.theme) : "0";
  std::string text = Section("Name(Map);Type(1);BaseDir(.\\Maps\\);MeshZGA(" + archive + ");AnimZGA(" + archive +
                             ");MeshName(" + MapMeshName(entry.theme) + ");AnimName(" + motion + ");");
  const int statics = entry.static_objects;
  auto same = [](const std::string& value) { return [value](int) { return value; }; };
  text += Section("Name(Object);Type(0);MaxNum(" + std::to_string(statics) + ");BaseDir(.\\Maps\\);" +
                  List("MeshZGA", statics, same(archive)) + List("AnimZGA", statics, same(archive)) +
                  List("MeshName", statics,
                       [&](int k) { return Numbered((".\\Maps\\SO_" + entry.theme + "%02d.vmh").c_str(), k + 1); }) +
                  List("AnimName", statics, same("0")) +
                  List("PntName", statics, [](int k) { return Numbered("SOpt%02d", k + 1); }));
  text += Section("Name(Item);");
  const std::string cubes = ".\\Meshs\\Cube\\cube_motion.zga";
  text += Section("Name(Cube);Type(" + std::to_string(kCubeKinds) + ");" +
                  List("MaxNum", kCubeKinds, [&](int k) { return std::to_string(entry.cube_counts.at(k)); }) +
                  "BaseDir(.\\Meshs\\Cube\\);" + List("MeshZGA", kCubeKinds, same(cubes)) +
                  List("AnimZGA", kCubeKinds, same(cubes)) + List("MeshName", kCubeKinds, CubeMeshName) +
                  List("AnimName", kCubeKinds, CubeMotionName) + List("PntName", kCubeKinds, CubePointName));
  text += Section("Name(Event);");
  text += Section(std::string("Name(") + (entry.push ? "Push" : "Normal") + ");");
  return text;
}

modelwriter::Model MapModel(const std::string& theme) {
  const ThemePaint& paint = PaintOf(theme);
  modelwriter::Model model = ColouredModel("MAP_" + theme);
  const float all_lo[3] = {-kHalf, 0, -kHalf}, all_hi[3] = {kHalf, kWallHeight, kHalf};
  model.frames.push_back(Root("MAP_" + theme + "_Root", all_lo, all_hi));
  uint32_t id = kRootId + 1;
  // Four walls along the edges of the grid.
  const float walls[4][6] = {{-kHalf - 1, 0, -kHalf - 1, kHalf + 1, kWallHeight, -kHalf},
                             {-kHalf - 1, 0, kHalf, kHalf + 1, kWallHeight, kHalf + 1},
                             {-kHalf - 1, 0, -kHalf, -kHalf, kWallHeight, kHalf},
                             {kHalf, 0, -kHalf, kHalf + 1, kWallHeight, kHalf}};
  for (int i = 0; i < 4; ++i)
    model.frames.push_back(Block(Numbered("Wall%02d", i + 1), id++, walls[i], walls[i] + 3, paint.wall));
  float at[3];
  for (int n = 0; n < 16; ++n) {
    CharacterSpawn(n, at);
    model.frames.push_back(Point(Numbered("ch%02d", n + 1), id++, at));
  }
  for (int n = 1; n <= kStaticPoints; ++n) {
    StaticPointPosition(n, at);
    model.frames.push_back(Point(Numbered("SOpt%02d", n), id++, at));
  }
  for (int n = 0; n < 12; ++n) {
    EventObjectPoint(n, at);
    model.frames.push_back(Point(Numbered("EventObject_100t_p%02d", n + 1), id++, at));
  }
  for (int kind = 0; kind < kCubeKinds; ++kind)
    for (int n = 0; n < kCubeSpawnsPerKind; ++n) {
      CubeSpawnPosition(kind, n, at);
      model.frames.push_back(Point(CubePointName(kind) + Numbered("%03d", n + 1), id++, at));
    }
  return model;
}

// A shade of `colour` darker by `percent`, its alpha kept.
uint32_t Darker(uint32_t colour, int percent) {
  uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t channel = (colour >> shift) & 0xFFu;
    out |= (channel * static_cast<uint32_t>(100 - percent) / 100) << shift;
  }
  return out;
}

// The floor's top as a checkerboard of tiles as wide as two cube cells, every other one
// in a darker shade: on a floor of one colour a walking robot, followed by the camera,
// seems not to move at all. Every tile lies in the plate's top plane, the height the
// characters stand on, so what lies just above the ground (the shadow, the dust, the
// hammer's markers) shows on both shades alike.
std::string FloorTiles(uint32_t floor) {
  const uint32_t shade = Darker(floor, 25);
  std::string vertices;
  const int tiles = static_cast<int>(2 * kHalf / kFloorSquare);
  for (int row = 0; row < tiles; ++row)
    for (int column = 0; column < tiles; ++column) {
      const float lo[3] = {-kHalf + kFloorSquare * column, 0, -kHalf + kFloorSquare * row};
      const float hi[3] = {lo[0] + kFloorSquare, 0, lo[2] + kFloorSquare};
      vertices += TopFace(lo, hi, (row + column) % 2 == 0 ? shade : floor, kVertexSize);
    }
  return vertices;
}

// One floor slab at the top of which characters stand; its root carries the height.
modelwriter::Model GroundModel(const std::string& theme) {
  modelwriter::Model model = ColouredModel("MAP1_ground");
  const float lo[3] = {-kHalf, -1, -kHalf}, hi[3] = {kHalf, 0, kHalf};
  modelwriter::Frame root = Root("MAP1_ground_Root", lo, hi);
  root.height = 0.0f;
  modelwriter::Frame plate = Block("Ground_Plate", kRootId + 1, lo, hi, PaintOf(theme).floor);
  plate.vertices = BoxFaces(lo, hi, PaintOf(theme).floor, kVertexSize, false) + FloorTiles(PaintOf(theme).floor);
  model.frames = {root, plate};
  return model;
}

// A block of 4 by 4 units standing on its position, its top as its height value.
modelwriter::Model StaticObjectModel(const std::string& theme, int n) {
  const std::string name = Numbered(("SO_" + theme + "%02d").c_str(), n);
  modelwriter::Model model = ColouredModel(name);
  const float lo[3] = {-2, 0, -2}, hi[3] = {2, kStaticObjectHeight, 2};
  modelwriter::Frame body = Block(name + "_Body", kRootId + 1, lo, hi, PaintOf(theme).object);
  body.height = kStaticObjectHeight;
  model.frames = {Root(name + "_Root", lo, hi), body};
  return model;
}

std::vector<ZgaNode> StageScriptMembers() {
  std::vector<ZgaNode> members;
  for (const StageScriptEntry& entry : StageScripts()) members.push_back(ZgaFile(entry.member, StageScriptText(entry)));
  return members;
}

void WriteMapArchives(const std::string& folder) {
  for (const std::string& theme : Themes()) {
    const std::string map = "MAP_" + theme;
    std::vector<ZgaNode> files = {ZgaFile(map + ".vmh", modelwriter::WriteVmh(MapModel(theme))),
                                  ZgaFile(map + ".van", fxwriters::HoldingAnimation(map, "idle", map + "_Root")),
                                  ZgaFile("MAP1_ground.vmh", modelwriter::WriteVmh(GroundModel(theme)))};
    for (int n = 1; n <= kStaticPoints; ++n)
      files.push_back(ZgaFile(Numbered(("SO_" + theme + "%02d.vmh").c_str(), n),
                              modelwriter::WriteVmh(StaticObjectModel(theme, n))));
    fxwriters::WriteDataArchive(folder, "Maps/" + map + ".zga", {ZgaDirectory("Maps", std::move(files))});
  }
}

}  // namespace arenas
