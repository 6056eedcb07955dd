// The cube and arena effects' archives.
#include "arenafx.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "fxwriters.h"
#include "imagegen.h"
#include "vyrwriters.h"
#include "zgawriter.h"

namespace fxwriters {

namespace {

struct BeamPaint {
  const char* mesh;
  uint32_t colour;
};
const BeamPaint kBeams[] = {
    {"CubeExplosion", 0xFFFF3020u}, {"CubeScaleFx", 0xFF20FF30u},  {"CubeScaleS", 0xFF2040FFu},
    {"CubeIce", 0xFF20FFFFu},       {"Cubechange01", 0xFFFF20FFu},
};

std::vector<ZgaNode> PaintedMembers(const std::vector<PaintedMesh>& meshes) {
  std::vector<ZgaNode> files;
  for (const PaintedMesh& painted : meshes) {
    const std::string picture = painted.mesh + ".png";
    files.push_back(ZgaFile(painted.mesh + ".vmh", modelwriter::WriteVmh(PaintedPlane(painted.mesh, picture))));
    files.push_back(ZgaFile(picture, imagegen::WritePng(imagegen::Pixels(8, 8, painted.colour))));
  }
  return files;
}

std::string EffectsArchive(std::vector<ZgaNode> files) {
  return DataArchive({ZgaDirectory("Effects", std::move(files))});
}

}  // namespace

std::string PaintedArchive(const std::vector<PaintedMesh>& meshes, const std::vector<PaintedAnimation>& animations) {
  std::vector<ZgaNode> files = PaintedMembers(meshes);
  for (const PaintedAnimation& animation : animations) {
    VxtScript script;
    script.fps = animation.fps;
    for (size_t i = 0; i < animation.colours.size(); ++i) {
      const std::string name = animation.name + std::to_string(i) + ".png";
      script.frames.push_back(name);
      files.push_back(ZgaFile(name, imagegen::WritePng(imagegen::Pixels(8, 8, animation.colours[i]))));
    }
    files.push_back(ZgaFile(animation.name + ".vxt", WriteVxt(script)));
  }
  return EffectsArchive(std::move(files));
}

modelwriter::Model PaintedPlane(const std::string& name, const std::string& picture) {
  modelwriter::Model model = UnitPlane();
  model.name = name;
  model.resources[0].name = name + "_Paint";
  model.resources[0].stages[0].file = picture;
  model.frames[0].name = name;
  return model;
}

std::string CubeExploArchive() {
  return EffectsArchive(PaintedMembers({{"cube_light", kCubeLightColour}, {"cube_cloud", kCubeCloudColour}}));
}

uint32_t CubeBeamColour(const std::string& mesh) {
  for (const BeamPaint& beam : kBeams)
    if (mesh == beam.mesh) return beam.colour;
  throw std::invalid_argument("no beam mesh " + mesh);
}

std::string ExplosionMArchive() {
  std::vector<PaintedMesh> meshes;
  for (const BeamPaint& beam : kBeams) meshes.push_back({beam.mesh, beam.colour});
  return EffectsArchive(PaintedMembers(meshes));
}

std::string ExploReadyArchive() {
  return PaintedArchive({{"cube_eff", 0xFFFFA020u}},
                        {{"cubeexploready", {0xFFFF8000u, 0xFFFFA020u, 0xFFFFC040u, 0xFFFFE060u}, 25.0f}});
}

std::string FxArchive() {
  return EffectsArchive({ZgaFile("black.png", imagegen::WritePng(imagegen::Pixels(8, 8, 0xFF000000u)))});
}

imagegen::Pixels PuffPicture(uint32_t colour, float reach) {
  imagegen::Pixels puff(kPuffSide, kPuffSide, 0x00000000u);
  const float centre = static_cast<float>(kPuffSide) / 2.0f - 0.5f;
  const float radius = reach * static_cast<float>(kPuffSide) / 2.0f;
  const uint32_t peak = colour >> 24;
  for (uint32_t y = 0; y < kPuffSide; ++y)
    for (uint32_t x = 0; x < kPuffSide; ++x) {
      const float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre) / radius;
      if (d >= 1.0f) continue;
      // Densest in the middle, thinning smoothly to nothing at the rim.
      const float density = (1.0f - d * d) * (1.0f - d * d);
      const auto alpha = static_cast<uint32_t>(static_cast<float>(peak) * density);
      if (alpha > 0) puff.Set(x, y, alpha << 24 | (colour & 0x00FFFFFFu));
    }
  return puff;
}

