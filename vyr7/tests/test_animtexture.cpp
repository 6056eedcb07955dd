// Animated textures: the vxt script, frames shared by name, and stepping.
#include <cmath>
#include <limits>

#include "render_fixture.h"

namespace {

// Checks how an animation gets its frames, which of them it shows as time passes, and what it
// binds for drawing. Frames come from a script or a name list read out of an archive built by the
// test, or are added by hand as tiny blank textures. The animation holds a reference on each frame
// and carries the current frame's texture in its own fields, which is what the stepping and
// drawing tests compare. Each animation has to be closed by the test that made it, since the
// counts of registered objects depend on it.
class AnimTextures : public RenderTest {
 protected:
  // An archive with an "Effects" folder of small pictures named as given.
  __KZZGA* EffectsArchive(const std::vector<std::string>& names, const std::string& script) {
    std::vector<ZgaNode> pictures;
    for (const std::string& name : names)
      pictures.push_back(ZgaFile(name, imagegen::WritePng(imagegen::Gradient(4, 4, true))));
    return Archive({ZgaDirectory("Effects", pictures), ZgaFile("fx.vxt", script)});
  }

  // The directory is put straight in front of each file name, so it needs its own trailing
  // backslash. The load answers 1 even when none of the listed pictures exist.
  static VYRIANIMTEXTURE* LoadScript(__KZZGA* archive, const char* directory = "Effects\\") {
    void* object = nullptr;
    EXPECT_EQ(VYRLoadAnimTextureEx(&object, archive, "fx.vxt", directory), 1);
    return static_cast<VYRIANIMTEXTURE*>(object);
  }

  static VYRITEXTURE* FrameAt(VYRIANIMTEXTURE* animation, DWORD index) {
    return reinterpret_cast<VYRITEXTURE*>(KZArrayAt(animation->frames, index));
  }

