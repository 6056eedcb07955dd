// Height maps: the layout of made and loaded maps, heights and normals under points,
// the VHT reader's refusals, visibility from the camera, layered drawing and objects.
#include <d3dx9math.h>

#include <cmath>
#include <limits>

#include "render_fixture.h"
#include "vyrheightmap.h"
#include "vyrwriters.h"

namespace {

// Ordered comparisons with NaN are false, so a test such as size <= 0 does not catch it. The cases
// below check that sizes and coordinates refuse it all the same.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string Text(const vyrwriters::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Holds at most one map in map_ and closes it before the base fixture is torn down, so its buffers
// are released first.
class HeightMap : public RenderTest {
 protected:
  void TearDown() override {
    if (map_ != nullptr) KZInterfaceClose(map_);
    RenderTest::TearDown();
  }

  // Overwrites map_ without closing an earlier map, so a test calls it once at most.
  void Create(DWORD across, DWORD down, DWORD cells, float size) {
    void* out = nullptr;
    ASSERT_EQ(VYRCreateHM(&out, across, down, cells, size), 1);
    map_ = static_cast<VYRIHM*>(out);
  }

  int Load(const vyrwriters::VhtMap& file) {
    const std::string path = folder_ + "/map.vht";
    const std::string bytes = Text(vyrwriters::WriteVht(file));
    // The temporary stream closes the file at the end of the statement, before the loader opens
    // it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    void* out = nullptr;
    const int result = VYRLoadHM(&out, nullptr, path.c_str());
    // The previous map is closed after the new load. After a refused load map_ becomes null,
    // because out starts as null and refusals leave it so.
    if (map_ != nullptr) KZInterfaceClose(map_);
    map_ = static_cast<VYRIHM*>(out);
    return result;
  }

  // One tile of one cell of size 1 whose corners are tl = 0, tr = 1, bl = 0, br = 1.
  static vyrwriters::VhtMap Ramp() {
    vyrwriters::VhtMap file;
    file.heights = {0, 1, 0, 1};
    return file;
  }

  VYRIHM* map_ = nullptr;
};

TEST_F(HeightMap, MadeMapIsCentredAndAnswersHeightsAndTiles) {
  // Two tiles of four unit cells make a side of 8, so the map runs from -4 to 4. A tile has 5 x 5
  // = 25 vertices and 4 x 4 x 2 = 32 triangles. Rows run towards -z, which puts the first vertex
  // at (-4, 4) and the last at (4, -4).
  Create(2, 2, 4, 1.0f);
  EXPECT_EQ(map_->info.tile_count, 4u);
  EXPECT_EQ(map_->info.vertices_per_tile, 25u);
  EXPECT_EQ(map_->info.triangles_per_tile, 32u);
  EXPECT_FLOAT_EQ(map_->tiles[0].vertices[0].x, -4.0f);
  EXPECT_FLOAT_EQ(map_->tiles[0].vertices[0].z, 4.0f);
  EXPECT_FLOAT_EQ(map_->tiles[3].vertices[24].x, 4.0f);
  EXPECT_FLOAT_EQ(map_->tiles[3].vertices[24].z, -4.0f);
  EXPECT_EQ(map_->tiles[1].values[0], 0xFFFFFFFFu);
  // Vertex (row 1, column 2) of tile 1 lies at x 0 + 2, z 4 - 1, u = 2/4, v = 1/4.
  const VYRHMVERTEX& v = map_->tiles[1].vertices[7];
  EXPECT_FLOAT_EQ(v.x, 2.0f);
  EXPECT_FLOAT_EQ(v.z, 3.0f);
  EXPECT_FLOAT_EQ(v.u, 0.5f);
  EXPECT_FLOAT_EQ(v.v, 0.25f);
  // Its normal is its horizontal position normalised: (2, 0, 3) / sqrt(13).
  EXPECT_NEAR(v.nx, 2.0f / std::sqrt(13.0f), 1e-6);
  EXPECT_NEAR(v.nz, 3.0f / std::sqrt(13.0f), 1e-6);
  // The stored normals of a made map lie flat, unlike the surface normal from VYRHMGetHeight,
  // which points up on level ground.
  EXPECT_EQ(v.ny, 0.0f);

  // Tiles are numbered row by row from the +z side: (0.5, -0.5) is in row 1, column 1, so tile 1 x
  // 2 + 1 = 3. Points on the outer edge still belong to the map, while points beyond it and NaN
  // give -1.
  struct Case {
    float x, z;
    LONG tile;
  } cases[] = {
      {0.5f, 0.5f, 1}, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 2}, {0.5f, -0.5f, 3},
      {5.0f, 0.0f, -1}, {0.0f, 4.5f, -1}, {-4.01f, 0.0f, -1}, {0.0f, -4.01f, -1},
      {-4.0f, 4.0f, 0},  // the first vertex
      {4.0f, -4.0f, 3},  // the far corner stays in the last tile and cell
      {4.0f, 4.0f, 1},   {-4.0f, -4.0f, 2},
      {kNaN, 0.0f, -1},  {0.0f, kNaN, -1},
  };
  for (const Case& c : cases) {
    // Starts at a value that is no valid answer, so a call that leaves it unwritten is noticed.
    // The height is 0 both on this flat map and outside it; the tile number alone tells them
    // apart.
    LONG tile = 99;
    EXPECT_EQ(VYRHMGetHeight(map_, c.x, c.z, &tile, nullptr), 0.0f);
    EXPECT_EQ(tile, c.tile) << c.x << ", " << c.z;
  }
}