// The blob lies on the ground under its character, facing up, dark in its middle and
// thinning to nothing at its rim: standing upright it would be a dark square through the
// robot, hiding from the front whatever it wears on its back.
std::string ShadowArchive() {
  modelwriter::Model blob = UnitQuad();
  blob.name = "shadow";
  blob.frames[0].name = "shadow";
  blob.resources[0].name = "shadow_Paint";
  blob.resources[0].stages[0].file = "shadow.png";
  return EffectsArchive({ZgaFile("shadow.vmh", modelwriter::WriteVmh(blob)),
                         ZgaFile("shadow.png", imagegen::WritePng(PuffPicture(kShadowColour, 1.0f)))});
}

// The dust a walking robot raises: puffs that spread and thin out frame by frame.
std::string RunTrailArchive() {
  const std::string mesh = "CH1_run01_smoke01";
  std::vector<ZgaNode> files = {ZgaFile(mesh + ".vmh", modelwriter::WriteVmh(PaintedPlane(mesh, mesh + ".png"))),
                                ZgaFile(mesh + ".png", imagegen::WritePng(PuffPicture(0x90C0B090u, 0.5f)))};
  const uint32_t colours[4] = {0xA0E0D0B0u, 0x80D0C0A0u, 0x60C0B090u, 0x40B0A080u};
  VxtScript script;
  script.fps = 8.0f;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "runsmoke" + std::to_string(i) + ".png";
    script.frames.push_back(name);
    files.push_back(ZgaFile(name, imagegen::WritePng(PuffPicture(colours[i], 0.4f + 0.1f * static_cast<float>(i)))));
  }
  files.push_back(ZgaFile("runsmoke.vxt", WriteVxt(script)));
  return EffectsArchive(std::move(files));
}

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = kPi / 180.0f;
constexpr uint32_t kDomeVertexSize = 32;  // position, normal, texture coordinates
constexpr int kDomeSegments = 36;         // around, 10 degrees each
constexpr float kDomeRingStep = 10.0f;    // degrees of elevation a ring spans at most
constexpr uint32_t kSkyPictureWidth = 4, kSkyPictureHeight = 256;
constexpr uint32_t kCloudPictureWidth = 1024, kCloudPictureHeight = 96;
constexpr int kCloudsPerSky = 9;
constexpr int kPuffsPerCloud = 5;

struct SkyPaint {
  const char* stem;
  uint32_t zenith, horizon, cloud;
};
// Horizons and cloud tints apart by more than 24 in some channel, so a read pixel names
// the sky it came from.
const SkyPaint kSkyPaints[] = {
    {"M_spc01", 0xFF101848u, 0xFF5068B0u, 0xFFD0C0FFu},    {"M_ghost01", 0xFF281840u, 0xFF806098u, 0xFFB8A0C8u},
    {"M_treasure", 0xFF2060B0u, 0xFFF0C890u, 0xFFFFE8B0u}, {"M_ice01", 0xFF4080C0u, 0xFFD0E8F8u, 0xFFD8F8FFu},
    {"M_toy", 0xFF1870E0u, 0xFF80D0FFu, 0xFFFFD0E8u},      {"tutorial", 0xFF3A7BD5u, 0xFFA8D8F0u, 0xFFFFFFFFu},
    {"map1", 0xFF2050A0u, 0xFF80B0E0u, 0xFFC0E0E0u},
};

const SkyPaint& SkyPaintOf(const std::string& stem) {
  const SkyPaint* found = std::find_if(std::begin(kSkyPaints), std::end(kSkyPaints),
                                       [&stem](const SkyPaint& paint) { return stem == paint.stem; });
  if (found == std::end(kSkyPaints)) throw std::invalid_argument("no sky " + stem);
  return *found;
}