  // An animation of `count` frames, each its own one-texel texture.
  static VYRIANIMTEXTURE* Counted(DWORD count) {
    void* object = nullptr;
    EXPECT_EQ(VYRCreateAnimTexture(&object), 1);
    auto* animation = static_cast<VYRIANIMTEXTURE*>(object);
    for (DWORD i = 0; i < count; ++i) {
      void* frame = nullptr;
      EXPECT_EQ(VYRCreateNullTexture(&frame, 1, 1, 0, 1, 0), 1);
      EXPECT_EQ(VYRAnimTextureAddFrame(animation, frame), 1);
      // The animation took its own reference when the frame was added, so the one from creation is
      // given back here. Without this the frame would outlive the animation.
      KZInterfaceClose(frame);
    }
    return animation;
  }
};

TEST_F(AnimTextures, EmptyOneHasTheDefaults) {
  void* object = nullptr;
  ASSERT_EQ(VYRCreateAnimTexture(&object), 1);
  auto* animation = static_cast<VYRIANIMTEXTURE*>(object);
  EXPECT_EQ(animation->header.subset, 0x99d2ecc1u);
  EXPECT_STREQ(animation->header.desc, "VYRIANIMTEXTURE");
  EXPECT_EQ(animation->frames_per_second, 24.0f);
  EXPECT_EQ(animation->loop, 1);
  EXPECT_EQ(animation->alpha, 127);
  EXPECT_EQ(animation->sub_color, 0u);
  EXPECT_EQ(animation->position, 0.0f);
  EXPECT_EQ(animation->fields.texture, nullptr);
  EXPECT_EQ(LogCount("[+ANIMTEXTURE] Create.\n"), 1);
  EXPECT_EQ(VYRAnimTextureUpdate(animation, 1.0f), 0) << "no frames";
  EXPECT_EQ(VYRCreateAnimTexture(nullptr), 0);
  EXPECT_EQ(VYREventAnimTexture(nullptr, VYROBJEVENT_CLOSE, 0), 0);
  // The close event ends the object itself, so no KZInterfaceClose follows.
  EXPECT_EQ(VYREventAnimTexture(animation, VYROBJEVENT_CLOSE, 0), 1);
  EXPECT_EQ(Registered(VYRSUBSET_ANIMATION_TEXTURE), 0);
}

TEST_F(AnimTextures, ScriptKeysApplyInFileOrder) {
  // Loading lowers the output level while frames are read; the value is kept to check that it
  // comes back.
  const DWORD level = KZOutputGetLevel();
  __KZZGA* archive = EffectsArchive({"a.png", "b.png", "c.png"},
                                    "# a test effect\r\n"
                                    "FPS = 12\r\n"
                                    "SUBCOLOR=FF00FF00\r\n"
                                    "\r\n"
                                    "FILE=a.png\r\n"
                                    "FILE = b.png\r\n"
                                    "file=c.png\r\n"
                                    "FILE=missing.png\r\n"
                                    "FILE=c.png\r\n"
                                    "SUBCOLOR=FFFFFFFF\r\n"
                                    "ALPHA=1FF\r\n"
                                    "SPEED=3\r\n");
  VYRIANIMTEXTURE* animation = LoadScript(archive);
  ASSERT_NE(animation, nullptr);
  // Five file lines give three frames: the lower-case key is ignored, and the missing picture adds
  // nothing. Spaces around the equals sign are accepted.
  ASSERT_EQ(KZArrayGetSize(animation->frames), 3u);
  EXPECT_EQ(animation->last_frame, 2.0f);
  EXPECT_EQ(animation->frames_per_second, 12.0f);
  // ALPHA is read as hexadecimal: 1FF is 511, which does not fit and ends up as 255.
  EXPECT_EQ(animation->alpha, 255);
  EXPECT_EQ(animation->sub_color, 0xffffffffu);
  // A SUBCOLOR line reaches only the frames loaded after it. These were loaded under FF00FF00, so
  // the later FFFFFFFF changes the animation's value and leaves theirs alone.
  for (DWORD i = 0; i < 3; ++i) EXPECT_EQ(VYRTextureGetSubColor(FrameAt(animation, i)), 0xff00ff00u) << i;
  EXPECT_STREQ(VYRTextureGetDesc(FrameAt(animation, 2)), "Effects\\c.png");
  EXPECT_EQ(animation->fields.texture, FrameAt(animation, 0)->fields.texture) << "frame 0 shows";
  EXPECT_EQ(animation->fields.width, 4u);
  EXPECT_EQ(LogCount("[+ANIMTEXTURE] Load frame. (\"Effects\\a.png\")\n"), 1);
  EXPECT_EQ(LogCount("[+ANIMTEXTURE] Load frame. ("), 3);
  EXPECT_EQ(LogCount("[+ANIMTEXTURE] Load textures. (Count: 3).\n"), 1);
  EXPECT_EQ(LogCount("[+TEXTURE]"), 0) << "the frames' own loads are silent";
  EXPECT_EQ(KZOutputGetLevel(), level) << "the level is back";
  KZInterfaceClose(animation);
}

TEST_F(AnimTextures, SharedFramesAndClosing) {
  __KZZGA* archive = EffectsArchive({"a.png"}, "FILE=a.png\nFILE=a.png\n");
  VYRIANIMTEXTURE* first = LoadScript(archive);
  VYRIANIMTEXTURE* second = LoadScript(archive);
  VYRITEXTURE* frame = FrameAt(first, 0);
  EXPECT_EQ(FrameAt(second, 1), frame);
  // Two animations with two lines each make four references to one texture, because a name that is
  // already loaded gives the existing object.
  EXPECT_EQ(KZInterfaceGetReference(frame), 4);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 1);
  KZInterfaceClose(first);
  // Closing the first animation returns its two references, 4 - 2 = 2; the second returns the rest
  // and the texture goes.
  EXPECT_EQ(KZInterfaceGetReference(frame), 2);
  KZInterfaceClose(second);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

TEST_F(AnimTextures, ScriptThatCannotBeReadLeavesAnEmptyObject) {
  __KZZGA* archive = EffectsArchive({}, "FILE=a.png\n");
  void* object = nullptr;
  EXPECT_EQ(VYRLoadAnimTextureEx(&object, archive, "none.vxt", nullptr), 0);
  // A failed load still hands over an object, so the caller has to close it even after an answer
  // of 0.
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(KZArrayGetSize(static_cast<VYRIANIMTEXTURE*>(object)->frames), 0u);
  KZInterfaceClose(object);

  // Every frame missing: no frames, updates answer 0 and binding binds nothing.
  VYRIANIMTEXTURE* animation = LoadScript(archive);
  EXPECT_EQ(KZArrayGetSize(animation->frames), 0u);
  EXPECT_EQ(VYRAnimTextureUpdate(animation, 0.1f), 0);
  EXPECT_EQ(VYRRenderAnimTexture(animation), 1);
  EXPECT_EQ(Device()->bound_textures[0], nullptr);
  EXPECT_EQ(LogCount("[+ANIMTEXTURE] Load textures. (Count: 0).\n"), 1);
  KZInterfaceClose(animation);
}

// Lines hold 259 characters and a frame's full name 247; longer ones are skipped,
// never overrun.
TEST_F(AnimTextures, LongLinesAndNamesAreBounded) {
  // 243 characters and ".png" make 247, the longest name that fits; one more makes 248. With
  // "FILE=" in front, the lines are 252 and 253 characters, both under the line limit, so the
  // second is refused for its name and not for its line.
  const std::string fits(243, 'n');
  const std::string too_long(244, 'n');
  const std::string script = "FILE=" + fits + ".png\n" + "FILE=" + too_long + ".png\n" +
                             "FILE=" + std::string(300, 'x') + "\n" + "FPS=" + std::string(300, '1') + "\nALPHA=20\n";
  __KZZGA* archive = Archive({ZgaFile(fits + ".png", imagegen::WritePng(imagegen::Pixels(2, 2, 0xff0000ffu))),
                              ZgaFile(too_long + ".png", imagegen::WritePng(imagegen::Pixels(2, 2, 0xff0000ffu))),
                              ZgaFile("fx.vxt", script)});
  VYRIANIMTEXTURE* animation = LoadScript(archive, nullptr);
  EXPECT_EQ(KZArrayGetSize(animation->frames), 1u);
  // The value is hexadecimal, so 20 means 32.
  EXPECT_EQ(animation->alpha, 0x20) << "lines after the long ones are read";
  KZInterfaceClose(animation);

  // The directory counts towards the full name: 250 characters are over the limit before any file
  // name is added.
  const std::string long_directory(250, 'd');
  VYRIANIMTEXTURE* nothing = LoadScript(archive, long_directory.c_str());
  EXPECT_EQ(KZArrayGetSize(nothing->frames), 0u);
  KZInterfaceClose(nothing);
}

TEST_F(AnimTextures, LoadingFromANameList) {
  __KZZGA* archive = EffectsArchive({"a.png", "b.png"}, "");
  // The null ends the list ahead of the count of 5. Three names are tried, the missing one adds no
  // frame, and the last entry is never reached.
  const char* names[] = {"Effects\\a.png", "Effects\\nope.png", "Effects\\b.png", nullptr, "Effects\\a.png"};
  void* object = nullptr;
  ASSERT_EQ(VYRLoadAnimTexture(&object, archive, names, 5, 0xff00ff00u, 200), 1);
  auto* animation = static_cast<VYRIANIMTEXTURE*>(object);
  EXPECT_EQ(KZArrayGetSize(animation->frames), 2u);
  EXPECT_EQ(animation->alpha, 200);
  EXPECT_EQ(VYRTextureGetSubColor(FrameAt(animation, 1)), 0xff00ff00u);
  EXPECT_EQ(animation->fields.texture, FrameAt(animation, 0)->fields.texture);
  EXPECT_EQ(LogCount("[+ANIMTEXTURE] Load textures. (Count: 3).\n"), 1) << "names tried up to the null";
  EXPECT_EQ(VYRAnimTextureLoadFrame(animation, archive, "Effects\\a.png"), 1);
  // last_frame is an index, not a count: the third frame makes it 2.
  EXPECT_EQ(animation->last_frame, 2.0f);
  EXPECT_EQ(VYRAnimTextureLoadFrame(animation, archive, nullptr), 0);
  EXPECT_EQ(VYRAnimTextureLoadFrame(nullptr, archive, "Effects\\a.png"), 0);
  EXPECT_EQ(VYRAnimTextureAddFrame(animation, nullptr), 0);
  KZInterfaceClose(animation);
}

TEST_F(AnimTextures, AddingFramesCountsThem) {
  VYRIANIMTEXTURE* animation = Counted(2);
  EXPECT_EQ(animation->last_frame, 1.0f);
  EXPECT_EQ(KZInterfaceGetReference(FrameAt(animation, 0)), 1) << "the animation holds the only reference";
  KZInterfaceClose(animation);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

TEST_F(AnimTextures, SteppingTable) {
  struct Case {
    const char* name;
    int loop;
    float start;
    float elapsed;
    float position;
    DWORD shown;
    int result;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With 24 frames at the default 24 per second, the last index is 23 and half a second is 12
  // frames. From 22.5 that gives 34.5, which becomes 0 when looping and 23 when not. Landing
  // exactly on 23 does not wrap. The answer is 0 only when time passes and a animation that does
  // not loop is held at its last frame; with no time passed it is 1.
  const Case cases[] = {
      {"half a second", 1, 0.0f, 0.5f, 12.0f, 12, 1},
      {"wraps past the last, the overshoot dropped", 1, 22.5f, 0.5f, 0.0f, 0, 1},
      {"lands on the last", 1, 22.0f, 1.0f / 24.0f, 23.0f, 23, 1},
      {"one frame forward by hand", 1, 6.0f, 0.0f, 6.0f, 6, 1},
      {"stops at the last", 0, 22.5f, 0.5f, 23.0f, 23, 0},
      {"stopped stays stopped", 0, 23.0f, 0.1f, 23.0f, 23, 0},
      {"stopped, no time", 0, 23.0f, 0.0f, 23.0f, 23, 1},
      {"negative position shows the first", 1, -5.0f, 0.0f, -5.0f, 0, 1},
  };
  VYRIANIMTEXTURE* animation = Counted(24);
  for (const Case& c : cases) {
    animation->loop = c.loop;
    // Position and loop are set afresh for every case, so the rows do not depend on their order.
    animation->position = c.start;
    EXPECT_EQ(VYRAnimTextureUpdate(animation, c.elapsed), c.result) << c.name;
    EXPECT_FLOAT_EQ(animation->position, c.position) << c.name;
    EXPECT_EQ(animation->fields.texture, FrameAt(animation, c.shown)->fields.texture) << c.name;
  }
  // Comparisons with not-a-number are false, so a plain range check can let it through, and
  // converting it to an index is undefined in C++.
  animation->position = nan;
  EXPECT_EQ(VYRAnimTextureUpdate(animation, 0.0f), 1);
  EXPECT_EQ(animation->fields.texture, FrameAt(animation, 0)->fields.texture) << "not a number shows the first";
  // 1e30 is far beyond any DWORD, so the wrap to 0 has to come before the position is turned into
  // a frame index, even when no time passes.
  animation->position = 1e30f;
  animation->loop = 1;
  EXPECT_EQ(VYRAnimTextureUpdate(animation, 0.0f), 1);
  EXPECT_EQ(animation->position, 0.0f);
  KZInterfaceClose(animation);
}

TEST_F(AnimTextures, BindsItsCurrentFrame) {
  __KZZGA* archive =
      Archive({ZgaDirectory("Effects", {ZgaFile("r.png", imagegen::WritePng(imagegen::Pixels(4, 4, 0xffff0000u))),
                                        ZgaFile("g.png", imagegen::WritePng(imagegen::Pixels(4, 4, 0xff00ff00u)))}),
               ZgaFile("fx.vxt", "FILE=r.png\nFILE=g.png\n")});
  VYRIANIMTEXTURE* animation = LoadScript(archive);
  FlatScreen();
  VYRSetTextureMode(0, 0, 0);
  ASSERT_EQ(VYRRenderAnimTexture(animation), 1);
  // The vertices are white so that the pixel read back is the texture's own colour.
  ASSERT_EQ(Draw(Quad(0, 0, 8, 8, 0xffffffffu)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), 0xffff0000u);
  animation->position = 1.0f;
  // Setting the position alone does not change the shown texture; an update with no elapsed time
  // picks frame 1 without moving on.
  VYRAnimTextureUpdate(animation, 0.0f);
  // The animation can be set where a plain texture is expected, because its fields hold the
  // current frame's texture.
  VYRSetTexture(0, animation);
  ASSERT_EQ(Draw(Quad(0, 0, 8, 8, 0xffffffffu)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), 0xff00ff00u);
  // Slot 0 is emptied first, so the device is not left with a closed animation bound.
  VYRSetTexture(0, nullptr);
  KZInterfaceClose(animation);
}

}  // namespace
