// Resource sheds: scripts loading textures and models by name from an archive,
// sharing, ids, adoption, closing; and the height map's objects found in a shed,
// drawn and tested for collisions.
#include "model_fixture.h"
#include "render_fixture.h"
#include "vyrheightmap.h"
#include "vyrwriters.h"

using namespace modeltest;

namespace {

// With one colour over the whole picture, a drawn pixel has the same value wherever the texture is
// sampled.
std::string Png(D3DCOLOR colour) { return imagegen::WritePng(imagegen::Pixels(4, 4, colour)); }

// A tree: a trunk box from (-1, 0, -1) to (1, 4, 1) under a root, its bark from "bark.png".
Model Tree() {
  Model model;
  Resource bark = MakeResource("bark");
  // The name has no folder, so the picture is looked for beside the model; MapArchive puts both
  // into maps/.
  bark.stages = {{0, "bark.png"}};
  model.resources = {bark};
  Frame trunk = Mesh("trunk", 2, 1, 32, -1, 0, 1, 4);
  // Mesh sets the box in x and y only as this tree needs it, so the depth is written here.
  trunk.box_minimum[2] = -1, trunk.box_maximum[2] = 1;
  Frame bone = Bone("root_bone", 3, 1, 0);
  // The box spans x from -50 to 50, far past the trunk, so a collision test that took bones into
  // account could hit well outside the tree.
  bone.box_minimum[0] = -50, bone.box_maximum[0] = 50;
  model.frames = {Helper("root", 1, 0), trunk, bone};
  return model;
}

// A VMX box without blend weights: one mesh frame of 36-byte vertices.
Model Box() {
  Model model;
  model.flags = 0xffff;
  model.resources = {MakeResource("box")};
  model.frames = {Mesh("box", 1, 0, 36, -1, -1, 1, 1), Bone("hip", 2, 1, 0)};
  return model;
}

// Holds at most one shed and one height map for a test and closes them before the device goes. A
// test that closes either one itself has to null the member.
class ShedTest : public RenderTest {
 protected:
  void TearDown() override {
    if (map_ != nullptr) KZInterfaceClose(map_);
    if (shed_ != nullptr) KZInterfaceClose(shed_);
    RenderTest::TearDown();
  }

  // maps/ holds the script, two pictures, a VMH and a VMX model and the bark picture.
  __KZZGA* MapArchive(const std::string& script) {
    const std::string tree = modelwriter::WriteVmh(Tree());
    const std::string box = modelwriter::WriteVmx(Box());
    // A node is a name, a directory flag, its bytes and its children.
    ZgaNode maps{"maps", true, "",
                 {{"shed.txt", false, script, {}},
                  {"grass.png", false, Png(0xff00ff00u), {}},
                  {"rock.png", false, Png(0xff808080u), {}},
                  {"bark.png", false, Png(0xff804000u), {}},
                  {"tree.vmh", false, tree, {}},
                  {"box.vmx", false, box, {}}}};
    return Archive({maps});
  }

  // Keeps the shed in shed_ so that TearDown closes it. A script that cannot be loaded gives null,
  // which the callers check before going on. A second call would overwrite shed_.
  __VYRSHEDRESOURCE* LoadShed(__KZZGA* archive, const char* name = "maps/shed.txt") {
    void* out = nullptr;
    EXPECT_EQ(VYRLoadShedResource(&out, archive, name, 0), 1);
    shed_ = static_cast<__VYRSHEDRESOURCE*>(out);
    return shed_;
  }

  static DWORD Count(__VYRSHEDRESOURCE* shed, DWORD row) { return KZArrayGetSize(shed->rows[row]); }

  // The map of the file, loaded from disk.
  void LoadMap(const vyrwriters::VhtMap& file) {
    const std::string path = folder_ + "/map.vht";
    const vyrwriters::Bytes bytes = vyrwriters::WriteVht(file);
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before VYRLoadHM opens it. Binary mode keeps the bytes from being translated.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    void* out = nullptr;
    // A failed ASSERT leaves only this helper, not the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with a null map_.
    ASSERT_EQ(VYRLoadHM(&out, nullptr, path.c_str()), 1);
    map_ = static_cast<VYRIHM*>(out);
  }