TEST_F(HeightMap, RefusesSizesItCannotHold) {
  // A tile of n cells has (n + 1) squared vertices, and 16-bit indices reach 65536 of them. 255
  // cells give exactly 65536 and pass below; 256 give 66049 and are refused. The last case has
  // 2^32 tiles, a count that wraps to 0 in 32 bits.
  struct Case {
    DWORD across, down, cells;
    float size;
  } cases[] = {
      {0, 2, 4, 1.0f}, {2, 0, 4, 1.0f},        {2, 2, 0, 1.0f},           {2, 2, 4, 0.0f},
      {2, 2, 4, -1.0f}, {2, 2, 4, kNaN},       {1, 1, 256, 1.0f},  // 257^2 vertices: past 16-bit indices
      {2, 2, 4, std::numeric_limits<float>::infinity()},
      {0x10000, 0x10000, 1, 1.0f},  // more vertices than a buffer can hold
  };
  for (const Case& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(VYRCreateHM(&out, c.across, c.down, c.cells, c.size), 0) << c.across << " " << c.cells;
  }
  void* out = nullptr;
  ASSERT_EQ(VYRCreateHM(&out, 1, 1, 255, 0.5f), 1) << "the largest tile 16-bit indices reach";
  KZInterfaceClose(out);
}