float Clamp01(float t) { return std::min(std::max(t, 0.0f), 1.0f); }

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFFu; }

// `a` toward `b` by `t` (0 to 1), every channel.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16, 24}) {
    const float value = static_cast<float>(Channel(a, shift)) * (1.0f - t) + static_cast<float>(Channel(b, shift)) * t;
    out |= static_cast<uint32_t>(std::lround(value)) << shift;
  }
  return out;
}

uint32_t WithAlpha(uint32_t colour, float alpha) {
  return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(std::lround(Clamp01(alpha) * 255.0f)) << 24;
}

// The sky darkens to a haze below the horizon and deepens to its zenith colour above.
uint32_t SkyGradient(const SkyPaint& paint, float elevation) {
  if (elevation < 0.0f) return Mix(paint.horizon, paint.horizon & 0xFF000000u, 0.4f * Clamp01(-elevation / 30.0f));
  return Mix(paint.horizon, paint.zenith, std::pow(Clamp01(elevation / 75.0f), 0.6f));
}

// A small generator of its own, so every build paints the same clouds.
struct CloudDice {
  uint32_t state;
  float Next(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
  }
};

struct Puff {
  float yaw, elevation, yaw_radius, elevation_radius;
};

// Each cloud is a row of puffs along the horizon, the middle ones the tallest.
const std::vector<Puff>& CloudPuffs(const std::string& stem) {
  static std::map<std::string, std::vector<Puff>> puffs_by_stem;
  std::vector<Puff>& puffs = puffs_by_stem[stem];
  if (!puffs.empty()) return puffs;
  CloudDice dice{static_cast<uint32_t>(&SkyPaintOf(stem) - kSkyPaints) * 7919u + 17u};
  for (int c = 0; c < kCloudsPerSky; ++c) {
    const float yaw = (static_cast<float>(c) + dice.Next(0.1f, 0.6f)) * 360.0f / kCloudsPerSky;
    // Low over the horizon, where the match's camera, looking down on the arena, sees.
    const float elevation = dice.Next(7.0f, 16.0f), width = dice.Next(18.0f, 30.0f);
    for (int p = 0; p < kPuffsPerCloud; ++p) {
      const float along = (static_cast<float>(p) / (kPuffsPerCloud - 1) - 0.5f) * width;
      const float height = dice.Next(3.0f, 5.0f) * (1.0f - std::fabs(along) / width);
      puffs.push_back({yaw + along, elevation + height * 0.5f, dice.Next(5.0f, 8.0f), height + 2.0f});
    }
  }
  return puffs;
}

// How much of a cloud covers a direction (0 to 1), and how high in it the direction lies.
float CloudCover(const std::string& stem, float yaw, float elevation, float* height_in_cloud) {
  float cover = 0.0f;
  *height_in_cloud = 1.0f;
  for (const Puff& puff : CloudPuffs(stem)) {
    const float dy = std::remainder(yaw - puff.yaw, 360.0f) / puff.yaw_radius;
    const float de = (elevation - puff.elevation) / puff.elevation_radius;
    const float inside = 1.0f - (dy * dy + de * de);
    if (inside <= 0.0f) continue;
    const float here = Clamp01(inside * 2.5f);
    if (here > cover) {
      cover = here;
      *height_in_cloud = Clamp01(0.5f + de * 0.5f);
    }
  }
  return cover;
}

uint32_t CloudPaint(const std::string& stem, float yaw, float elevation) {
  const uint32_t tint = SkyPaintOf(stem).cloud;
  if (elevation < kCloudBandLowest || elevation > kCloudBandHighest) return WithAlpha(tint, 0.0f);
  float height = 0.0f;
  const float cover = CloudCover(stem, yaw, elevation, &height);
  // The undersides are a shade darker.
  return WithAlpha(Mix(tint & 0xFF000000u, tint, 0.8f + 0.2f * height), cover);
}