  __VYRHMOBJECT* Object(DWORD index) const { return reinterpret_cast<__VYRHMOBJECT*>(KZArrayAt(map_->objects, index)); }

  __VYRSHEDRESOURCE* shed_ = nullptr;
  VYRIHM* map_ = nullptr;
};

TEST_F(ShedTest, ScriptLoadsTexturesAndModelsByName) {
  // Values outlive their section. TRANSPARENT sets the grass state to 255 and STATE then makes it
  // 7; the rock gives no state and takes the 7, and the empty section takes the rock's DESC. No
  // section header follows box.vmx, so its load cannot depend on one.
  const std::string script = vyrwriters::WriteShedScript(
      {
          {"TEXTURES", {{"DESC", "grass.png"}, {"TRANSPARENT", "255"}}},
          {"TE", {{"STATE", "7"}}},  // opens no section: the state belongs to the grass
          {"TEXTURE", {{"DESC", "rock .png"}}},
          {"TEXTURE", {}},  // no DESC: the rock again
          {"DECLARATION", {{"DESC", "ignored.png"}}},
          {"VMH", {{"DESC", "tree.vmh"}, {"SUBTYPE", "3"}, {"OBJCHRFLAG", "1"}}},
          {"FONT", {}},
          {"VMX", {{"DESC", "box.vmx"}}},
      },
      false);
  __KZZGA* archive = MapArchive(script);
  __VYRSHEDRESOURCE* shed = LoadShed(archive);
  ASSERT_NE(shed, nullptr);
  // Three sections ask for textures, but two of them name the rock, so the row holds two elements.
  ASSERT_EQ(Count(shed, VYR_SHED_ROW_TEXTURE), 2u);
  void* grass = nullptr;
  void* rock = nullptr;
  __VYRRESELEMENT* record = VYRShedResFindTexture(shed, "grass.png", &grass);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->id, 0u);
  EXPECT_EQ(record->row, 0u);
  EXPECT_EQ(VYRTextureGetSubColor(grass), 7u) << "the last state of the section";
  // One section loaded the grass, so the count is 1: finding an element adds no reference.
  EXPECT_EQ(KZInterfaceGetReference(grass), 1);
  ASSERT_NE(VYRShedResFindTexture(shed, "rock.png", &rock), nullptr) << "the blank is removed";
  EXPECT_EQ(KZInterfaceGetReference(rock), 2) << "two sections, one element";
  EXPECT_EQ(VYRTextureGetSubColor(rock), 7u) << "the state carries on";
  EXPECT_EQ(KZInterfaceGetSubset(rock), VYRSUBSET_RESOURCE_TEXTURE);
  // An element points back to its shed and has a subset of its own, so it can be told from a plain
  // texture.
  EXPECT_EQ(KZInterfaceGetParentPTR(rock), shed);
  EXPECT_EQ(VYRShedResFindTexture(shed, "ignored.png", nullptr), nullptr);

  // Both models, the last one after the last line, with buffers and textures.
  ASSERT_EQ(Count(shed, VYR_SHED_ROW_VMH), 2u) << log_.Text();
  void* tree = nullptr;
  ASSERT_NE(VYRShedResFind(shed, VYR_SHED_ROW_VMH, "tree.vmh", &tree), nullptr);
  auto* model = static_cast<__VYRVMHMODEL*>(tree);
  EXPECT_EQ(KZInterfaceGetSubset(tree), VYRSUBSET_RESOURCE_VMH_MODEL);
  // The mask leaves the other load flags out of the comparison.
  EXPECT_EQ(model->load_flags & 0x80000000u, 0x80000000u);
  EXPECT_NE(model->vertex_buffer, nullptr);
  EXPECT_EQ(model->declaration, VYRGetSysVertexDeclaration(4)) << "32-byte vertices without a colour";
  EXPECT_NE(model->resources[0].loaded_textures[0], nullptr) << "bark.png beside the model";
  void* box = nullptr;
  // VMX models share the row of the VMH models. Ids count within a row: the box has id 1 after the
  // tree, although two textures were loaded before them.
  __VYRRESELEMENT* box_record = VYRShedResFind(shed, VYR_SHED_ROW_VMH, "box.vmx", &box);
  ASSERT_NE(box_record, nullptr);
  EXPECT_EQ(box_record->id, 1u);
  EXPECT_EQ(static_cast<__VYRVMHMODEL*>(box)->declaration, VYRGetSysVertexDeclaration(5)) << "36-byte vertices";
  EXPECT_EQ(VYRShedResFindID(shed, VYR_SHED_ROW_VMH, 1, nullptr), box_record);
  // The pointer starts as something other than null, so the check below shows that a failed search
  // clears it.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(VYRShedResFindID(shed, VYR_SHED_ROW_PRIMITIVE, 0, &none), nullptr);
  EXPECT_EQ(none, nullptr);