TEST_F(HeightMap, HeightsAndNormalsFollowTheCellsTriangles) {
  ASSERT_EQ(Load(Ramp()), 1);
  // The cell runs from (-0.5, 0.5) to (0.5, -0.5); a = x + 0.5, b = 0.5 - z.
  const float n = 1.0f / std::sqrt(2.0f);
  // The height equals a throughout, because both triangles of the ramp lie in one plane. For a =
  // 0.75, b = 0.25 the point is x = 0.25, z = 0.25 and the height 0.75. The remaining cases cover
  // the corners and the centre, where triangles meet.
  struct Case {
    float a, b, height;
  } cases[] = {
      {0.75f, 0.25f, 0.75f}, {0.25f, 0.75f, 0.25f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f},
      {0.5f, 0.5f, 0.5f},    {1.0f, 0.0f, 1.0f},    {0.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    LONG tile = -5;
    __KZVECTOR normal{};
    EXPECT_NEAR(VYRHMGetHeight(map_, c.a - 0.5f, 0.5f - c.b, &tile, &normal), c.height, 1e-6) << c.a << ", " << c.b;
    EXPECT_EQ(tile, 0);
    // Both triangles rise towards +x: the normal leans to -x.
    EXPECT_NEAR(normal.x, -n, 1e-6);
    EXPECT_NEAR(normal.y, n, 1e-6);
    EXPECT_NEAR(normal.z, 0.0f, 1e-6);
  }
}

TEST_F(HeightMap, FlatGroundNormalPointsUp) {
  Create(1, 1, 2, 2.0f);
  __KZVECTOR normal{};
  // The map runs from -2 to 2 in two columns of cells, and these points fall in both. The tile
  // pointer may be null when the caller wants the normal alone.
  for (float x : {-1.5f, -0.2f, 1.9f}) {
    VYRHMGetHeight(map_, x, 0.3f, nullptr, &normal);
    EXPECT_FLOAT_EQ(normal.y, 1.0f);
  }
}

TEST_F(HeightMap, LoadedMapTakesHeightsTileValuesAndTextureCoordinates) {
  vyrwriters::VhtMap file;
  file.across = 2;
  file.cells = 2;
  file.cell_size = 0.5f;
  // Each height equals its own index, so a value read back shows which vertex it came from. A tile
  // has 3 x 3 = 9 vertices, so tile 1 starts at 9.
  for (int i = 0; i < 18; ++i) file.heights.push_back(static_cast<float>(i));
  vyrwriters::VhtTile second;
  second.values[0] = 3;
  second.values[4] = 77;
  second.us = 0.5f, second.vs = 0.25f, second.ue = 1.5f, second.ve = 0.75f;
  file.tiles = {vyrwriters::VhtTile{}, second};
  ASSERT_EQ(Load(file), 1);
  EXPECT_EQ(map_->tiles[1].values[0], 3u);
  EXPECT_EQ(map_->tiles[1].values[4], 77u);
  EXPECT_EQ(map_->tiles[1].first_vertex, 9u);
  // Tile 1, vertex (row 1, column 2): height 9 + 5, u = 0.5 + 2/2 x 1, v = 0.25 + 1/2 x 0.5.
  const VYRHMVERTEX& v = map_->tiles[1].vertices[5];
  EXPECT_EQ(v.y, 14.0f);
  EXPECT_FLOAT_EQ(v.u, 1.5f);
  EXPECT_FLOAT_EQ(v.v, 0.5f);
  // The vertex buffer holds the tiles one after another.
  const auto* buffer = static_cast<const VYRHMVERTEX*>(VYRVertexBufferLock(map_->vertex_buffer, 0, 0));
  // Unlike the tiles' own vertex arrays, the buffer is indexed across the whole map: vertex 5 of
  // tile 1 is entry 9 + 5.
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer[9 + 5].y, 14.0f);
  EXPECT_EQ(buffer[4].y, 4.0f);
  VYRVertexBufferUnlock(map_->vertex_buffer);
  // The point above tile 1's vertex 5: x = 0 + 2 x 0.5, z = 0.5 - 0.5.
  LONG tile = -1;
  EXPECT_FLOAT_EQ(VYRHMGetHeight(map_, 1.0f, 0.0f, &tile, nullptr), 14.0f);
  EXPECT_EQ(tile, 1);
}