// The texture row (0 at the top) of an elevation on a dome from `lowest` to `highest`.
float DomeV(float elevation, float lowest, float highest) { return (highest - elevation) / (highest - lowest); }

struct DomeBand {
  float radius, lowest, highest;
};
const DomeBand kSkyDome = {kSkyRadius, -90.0f, 90.0f};
const DomeBand kCloudDome = {kCloudRadius, kCloudBandLowest, kCloudBandHighest};

std::string DomeVertex(const DomeBand& band, float yaw, float elevation) {
  const float c = std::cos(elevation * kDegrees);
  const float direction[3] = {c * std::sin(yaw * kDegrees), std::sin(elevation * kDegrees),
                              c * std::cos(yaw * kDegrees)};
  const float position[3] = {band.radius * direction[0], band.radius * direction[1], band.radius * direction[2]};
  const float inward[3] = {-direction[0], -direction[1], -direction[2]};
  return modelwriter::Vertex(kDomeVertexSize, position, inward, 0xFFFFFFFFu, yaw / 360.0f,
                             DomeV(elevation, band.lowest, band.highest));
}

// Seen from inside, yaw grows to the right: each cell's two triangles turn clockwise
// as the front faces of the game's culling do.
std::string DomeVertices(const DomeBand& band) {
  const int rings = static_cast<int>(std::ceil((band.highest - band.lowest) / kDomeRingStep));
  std::string vertices;
  for (int r = 0; r < rings; ++r) {
    const float low = band.lowest + (band.highest - band.lowest) * r / rings;
    const float high = band.lowest + (band.highest - band.lowest) * (r + 1) / rings;
    for (int s = 0; s < kDomeSegments; ++s) {
      const float left = 360.0f * s / kDomeSegments, right = 360.0f * (s + 1) / kDomeSegments;
      for (const auto& [yaw, elevation] :
           {std::pair{left, high}, {right, high}, {left, low}, {left, low}, {right, high}, {right, low}})
        vertices += DomeVertex(band, yaw, elevation);
    }
  }
  return vertices;
}

modelwriter::Model DomeModel(const std::string& name, const std::string& picture, const DomeBand& band) {
  modelwriter::Model model = PaintedPlane(name, picture);
  modelwriter::Frame& frame = model.frames[0];
  frame.vertices = DomeVertices(band);
  for (int i = 0; i < 3; ++i) {
    frame.box_minimum[i] = -band.radius;
    frame.box_maximum[i] = band.radius;
    frame.sphere_centre[i] = 0.0f;
  }
  frame.sphere_radius = band.radius;
  return model;
}

// Each texel painted with the colour toward its middle.
imagegen::Pixels DomePicture(const std::string& stem, bool cloud) {
  const DomeBand& band = cloud ? kCloudDome : kSkyDome;
  imagegen::Pixels pixels(cloud ? kCloudPictureWidth : kSkyPictureWidth,
                          cloud ? kCloudPictureHeight : kSkyPictureHeight);
  for (uint32_t y = 0; y < pixels.height; ++y) {
    const float elevation = band.highest - (band.highest - band.lowest) * (y + 0.5f) / pixels.height;
    for (uint32_t x = 0; x < pixels.width; ++x)
      pixels.Set(x, y, SkyPaintToward(stem, cloud, 360.0f * (x + 0.5f) / pixels.width, elevation));
  }
  return pixels;
}

}  // namespace

const std::vector<std::string>& SkyStems() {
  static const std::vector<std::string> stems = [] {
    std::vector<std::string> names;
    for (const SkyPaint& paint : kSkyPaints) names.push_back(paint.stem);
    return names;
  }();
  return stems;
}

uint32_t SkyPaintToward(const std::string& stem, bool cloud, float yaw_degrees, float elevation_degrees) {
  if (cloud) return CloudPaint(stem, yaw_degrees, elevation_degrees);
  return SkyGradient(SkyPaintOf(stem), elevation_degrees);
}