  char directory[64];
  // The script's names are found in maps/, where the script lies, yet afterwards the archive
  // stands at its root again.
  EXPECT_STREQ(KZGetDirectory(archive, directory, sizeof directory), "/") << "the archive's directory comes back";
  EXPECT_EQ(LogCount("[+SHEDRES_TEX] Loaded. (\"grass.png\", State:7).\n"), 1);
  EXPECT_EQ(LogCount("[+SHEDRES_VMX] Loaded. (\"box.vmx\").\n"), 1);
  EXPECT_EQ(Registered(VYRSUBSET_RESOURCE_SHED), 1);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 1) << "only the bark texture the model loaded";
}

TEST_F(ShedTest, EndLineCommentsAndFailuresInTheScript) {
  // Traced through: the 9 comes before any section and the # line is skipped, so the first section
  // asks for missing.png and fails. Loading goes on to the grass, and [END] stops it before the
  // rock, which leaves one texture.
  const std::string script =
      "TRANSPARENT=9\n"  // before any section
      "[TEXTURE]\n#DESC=rock.png\nDESC=missing.png\n"
      "[TEXTURE]\nDESC=grass.png\nSTATE=255\nTRANSPARENT=255\n"
      "[END]\n"
      "[TEXTURE]\nDESC=rock.png\n";
  __VYRSHEDRESOURCE* shed = LoadShed(MapArchive(script));
  ASSERT_NE(shed, nullptr);
  ASSERT_EQ(Count(shed, VYR_SHED_ROW_TEXTURE), 1u);
  void* grass = nullptr;
  ASSERT_NE(VYRShedResFindTexture(shed, "grass.png", &grass), nullptr);
  EXPECT_EQ(VYRTextureGetSubColor(grass), 255u);
  EXPECT_EQ(LogCount("[+SHEDRES_TEX] Loading fail (\"missing.png\").\n"), 1);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(VYRLoadShedResource(&out, MapArchive(script), "maps/none.txt", 0), 0);
  EXPECT_EQ(out, nullptr);
  // The one registered shed is the first; the failed load leaves none behind.
  EXPECT_EQ(Registered(VYRSUBSET_RESOURCE_SHED), 1);
}