TEST_F(HeightMap, BrokenFilesAreRefused) {
  // Counted before the first load, since the fixture may already own buffers. The final check
  // compares with this number to find buffers that a refused load left behind.
  const int buffers = Registered(VYRSUBSET_VERTEX_BUFFER) + Registered(VYRSUBSET_INDEX_BUFFER);
  struct Case {
    const char* what;
    vyrwriters::VhtMap file;
    size_t cut;  // bytes taken off the end
  };
  // Starts from a valid file with one object and changes a single thing, so a refusal can be put
  // down to that change.
  auto with = [](auto change) {
    vyrwriters::VhtMap file = Ramp();
    file.objects = {vyrwriters::VhtObject{"rock", "rock.vmh"}};
    change(file);
    return file;
  };
  // The cuts count back from the end. An object record takes 652 bytes. Without objects the file
  // ends with a 36-byte tile record, before it 16 bytes for four heights, and first a 32-byte
  // header; 37 therefore removes the tile record and one byte of the heights.
  std::vector<Case> cases = {
      {"seventh magic character", with([](auto& f) { f.magic = "VHT0002"; }), 0},
      {"first magic character", with([](auto& f) { f.magic = "WHT0001"; }), 0},
      {"no tiles across", with([](auto& f) { f.across = 0; }), 0},
      {"no cells", with([](auto& f) { f.cells = 0; }), 0},
      {"cells past 16-bit indices", with([](auto& f) { f.cells = 300; }), 0},
      {"negative cell size", with([](auto& f) { f.cell_size = -1.0f; }), 0},
      {"NaN cell size", with([](auto& f) { f.cell_size = kNaN; }), 0},
      {"object record cut", with([](auto&) {}), 1},
      {"object records missing", with([](auto&) {}), 652},
      {"tile records cut", with([](auto& f) { f.objects.clear(); }), 1},
      {"heights cut", with([](auto& f) { f.objects.clear(); }), 37},
      {"header only", with([](auto& f) { f.objects.clear(); }), 36 + 16},
      {"header cut", with([](auto& f) { f.objects.clear(); }), 36 + 16 + 1},
      {"empty file", with([](auto& f) { f.objects.clear(); }), 36 + 16 + 32},
  };
  vyrwriters::VhtMap huge = with([](auto&) {});
  // 0x8000 x 0x8000 is 2^30 tiles, and with four vertices each that makes 2^32, which is 0 in
  // 32-bit arithmetic. A check done in 32 bits would take the map for an empty one.
  huge.across = huge.down = 0x8000;  // sizes that overflow 32 bits and a short file
  cases.push_back({"huge dimensions", huge, 0});
  for (Case& c : cases) {
    const std::string path = folder_ + "/broken.vht";
    // The huge map is not written out in full. A plain ramp is written instead, and its two tile
    // counts, at bytes 8 to 15, are overwritten in little-endian order. The length is given to
    // memcpy because the bytes contain zeros.
    std::string bytes = Text(vyrwriters::WriteVht(c.file.across == 0x8000 ? Ramp() : c.file));
    if (c.file.across == 0x8000) memcpy(&bytes[8], "\x00\x80\x00\x00\x00\x80\x00\x00", 8);
    bytes.resize(bytes.size() - c.cut);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    void* out = nullptr;
    EXPECT_EQ(VYRLoadHM(&out, nullptr, path.c_str()), 0) << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
  }
  void* out = nullptr;
  EXPECT_EQ(VYRLoadHM(&out, nullptr, (folder_ + "/missing.vht").c_str()), 0);
  EXPECT_EQ(VYRLoadHM(&out, nullptr, nullptr), 0);
  EXPECT_EQ(Registered(VYRSUBSET_HEIGHT_MAP), 0);
  EXPECT_EQ(Registered(VYRSUBSET_VERTEX_BUFFER) + Registered(VYRSUBSET_INDEX_BUFFER), buffers) << "nothing left behind";
}

TEST_F(HeightMap, ObjectsGetTheirWorldMatrixAndVisibilityByName) {
  vyrwriters::VhtMap file = Ramp();
  // The three triples are position, rotation and scale. The position appears unscaled in the
  // fourth row of the world matrix, so the scale is applied before the move.
  vyrwriters::VhtObject tree{"tree", "tree.vmh", {1, 2, 3}, {0, 0, 0}, {2, 3, 4}, 1, 1};
  vyrwriters::VhtObject turned{"rock", "rock.vmh", {0, 0, 0}, {0, 1.5707964f, 0}, {1, 1, 1}, 2, 1};
  file.objects = {tree, turned, tree, tree};
  ASSERT_EQ(Load(file), 1);
  ASSERT_EQ(KZArrayGetSize(map_->objects), 4u);
  EXPECT_EQ(map_->info.object_count, 4u);
  auto object = [&](DWORD i) { return reinterpret_cast<__VYRHMOBJECT*>(KZArrayAt(map_->objects, i)); };
  const __KZMATRIX& w = object(0)->world;
  EXPECT_FLOAT_EQ(w._11, 2.0f);
  EXPECT_FLOAT_EQ(w._22, 3.0f);
  EXPECT_FLOAT_EQ(w._33, 4.0f);
  EXPECT_FLOAT_EQ(w._41, 1.0f);
  EXPECT_FLOAT_EQ(w._42, 2.0f);
  EXPECT_FLOAT_EQ(w._43, 3.0f);
  // A quarter turn about y takes x to -z (row-vector convention).
  EXPECT_NEAR(object(1)->world._13, -1.0f, 1e-6);
  EXPECT_NEAR(object(1)->world._31, 1.0f, 1e-6);
  EXPECT_EQ(object(1)->file.kind, 2u);
  EXPECT_STREQ(object(1)->file.model_name, "rock.vmh");

  // Hides every object of that name: 0, 2 and 3 change together, while the rock at 1 stays
  // visible.
  EXPECT_EQ(VYRHMTurnObjVisible(map_, "tree", 0), 1);
  EXPECT_EQ(object(0)->file.visible, 0u);
  EXPECT_EQ(object(1)->file.visible, 1u);
  EXPECT_EQ(object(2)->file.visible, 0u);
  EXPECT_EQ(object(3)->file.visible, 0u);
  VYRHMTurnObjVisible(map_, "Tree", 1);
  EXPECT_EQ(object(0)->file.visible, 0u) << "names compare exactly";
}