const std::string& SkyArchive(const std::string& stem, bool cloud) {
  static std::map<std::pair<std::string, bool>, std::string> painted;
  std::string& archive = painted[{stem, cloud}];
  if (!archive.empty()) return archive;
  const std::string mesh = cloud ? "map1_sky02" : "map1_sky01";
  const std::string picture = stem + (cloud ? "_cloud.png" : "_sky.png");
  const modelwriter::Model model = DomeModel(mesh, picture, cloud ? kCloudDome : kSkyDome);
  std::vector<ZgaNode> files = {ZgaFile(mesh + ".vmh", modelwriter::WriteVmh(model)),
                                ZgaFile(picture, imagegen::WritePng(DomePicture(stem, cloud)))};
  archive = DataArchive({ZgaDirectory("Meshs", {ZgaDirectory("Sky", std::move(files))})});
  return archive;
}

std::string SnowArchive() {
  return EffectsArchive({ZgaFile("M_snow02.png", imagegen::WritePng(imagegen::Pixels(8, 8, 0xFFFFFFFFu)))});
}

std::string VolcanoSmokeArchive() { return PaintedArchive({{"MAP1_S_smoke", 0xFF606060u}}, {}); }

vyrwriters::AnimTrack HoldingTrack(const std::string& frame) {
  vyrwriters::AnimTrack track;
  track.frame_id = 1;
  track.name = frame;
  for (float time : {0.0f, 4800.0f}) {
    track.positions.push_back({time, 0, 0, 0});
    track.rotations.push_back({time, 0, 0, 0, 1});
    track.scales.push_back({time, 1, 1, 1});
  }
  return track;
}

std::string HoldingAnimation(const std::string& name, const std::string& unit, const std::string& frame) {
  vyrwriters::Animation animation;
  animation.name = name;
  animation.units.push_back({unit, 0.0f, 4800.0f, {HoldingTrack(frame)}});
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(animation);
  return std::string(bytes.begin(), bytes.end());
}

namespace {

constexpr int kLatheSegments = 48;
constexpr uint32_t kUfoPictureSide = 64;
constexpr int kRimLights = 8;

// A point of a turned outline: its distance from the axis, its height and the row of
// the picture (0 at the top, 1 at the bottom) it wears.
struct Turned {
  float radius, height, v;
};

// The outline, from the top down, turned round the y axis: each band faces outwards,
// its triangles clockwise seen from outside as the game's culling keeps them; `both_ways`
// adds the inner faces.
std::string LatheVertices(const std::vector<Turned>& outline, bool both_ways) {
  std::string outer, inner;
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    const Turned& top = outline[i];
    const Turned& bottom = outline[i + 1];
    // Outwards across the band: the outline's direction turned a right angle.
    const float dr = bottom.radius - top.radius, dy = bottom.height - top.height;
    const float length = std::max(std::hypot(dr, dy), 1e-6f);
    for (int s = 0; s < kLatheSegments; ++s) {
      auto corner = [&](const Turned& at, int segment, float sign) {
        const float angle = 2.0f * kPi * static_cast<float>(segment) / kLatheSegments;
        const float position[3] = {at.radius * std::sin(angle), at.height, at.radius * std::cos(angle)};
        const float normal[3] = {sign * -dy / length * std::sin(angle), sign * dr / length,
                                 sign * -dy / length * std::cos(angle)};
        return modelwriter::Vertex(kDomeVertexSize, position, normal, 0xFFFFFFFFu,
                                   static_cast<float>(segment) / kLatheSegments, at.v);
      };
      for (const auto& [at, segment] :
           {std::pair{&top, s + 1}, {&top, s}, {&bottom, s + 1}, {&bottom, s + 1}, {&top, s}, {&bottom, s}})
        outer += corner(*at, segment, 1.0f);
      if (both_ways)
        for (const auto& [at, segment] :
             {std::pair{&top, s}, {&top, s + 1}, {&bottom, s}, {&bottom, s}, {&top, s + 1}, {&bottom, s + 1}})
          inner += corner(*at, segment, -1.0f);
    }
  }
  return outer + inner;
}