TEST_F(ShedTest, LoadsShareAndAdoptionsHandOverTheirTexture) {
  void* out = nullptr;
  ASSERT_EQ(VYRCreateShedResource(&out), 1);
  shed_ = static_cast<__VYRSHEDRESOURCE*>(out);
  // The script is empty because this test loads by path; the archive only supplies the pictures.
  __KZZGA* archive = MapArchive("");
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_NE(VYRShedResLoadTexture(shed_, &first, archive, "maps/grass.png", 0), nullptr);
  ASSERT_NE(VYRShedResLoadTexture(shed_, &second, archive, "maps/grass.png", 0), nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(KZInterfaceGetReference(first), 2);
  EXPECT_EQ(VYRShedResLoadTexture(shed_, &second, archive, "maps/none.png", 0), nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(VYRShedResLoadTexture(nullptr, &second, archive, "maps/grass.png", 0), nullptr);
  EXPECT_EQ(LogCount("[+TEXTURE_SHED] Need shed resource.\n"), 1);

  // A texture of a held name: the held element gains a reference.
  VYRITEXTURE* same = TextureOf(imagegen::Pixels(2, 2, 0xff0000ffu), "maps/grass.png");
  void* element = nullptr;
  ASSERT_NE(VYRShedResAddTexture(shed_, &element, same), nullptr);
  EXPECT_EQ(element, first);
  EXPECT_EQ(KZInterfaceGetReference(first), 3);
  // A new name: a new element holding the texture, which has left the registry.
  VYRITEXTURE* fresh = TextureOf(imagegen::Pixels(8, 2, 0xff0000ffu), "fresh");
  ASSERT_NE(VYRShedResAddTexture(shed_, &element, fresh), nullptr);
  EXPECT_EQ(VYRTextureGetWidth(element), 8u);
  // Zero covers both textures handed over so far, the one that joined a held element as well as
  // the fresh one. Neither is the test's to close any more.
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
  // The event writes through this pointer, which travels as a KZITEM; width comes first, then
  // height.
  DWORD description[3] = {};
  KZInterfaceEvent(element, VYROBJEVENT_TEXTURE_DESC, reinterpret_cast<KZITEM>(description));
  EXPECT_EQ(description[0], 8u);
  EXPECT_EQ(description[1], 2u);
  // A texture that someone else holds too stays theirs.
  VYRITEXTURE* shared = TextureOf(imagegen::Pixels(2, 2, 0xff0000ffu), "shared");
  KZInterfaceAddReference(shared);
  // Adoption needs the caller's reference to be the only one. With two it is refused and the count
  // is left alone, so both closes below belong to the test.
  EXPECT_EQ(VYRShedResAddTexture(shed_, &element, shared), nullptr);
  EXPECT_EQ(element, nullptr);
  KZInterfaceClose(shared);
  KZInterfaceClose(shared);

  // A reference released to zero takes the element out of its row.
  ASSERT_EQ(Count(shed_, VYR_SHED_ROW_TEXTURE), 2u);
  void* fresh_element = nullptr;
  VYRShedResFindTexture(shed_, "fresh", &fresh_element);
  // The fresh element has a single reference, from its adoption, because the search above added
  // none. One close is therefore enough to end it.
  KZInterfaceClose(fresh_element);
  EXPECT_EQ(Count(shed_, VYR_SHED_ROW_TEXTURE), 1u);

  // Closing closes what the caller still references.
  KZInterfaceClose(shed_);
  shed_ = nullptr;
  EXPECT_EQ(LogCount("[+SHEDRESOURCE] Closed.\n"), 1);
  // The log counts elements and not references: the grass still has three references and is listed
  // as 1.
  EXPECT_EQ(LogCount("[+SHEDRESOURCE] #TEXTURE            -> 1\n"), 1) << log_.Text();
}

TEST_F(ShedTest, DeviceEventsReachTheShedAndCloseEndsIt) {
  void* out = nullptr;
  ASSERT_EQ(VYRCreateShedResource(&out), 1);
  shed_ = static_cast<__VYRSHEDRESOURCE*>(out);
  EXPECT_EQ(LogCount("[+SHEDRESOURCE] Create.\n"), 1);
  void* element = nullptr;
  ASSERT_NE(VYRShedResLoadTexture(shed_, &element, MapArchive(""), "maps/grass.png", 0), nullptr);
  LoseAndReset();
  EXPECT_NE(static_cast<VYRITEXTURE*>(element)->fields.texture, nullptr) << "a managed texture outlives the reset";
  EXPECT_EQ(VYREventShedResource(nullptr, VYROBJEVENT_LOST, 0), 0);
  // The handler can also be called directly; a null shed gives 0, a real one 1.
  EXPECT_EQ(VYREventShedResource(shed_, VYROBJEVENT_RESET, 0), 1);
  EXPECT_EQ(Registered(VYRSUBSET_RESOURCE_SHED), 1);
  // The close event ends the shed just as KZInterfaceClose does, so the pointer is dropped at once
  // to keep TearDown from using it.
  EXPECT_EQ(KZInterfaceEvent(shed_, VYROBJEVENT_CLOSE, 0), 1);
  shed_ = nullptr;
  EXPECT_EQ(Registered(VYRSUBSET_RESOURCE_SHED), 0);
  EXPECT_EQ(LogCount("[+SHEDRESOURCE] Closed.\n"), 1);
}

TEST_F(ShedTest, FontsShareByFaceSizeWeightAndSlant) {
  void* out = nullptr;
  ASSERT_EQ(VYRCreateShedResource(&out), 1);
  shed_ = static_cast<__VYRSHEDRESOURCE*>(out);
  void* plain = nullptr;
  void* again = nullptr;
  void* bold = nullptr;
  void* slanted = nullptr;
  // Four requests make three elements: the second equals the first in face, size, weight and
  // slant, while the others differ in weight or slant alone.
  ASSERT_NE(VYRShedResCreateDXFont(shed_, &plain, u"Verdana", 13, 400, 0), nullptr);
  ASSERT_NE(VYRShedResCreateDXFont(shed_, &again, u"Verdana", 13, 400, 0), nullptr);
  ASSERT_NE(VYRShedResCreateDXFont(shed_, &bold, u"Verdana", 13, 700, 0), nullptr);
  ASSERT_NE(VYRShedResCreateDXFont(shed_, &slanted, u"Verdana", 13, 400, 1), nullptr);
  EXPECT_EQ(plain, again);
  EXPECT_EQ(KZInterfaceGetReference(plain), 2);
  EXPECT_NE(plain, bold);
  EXPECT_NE(plain, slanted);
  EXPECT_EQ(Count(shed_, VYR_SHED_ROW_FONT), 3u);
  EXPECT_EQ(LogCount("[+DXFONT_SHED] Add reference. (\"Verdana\", Size: 13, Weight: 400, Standard Reference: 2)\n"), 1)
      << log_.Text();
  EXPECT_EQ(LogCount("[+DXFONT_SHED] Create. (\"Verdana\", Size: 13, Weight: 400, Italic)\n"), 1);
  void* found = nullptr;
  EXPECT_NE(VYRShedResFindDXFont(shed_, u"Verdana", 13, 700, 0, &found), nullptr);
  EXPECT_EQ(found, bold);
  EXPECT_EQ(VYRShedResFindDXFont(shed_, u"verdana", 13, 700, 0, &found), nullptr) << "faces compare exactly";
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(VYRShedResFind(shed_, VYR_SHED_ROW_FONT, "", nullptr), nullptr) << "font records have no name";
  EXPECT_EQ(Registered(VYRSUBSET_DIRECTX_FONT), 0);

  // A font object of a held kind joins the held element; a new kind becomes an element.
  void* font = nullptr;
  // The font object is handed over with the call that adds it, so the variable can be reused below
  // without a close. Bold had one reference and now has two.
  ASSERT_EQ(VYRCreateDXFont(&font, u"Verdana", 13, 700, 0), 1);
  void* element = nullptr;
  ASSERT_NE(VYRShedResAddDXFont(shed_, &element, font), nullptr);
  EXPECT_EQ(element, bold);
  EXPECT_EQ(KZInterfaceGetReference(bold), 2);
  ASSERT_EQ(VYRCreateDXFont(&font, u"Verdana", 20, 400, 0), 1);
  ASSERT_NE(VYRShedResAddDXFont(shed_, &element, font), nullptr);
  EXPECT_EQ(KZInterfaceGetSubset(element), VYRSUBSET_RESOURCE_DX_FONT);
  EXPECT_EQ(Count(shed_, VYR_SHED_ROW_FONT), 4u);
  EXPECT_EQ(Registered(VYRSUBSET_DIRECTX_FONT), 0);

  // The elements draw as fonts do, and come through a device reset.
  FlatScreen();
  VYRDXFONTDRAWREQUEST request{u"WWWW", {0, 0, kDeviceWidth, kDeviceHeight}, 0xffffffffu, DT_LEFT | DT_TOP};
  LoseAndReset();
  // A Direct3D 9 reset puts the device states back to their defaults, so the screen is set up
  // again before drawing.
  FlatScreen();
  VYRBeginScene();
  // The request is passed by address as a KZITEM, so it has to stay alive until the event returns.
  EXPECT_EQ(KZInterfaceEvent(element, VYROBJEVENT_FONT_DRAW, reinterpret_cast<KZITEM>(&request)), 1);
  VYREndScene();
  // The text starts in the top left corner, so this area of 40 by 20 pixels has to catch some of
  // it. Glyph shapes depend on the installed font, hence a count above zero and no exact pixels.
  int lit = 0;
  for (LONG x = 0; x < 40; ++x)
    for (LONG y = 0; y < 20; ++y) lit += Pixel(x, y) != 0xff000000u;
  EXPECT_GT(lit, 0);

  KZInterfaceClose(shed_);
  shed_ = nullptr;
  EXPECT_EQ(LogCount("[+SHEDRESOURCE] #FONT               -> 4\n"), 1);
  EXPECT_EQ(LogCount("[+DXFONT_SHED] Closed. (\"Verdana\", Size: 20, Weight: 400, Standard)\n"), 1);
}

TEST_F(ShedTest, ModelsLoadOnceAndRefuseBrokenFiles) {
  void* out = nullptr;
  ASSERT_EQ(VYRCreateShedResource(&out), 1);
  shed_ = static_cast<__VYRSHEDRESOURCE*>(out);
  __KZZGA* archive = MapArchive("");
  void* a = nullptr;
  void* b = nullptr;
  ASSERT_NE(VYRShedResLoadVMH(shed_, &a, archive, "maps/tree.vmh", 0x1u), nullptr);
  // The second load passes other flags and still gets the same model: the name alone decides, and
  // the flags of the first load stand.
  ASSERT_NE(VYRShedResLoadVMH(shed_, &b, archive, "maps/tree.vmh", 0), nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(KZInterfaceGetReference(a), 2);
  EXPECT_EQ(LogCount("[+VMH_SHED] Create. (File name: \"maps/tree.vmh\", Resources:1, Frames: 3, Bones: 1)\n"), 1);
  EXPECT_EQ(Registered(VYRSUBSET_VMH_MODEL), 0) << "elements are not registered";
  EXPECT_EQ(VYRShedResLoadVMX(shed_, &b, archive, "maps/grass.png", 0), nullptr) << "not a model";
  EXPECT_EQ(VYRShedResLoadVMX(shed_, nullptr, archive, "maps/box.vmx", 0), nullptr);
  EXPECT_EQ(LogCount("[+VMX_SHED] Initialize value error.\n"), 1);
  EXPECT_EQ(VYRShedResLoadVMX(shed_, &b, archive, "maps/gone.vmx", 0), nullptr);
  EXPECT_EQ(LogCount("[+VMX_SHED] File loading fail. (\"maps/gone.vmx\")\n"), 1);
  // None of the three refused loads leaves an element behind, so the tree is alone in its row.
  EXPECT_EQ(Count(shed_, VYR_SHED_ROW_VMH), 1u);
}

TEST_F(ShedTest, HeightMapObjectsFindTheirModelsDrawAndCollide) {
  __KZZGA* archive = MapArchive(vyrwriters::WriteShedScript({{"VMH", {{"DESC", "tree.vmh"}}}}));
  vyrwriters::VhtMap file;
  file.cells = 2;
  file.cell_size = 10.0f;
  // After the position, rotation and scale come the kind and the visible flag. The oak and the
  // ghost name the same model and differ in kind, and the stone names one that the script does not
  // load.
  file.objects = {{"oak", "tree.vmh", {5, 0, 5}, {0, 0, 0}, {1, 1, 1}, 1, 1},
                  {"ghost", "tree.vmh", {-5, 0, -5}, {0, 0, 0}, {1, 1, 1}, 2, 1},
                  {"stone", "stone.vmh", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1, 1}};
  ASSERT_NO_FATAL_FAILURE(LoadMap(file));
  // The map comes first, because loading the resources matches the models to objects that are
  // already there.
  ASSERT_EQ(VYRHMLoadResource(map_, archive, "maps/shed.txt"), 1);
  auto object = [&](DWORD i) { return Object(i); };
  ASSERT_NE(object(0)->model, nullptr);
  EXPECT_EQ(object(0)->model, object(1)->model);
  EXPECT_EQ(object(2)->model, nullptr) << "not in the shed";
  // Two objects with a model, times two frames, make 4. The bone is not counted, and the stone
  // without a model adds nothing.
  EXPECT_EQ(map_->frame_total, 4u) << "the trunk and the root helper, once per object";

  // The oak's trunk stands from (4, 0, 4) to (6, 4, 6).
  __VYRVMHFRAME* frame = nullptr;
  float distance = -1;
  const __KZVECTOR inside{5.5f, 2.0f, 5.0f};  // above the root helper's box
  EXPECT_EQ(VYRHMObjCollision(map_, &inside, 0.5f, &frame, &distance), object(0));
  ASSERT_NE(frame, nullptr);
  EXPECT_STREQ(frame->name, "trunk");
  // The distance runs to the object's position (5, 0, 5), not to the middle of the trunk: 0.5 in x
  // and 2 in y.
  EXPECT_NEAR(distance, std::sqrt(0.25f + 4.0f), 1e-5);
  // The ghost (kind 2) never collides; the bone's wide box is not tested.
  const __KZVECTOR ghost{-5, 1, -5}, beside{20, 1, 5};
  EXPECT_EQ(VYRHMObjCollision(map_, &ghost, 1.0f, &frame, &distance), nullptr);
  // A miss resets both outputs, so a caller cannot mistake the values of the earlier hit for new
  // ones.
  EXPECT_EQ(frame, nullptr);
  EXPECT_EQ(distance, 0.0f);
  // The 100 passed here does not widen the trunk's box enough to reach the point, and a null
  // distance is accepted.
  EXPECT_EQ(VYRHMObjCollision(map_, &beside, 100.0f, &frame, nullptr), nullptr);
  EXPECT_EQ(VYRHMTurnObjVisible(map_, "oak", 0), 1);
  EXPECT_EQ(VYRHMObjCollision(map_, &inside, 0.5f, &frame, nullptr), nullptr) << "hidden";
  // The oak has to be visible again for the drawing below.
  VYRHMTurnObjVisible(map_, "oak", 1);

  // Looking down at the oak from above: its trunk is in view, the ghost's is not.
  __KZMATRIX camera{}, projection{};
  // This is the camera's place in the world, not a view matrix: its up axis is world z, it looks
  // along -y, and it stands at (5, 20, 5).
  camera._11 = 1, camera._23 = 1, camera._32 = -1, camera._44 = 1;
  camera._41 = 5, camera._42 = 20, camera._43 = 5;
  // A scale of 4 lets the view reach a quarter of the depth to each side. At the ground, 20 below,
  // that is x from 0 to 10, and the ghost's trunk ends at -4.
  projection._11 = projection._22 = 4.0f;
  ASSERT_EQ(VYRHMUpdate(map_, &projection, &camera), 1);
  int drawn = 0;
  // The callback is a plain function pointer, so the lambda cannot capture `drawn`. A static can
  // be used without a capture and is pointed at the local count here.
  static int* counter = nullptr;
  counter = &drawn;
  VYRVMHDRAWCALLBACK count = [](__VYRVMHFRAME*, __KZMATRIX*) {
    ++*counter;
    return 1;
  };
  VYRBeginScene();
  EXPECT_EQ(VYRHMRenderUpObj(map_, count), 1);
  VYREndScene();
  EXPECT_EQ(drawn, 1) << "only the oak's trunk";
  auto* model = static_cast<__VYRVMHMODEL*>(object(0)->model);
  // Both objects share one model and so one world matrix. The ghost comes second and moves it to x
  // = -5 even though its trunk is out of view, so the matrix does not stay with the oak.
  EXPECT_FLOAT_EQ(model->depict.world._41, -5.0f) << "the last object drawn placed the model";
}

TEST_F(ShedTest, HeightMapShedComesWithItsScriptAndItsModelsGoWithIt) {
  __KZZGA* archive = MapArchive(vyrwriters::WriteShedScript({{"VMH", {{"DESC", "tree.vmh"}}}}));
  vyrwriters::VhtMap file;
  file.cells = 2;
  file.cell_size = 10.0f;
  file.objects = {{"oak", "tree.vmh", {5, 0, 5}, {0, 0, 0}, {1, 1, 1}, 1, 1}};
  ASSERT_NO_FATAL_FAILURE(LoadMap(file));
  EXPECT_EQ(map_->shed, nullptr);
  EXPECT_EQ(LogCount("[+SHEDRESOURCE] Create.\n"), 0);

  // Each load makes a new shed, and the frame total starts over: it is 2 after the second load
  // too, not 4.
  for (int load = 1; load <= 2; ++load) {
    ASSERT_EQ(VYRHMLoadResource(map_, archive, "maps/shed.txt"), 1);
    EXPECT_EQ(LogCount("[+SHEDRESOURCE] Create.\n"), load);
    EXPECT_EQ(map_->frame_total, 2u) << "the current shed's trunk and root, load " << load;
  }
  const __KZVECTOR inside{5.5f, 2.0f, 5.0f};
  // The frame and distance outputs may both be null when only the object is wanted.
  ASSERT_NE(VYRHMObjCollision(map_, &inside, 0.5f, nullptr, nullptr), nullptr);

  // A script that fails closes the old shed and leaves no object with its models.
  EXPECT_EQ(VYRHMLoadResource(map_, archive, "maps/missing.txt"), 0);
  EXPECT_EQ(Object(0)->model, nullptr);
  EXPECT_EQ(map_->frame_total, 0u);
  EXPECT_EQ(VYRHMObjCollision(map_, &inside, 0.5f, nullptr, nullptr), nullptr);
  VYRBeginScene();
  // Objects without a model are passed over, and drawing still reports success.
  EXPECT_EQ(VYRHMRenderObj(map_, nullptr), 1);
  EXPECT_EQ(VYRHMRenderUpObj(map_, nullptr), 1);
  VYREndScene();
}

TEST_F(ShedTest, HeightMapObjectsDrawFromTheirModelsBuffersThroughAReset) {
  constexpr D3DCOLOR kBark = 0xff804000u;
  Model panel;
  Resource bark = MakeResource("bark");
  bark.stages = {{0, "bark.png"}};
  panel.resources = {bark};
  // The panel covers 8 to 24 in x and y and its object stands at the origin, so the pixel (16, 16)
  // read below is its middle.
  panel.frames = {Helper("root", 1, 0), Mesh("panel", 2, 1, 32, 8, 8, 24, 24, 50)};
  ZgaNode maps{"maps",
               true,
               "",
               {{"shed.txt", false, vyrwriters::WriteShedScript({{"VMH", {{"DESC", "panel.vmh"}}}}), {}},
                {"panel.vmh", false, modelwriter::WriteVmh(panel), {}},
                {"bark.png", false, Png(kBark), {}}}};
  __KZZGA* archive = Archive({maps});
  vyrwriters::VhtMap file;
  // The test never calls VYRHMUpdate, so no camera has been given to the map; this kind is drawn
  // all the same.
  file.objects = {{"sign", "panel.vmh", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, VYR_HM_OBJECT_ALWAYS_DRAWN, 1}};
  ASSERT_NO_FATAL_FAILURE(LoadMap(file));
  ASSERT_EQ(VYRHMLoadResource(map_, archive, "maps/shed.txt"), 1);

  // Every call sets the screen up afresh, because a device reset comes between the two calls.
  auto drawn_colour = [&] {
    FlatScreen();
    VYRTurnCulling(1);
    VYRBeginScene();
    EXPECT_EQ(VYRHMRenderObj(map_, nullptr), 1);
    VYREndScene();
    return Pixel(16, 16);
  };
  EXPECT_EQ(drawn_colour(), kBark);
  // In Direct3D 9 a dynamic buffer lives in the default pool, which has to be released before a
  // reset and loses its contents. The second drawing therefore works only if the model restores
  // its vertices.
  LoseAndReset();
  EXPECT_EQ(drawn_colour(), kBark) << "the model's dynamic buffer is filled again";
}

}  // namespace