// A camera matrix (the inverse view) at the eye, looking along `forward`.
__KZMATRIX Camera(__KZVECTOR eye, __KZVECTOR right, __KZVECTOR up, __KZVECTOR forward) {
  __KZMATRIX m{};
  // The axes fill the first three rows and the eye the fourth, so with row vectors a point d units
  // ahead of the camera lands at eye + d x forward. The axes must be perpendicular and of unit
  // length.
  m._11 = right.x, m._12 = right.y, m._13 = right.z;
  m._21 = up.x, m._22 = up.y, m._23 = up.z;
  m._31 = forward.x, m._32 = forward.y, m._33 = forward.z;
  m._41 = eye.x, m._42 = eye.y, m._43 = eye.z, m._44 = 1.0f;
  return m;
}

__KZMATRIX Projection(float p) {
  __KZMATRIX m{};
  // At depth z the view reaches z / p to either side, so p = 1 is a 90-degree view and p = 100 a
  // very narrow one. With w equal to z, the depth (z - 0.1) / z is 0 at z = 0.1 and stays below 1,
  // so there is no far limit.
  m._11 = m._22 = p;
  m._33 = 1.0f, m._34 = 1.0f, m._43 = -0.1f;
  return m;
}

TEST_F(HeightMap, UpdateMarksTilesWithACornerInView) {
  // Four tiles of one 10-unit cell along x: x from -20 to 20, z from 5 to -5.
  Create(4, 1, 1, 10.0f);
  // From x = 12 looking along +x, the corners at x = 20 are 8 ahead and 5 aside, inside the view;
  // those at x = 10 are behind. One corner in view is enough. The narrow view is 0.5 to either
  // side at depth 50, while the nearest corners are 5 away, so tile 3 is not marked although the
  // view passes through it.
  struct Case {
    const char* what;
    __KZMATRIX camera;
    float p;
    std::vector<DWORD> visible;
  } cases[] = {
      {"wide view along +z", Camera({15, 0, -50}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1.0f, {1, 1, 1, 1}},
      {"looking away", Camera({15, 0, -50}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}), 1.0f, {0, 0, 0, 0}},
      {"along +x from inside tile 3", Camera({12, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}), 1.0f, {0, 0, 0, 1}},
      {"along -x from inside tile 0", Camera({-12, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}), 1.0f, {1, 0, 0, 0}},
      // A view through the middle of a tile that holds none of its corners.
      {"narrow view", Camera({15, 0, -50}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 100.0f, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const __KZMATRIX projection = Projection(c.p);
    ASSERT_EQ(VYRHMUpdate(map_, &projection, &c.camera), 1);
    DWORD count = 0;
    for (DWORD t = 0; t < 4; ++t) {
      EXPECT_EQ(map_->tiles[t].visible, c.visible[t]) << c.what << " tile " << t;
      count += c.visible[t];
    }
    // The count is worked out anew on each update: it drops from 4 in the first case to 0 in the
    // second.
    EXPECT_EQ(map_->visible_count, count) << c.what;
  }
}

TEST_F(HeightMap, RenderDrawsVisibleTilesOnceWithTheirLayer) {
  // Two tiles: tile 0 on layer 0 (the shed's first texture), tile 1 on layer 4 (none).
  vyrwriters::VhtMap file;
  file.across = 2;
  file.cells = 1;
  file.cell_size = 10.0f;
  vyrwriters::VhtTile other;
  // The first tile value selects the texture in the shed. The shed gets one texture, at index 0,
  // so 4 finds none and tile 1 is not drawn.
  other.values[0] = 4;
  file.tiles = {vyrwriters::VhtTile{}, other};
  ASSERT_EQ(Load(file), 1);
  // The map's textures come from a shed its scripts fill; here one made by hand.
  void* shed = nullptr;
  ASSERT_EQ(VYRCreateShedResource(&shed), 1);
  map_->shed = static_cast<__VYRSHEDRESOURCE*>(shed);
  void* element = nullptr;
  ASSERT_NE(VYRShedResAddTexture(map_->shed, &element, TextureOf(imagegen::Pixels(4, 4, 0xffff0000u), "red")),
            nullptr);

  // From above, looking down at tile 0 (x from -10 to 0) with +z up on the screen.
  const __KZMATRIX c = Camera({-5, 20, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
  D3DXMATRIX view, camera, projection;
  // Copies the bytes from one matrix type to the other, which relies on both holding sixteen
  // floats in the same order.
  memcpy(&camera, &c, sizeof camera);
  D3DXMatrixInverse(&view, nullptr, &camera);
  D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 2, static_cast<float>(kDeviceWidth) / kDeviceHeight, 0.1f,
                             100.0f);
  VYRSetViewTransform(&view);
  VYRSetProjTransform(&projection);
  // With lighting and depth testing off, the pixel read back depends on the texture and the
  // background alone.
  VYRTurnLighting(0);
  VYRTurnZBuffer(0);
  VYRSetBackgroundColor(0xff000000u);
  __KZMATRIX p;
  memcpy(&p, &projection, sizeof p);
  // The update takes the camera matrix itself, while the device was given its inverse as the view.
  // It has to run before the render, which draws just the marked tiles.
  ASSERT_EQ(VYRHMUpdate(map_, &p, &c), 1);
  EXPECT_EQ(map_->tiles[0].visible, 1u);
  EXPECT_EQ(map_->tiles[1].visible, 1u);

  ASSERT_EQ(VYRClearDevice(1, 1, 0), 1);
  VYRBeginScene();
  EXPECT_EQ(VYRHMRender(map_), 1);
  VYREndScene();
  // The camera looks straight down at x = -5, the middle of tile 0, so the centre pixel shows the
  // red texture.
  EXPECT_EQ(Pixel(kDeviceWidth / 2, kDeviceHeight / 2), 0xffff0000u);
  EXPECT_EQ(map_->tiles[0].visible, 0u) << "drawn, so no longer marked";
  EXPECT_EQ(map_->tiles[1].visible, 1u) << "its layer has no texture";

  // Drawing cleared the mark of tile 0, so without another update this render leaves the
  // background. A caller has to update before each render.
  ASSERT_EQ(VYRClearDevice(1, 1, 0), 1);
  VYRBeginScene();
  EXPECT_EQ(VYRHMRender(map_), 1);
  VYREndScene();
  EXPECT_EQ(Pixel(kDeviceWidth / 2, kDeviceHeight / 2), 0xff000000u) << "a second render without update";
}

TEST_F(HeightMap, DrawShowsEveryTileUntextured) {
  Create(2, 2, 2, 5.0f);
  const __KZMATRIX c = Camera({0, 30, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
  D3DXMATRIX view, camera, projection;
  memcpy(&camera, &c, sizeof camera);
  D3DXMatrixInverse(&view, nullptr, &camera);
  D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 2, static_cast<float>(kDeviceWidth) / kDeviceHeight, 0.1f,
                             100.0f);
  VYRSetViewTransform(&view);
  VYRSetProjTransform(&projection);
  VYRTurnLighting(0);
  VYRTurnZBuffer(0);
  VYRSetTexture(0, nullptr);
  VYRSetBackgroundColor(0xff000000u);
  ASSERT_EQ(VYRClearDevice(1, 1, 0), 1);
  VYRBeginScene();
  // No update has run, so this call draws the tiles whether or not they are marked visible.
  EXPECT_EQ(VYRHMDraw(map_), 1);
  VYREndScene();
  // The map (20 x 20 at distance 30 under a 90-degree view) covers 16 x 16 pixels.
  EXPECT_NE(Pixel(kDeviceWidth / 2, kDeviceHeight / 2), 0xff000000u);
  // Half of 16 pixels is 8, so an offset of 6 from the centre is still on the map and an offset of
  // 10 is past its edge.
  EXPECT_NE(Pixel(kDeviceWidth / 2 - 6, kDeviceHeight / 2 + 6), 0xff000000u);
  EXPECT_EQ(Pixel(kDeviceWidth / 2 - 10, kDeviceHeight / 2 + 10), 0xff000000u);
}

}  // namespace