modelwriter::Model LatheModel(const std::string& name, const std::vector<Turned>& outline, bool both_ways) {
  modelwriter::Model model = PaintedPlane(name, name + ".png");
  modelwriter::Frame& frame = model.frames[0];
  frame.vertices = LatheVertices(outline, both_ways);
  float lo[3] = {0, outline.front().height, 0}, hi[3] = {0, outline.front().height, 0};
  for (const Turned& at : outline) {
    lo[0] = lo[2] = std::min(lo[0], -at.radius);
    hi[0] = hi[2] = std::max(hi[0], at.radius);
    lo[1] = std::min(lo[1], at.height);
    hi[1] = std::max(hi[1], at.height);
  }
  float squared = 0;
  for (int i = 0; i < 3; ++i) {
    frame.box_minimum[i] = lo[i];
    frame.box_maximum[i] = hi[i];
    frame.sphere_centre[i] = (lo[i] + hi[i]) / 2;
    squared += (hi[i] - lo[i]) * (hi[i] - lo[i]) / 4;
  }
  frame.sphere_radius = std::sqrt(squared);
  return model;
}

// The craft's picture rows: the dome's glass, the upper hull, the rim with its lights,
// the lower hull and the emitter, each a band of the picture's height.
constexpr float kDomeEnd = 0.3f, kHullEnd = 0.6f, kRimEnd = 0.7f, kUnderEnd = 0.9f;

uint32_t Shade(uint32_t colour, float shade) { return Mix(colour & 0xFF000000u, colour, Clamp01(shade)); }

// A texel of the craft at `u` round it and `v` down its outline, lit from above: the glass
// brightest at its crown with a sheen across it, the hull darkening towards the rim and
// darker still below, the rim's lights in turn yellow and red between dark metal, and
// the emitter glowing.
uint32_t UfoTexel(float u, float v) {
  if (v < kDomeEnd) {
    const float t = v / kDomeEnd;
    const uint32_t glass = Shade(0xFF60D0F8u, 1.0f - 0.45f * t);
    return Mix(glass, 0xFFF0FCFFu, std::max(0.0f, 1.0f - std::fabs(t - 0.3f) / 0.12f) * 0.8f);
  }
  if (v < kHullEnd) {
    const float t = (v - kDomeEnd) / (kHullEnd - kDomeEnd);
    return Mix(Shade(0xFFD8DEE8u, 1.0f - 0.3f * t), 0xFFFFFFFFu,
               std::max(0.0f, 1.0f - std::fabs(t - 0.55f) / 0.1f) * 0.6f);
  }
  if (v < kRimEnd) {
    const float around = u * kRimLights, within = around - std::floor(around);
    if (std::fabs(within - 0.5f) > 0.22f) return 0xFF3C4250u;
    return static_cast<int>(around) % 2 == 0 ? 0xFFFFE060u : 0xFFFF5030u;
  }
  if (v < kUnderEnd) return Shade(0xFF8890A0u, 0.75f - 0.3f * (v - kRimEnd) / (kUnderEnd - kRimEnd));
  return 0xFFA0F4FFu;
}

imagegen::Pixels UfoPicture() {
  imagegen::Pixels picture(kUfoPictureSide, kUfoPictureSide);
  for (uint32_t y = 0; y < kUfoPictureSide; ++y)
    for (uint32_t x = 0; x < kUfoPictureSide; ++x)
      picture.Set(x, y, UfoTexel((x + 0.5f) / kUfoPictureSide, (y + 0.5f) / kUfoPictureSide));
  return picture;
}

// The beam's picture: pale light, densest at the craft and thinning to nothing at its
// foot, with faint streaks down it.
imagegen::Pixels BeamPicture() {
  imagegen::Pixels picture(kUfoPictureSide, kUfoPictureSide);
  for (uint32_t y = 0; y < kUfoPictureSide; ++y)
    for (uint32_t x = 0; x < kUfoPictureSide; ++x) {
      const float down = (y + 0.5f) / kUfoPictureSide;
      const float streak = 0.8f + 0.2f * std::cos(2.0f * kPi * 6.0f * (x + 0.5f) / kUfoPictureSide);
      picture.Set(x, y, WithAlpha(0xFFB8FCFFu, 0.75f * (1.0f - down) * streak));
    }
  return picture;
}

}  // namespace

modelwriter::Model UfoModel() {
  const float r = kUfoRadius;
  return LatheModel("ufo",
                    {{0.0f, 0.5f, 0.0f},
                     {0.22f, 0.48f, 0.1f},
                     {0.36f, 0.4f, 0.2f},
                     {0.44f, 0.26f, 0.28f},
                     {0.46f, 0.16f, kDomeEnd},
                     {0.7f, 0.11f, 0.4f},
                     {0.92f, 0.05f, 0.5f},
                     {r, 0.0f, kHullEnd - 0.01f},
                     {r, 0.0f, kHullEnd + 0.01f},
                     {r, -0.07f, kRimEnd - 0.01f},
                     {r, -0.07f, kRimEnd + 0.01f},
                     {0.75f, -0.17f, 0.8f},
                     {0.36f, -0.21f, kUnderEnd - 0.01f},
                     {0.34f, -0.21f, kUnderEnd + 0.01f},
                     {0.0f, -0.24f, 1.0f}},
                    false);
}

modelwriter::Model UfoBeamModel() { return LatheModel("ufolazer", {{0.25f, -0.02f, 0.0f}, {0.7f, -1.0f, 1.0f}}, true); }

std::string StartUfoArchive() {
  return EffectsArchive({ZgaFile("ufo.vmh", modelwriter::WriteVmh(UfoModel())),
                         ZgaFile("ufo.png", imagegen::WritePng(UfoPicture())),
                         ZgaFile("ufolazer.vmh", modelwriter::WriteVmh(UfoBeamModel())),
                         ZgaFile("ufolazer.png", imagegen::WritePng(BeamPicture())),
                         ZgaFile("ufolazer.van", HoldingAnimation("ufolazer", "beam", "ufolazer"))});
}

std::string StartOutArchive() {
  return PaintedArchive({{"plane_1m", 0xFFFFFFFFu}},
                        {{"StartEffect", {0xFFFFFF00u, 0xFFFFC000u, 0xFFFF8000u, 0xFFFF4000u}, 13.0f}});
}

std::string Cube100tArchive() {
  std::vector<ZgaNode> files =
      PaintedMembers({{"100T_ef_wind", 0xFFC0FFFFu}, {"100T_ef_crack", 0xFF402010u}, {"100T_ef_cloud", 0xFFD0C0A0u}});
  files.push_back(ZgaFile("100T_ef_cloud.van", HoldingAnimation("100T_ef_cloud", "cloud", "100T_ef_cloud")));
  return DataArchive({ZgaFile("100T_ef_wind.van", HoldingAnimation("100T_ef_wind", "wind", "100T_ef_wind")),
                      ZgaDirectory("Effects", std::move(files))});
}

void WriteArenaFxArchives(const std::string& folder) {
  WriteArchiveFile(folder, "cubeexplo.zga", CubeExploArchive());
  WriteArchiveFile(folder, "explosionM.zga", ExplosionMArchive());
  WriteArchiveFile(folder, "exploReady.zga", ExploReadyArchive());
  WriteArchiveFile(folder, "Shadow.zga", ShadowArchive());
  WriteArchiveFile(folder, "fx.zga", FxArchive());
  WriteArchiveFile(folder, "runtrail.zga", RunTrailArchive());
  WriteArchiveFile(folder, "Snow.zga", SnowArchive());
  WriteArchiveFile(folder, "MAP1_S_smoke.zga", VolcanoSmokeArchive());
  WriteArchiveFile(folder, "startufo.zga", StartUfoArchive());
  WriteArchiveFile(folder, "StartOut.zga", StartOutArchive());
  WriteArchiveFile(folder, "cube_100t_effect.zga", Cube100tArchive());
  for (const std::string& stem : SkyStems()) {
    WriteDataFile(folder, "Meshs/Sky/" + stem + "_sky.zga", SkyArchive(stem, false));
    WriteDataFile(folder, "Meshs/Sky/" + stem + "_cloud.zga", SkyArchive(stem, true));
  }
}

}  // namespace fxwriters
