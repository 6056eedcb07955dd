// The screens' frame under the pointer, built from the data kit's pictures and sounds:
// the options panel (mute toggles and volume bars against the options file and the
// sound manager), hover pictures and sounds, the cursor, the frame of the locations
// that hide it, the inventory and the tutorial, and the words the menu and the dialogs'
// buttons show.
#include <dsoundtest.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gamecaptions.h"
#include "net/msgmatch.h"
#include "scratch_folder.h"
#include "shell/optionsrecord.h"
#include "shell/scenetransition.h"
#include "shell/soundmanager.h"
#include "testsupport/frame_readback.h"
#include "testsupport/screen_fakes.h"

namespace {

using Rect = std::array<LONG, 4>;

// A control's source rectangle in texels, read back from its texture coordinates.
Rect Source(const zyvUIComponent* widget) {
  const float w = static_cast<float>(widget->m_nTexWidth), h = static_cast<float>(widget->m_nTexHeight);
  auto texel = [](float coordinate, float size) { return static_cast<int>(std::lround(coordinate * size)); };
  return {texel(widget->m_fUV[0], w), texel(widget->m_fUV[1], h), texel(widget->m_fUV[6], w),
          texel(widget->m_fUV[7], h)};
}

D3DCOLOR Pixel(float x, float y) { return FramePixel(static_cast<LONG>(x), static_cast<LONG>(y)); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the options file holds, read the way the game reads it at start-up.
OptionsRecord Saved() {
  OptionsRecord saved;
  saved.Load();
  return saved;
}

// The volume bars by hand: positions 0 to 100 over a 280-pixel track at panel (293, 201)
// + (100, 189) and + (100, 218), with a 16 x 20 thumb: 264 / 100 = 2.64 pixels a step.
const float kBarX = 393;
const float kMusicBarY = 390, kEffectBarY = 419;
const float kStep = 2.64f;

// A sound manager on a device whose output is mixed only on request, so a sound that
// was started stays playing until the test stops it.
class WithSound : public Frame {
 protected:
  void SetUp() override {
    Frame::SetUp();
    if (HasFatalFailure()) return;
    *g_pOptions = OptionsRecord();
    BxDirectSoundTestSetManualMix(true);
    sound.Init();
    ASSERT_TRUE(sound.m_bInitialized);
    g_pSoundManager = &sound;
  }
  void TearDown() override {
    g_pSoundManager = nullptr;
    sound.Shutdown();
    BxDirectSoundTestSetManualMix(false);
    *g_pOptions = OptionsRecord();
    Frame::TearDown();
  }
  SoundManager sound;
};

// The options panel open on a screen of the new-start location. The screen is made in
// the game folder (its pictures and sounds); the options file is then written into a
// scratch folder, out of the way of the other tests.
class OptionsPanel : public WithSound {
 protected:
  void SetUp() override {
    WithSound::SetUp();
    if (HasFatalFailure()) return;
    client_->Session().clientLocation = 2;
    ASSERT_EQ(screen.Create(), 1);
    folder = std::make_unique<ScratchFolder>(ScratchFolder::kEnter);
    screen.Click(screen.menuButtons[8]);
    ASSERT_EQ(screen.optionsPanel.m_bVisible, 1);
  }
  void TearDown() override {
    screen.Close();
    folder.reset();
    WithSound::TearDown();
  }

  zyvUICScroll* Bar(bool music) { return music ? screen.musicScroll : screen.effectScroll; }

  PlainScreen screen;
  std::unique_ptr<ScratchFolder> folder;
};

TEST_F(OptionsPanel, MuteTogglesSwitchSaveAndApply) {
  // The defaults: music 0.8 gives -10000 x 0.2 x 0.2, truncated to -399; effects 1.0 give 0.
  EXPECT_EQ(sound.m_nMusicAttenuation, -399);
  EXPECT_EQ(sound.m_nEffectAttenuation, 0);
  EXPECT_EQ(screen.musicMuteMark.m_bVisible, 0);
  const struct {
    bool music;  // the toggle clicked
    int musicMute, effectMute;
    LONG musicAttenuation, effectAttenuation;
  } steps[] = {
      {true, 1, 0, -10000, 0},
      {false, 1, 1, -10000, -10000},
      {true, 0, 1, -399, -10000},
      {false, 0, 0, -399, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.music ? "music" : "effects") << " toggle to " << s.musicMute << "/"
                                    << s.effectMute);
    EXPECT_EQ(screen.Click(s.music ? screen.musicToggle : screen.effectToggle), 1);
    EXPECT_EQ(g_pOptions->m_bMusicMute, s.musicMute);
    EXPECT_EQ(g_pOptions->m_bEffectMute, s.effectMute);
    EXPECT_EQ(screen.musicMuteMark.m_bVisible, s.musicMute);
    EXPECT_EQ(screen.effectMuteMark.m_bVisible, s.effectMute);
    EXPECT_EQ(sound.m_nMusicAttenuation, s.musicAttenuation);
    EXPECT_EQ(sound.m_nEffectAttenuation, s.effectAttenuation);
    // Saved at once: the file's mutes at offsets 12 and 16, the volumes untouched.
    const std::string file = ReadFile("Brallox.opt");
    ASSERT_EQ(file.size(), 20u);
    EXPECT_EQ(file[12], s.musicMute);
    EXPECT_EQ(file[16], s.effectMute);
    const OptionsRecord saved = Saved();
    EXPECT_EQ(saved.m_bMusicMute, s.musicMute);
    EXPECT_EQ(saved.m_bEffectMute, s.effectMute);
    EXPECT_FLOAT_EQ(saved.m_fMusicVolume, 0.8f);
    EXPECT_FLOAT_EQ(saved.m_fEffectVolume, 1.0f);
    EXPECT_EQ(screen.optionsPanel.m_bVisible, 1);
  }

  // Muted effects: the press's click sound no longer starts.
  screen.Click(screen.effectToggle);
  sound.Stop(-1);
  screen.Send(WM_LBUTTONDOWN, 100, 100);
  EXPECT_EQ(sound.IsPlaying(45), 0);
  screen.Send(WM_LBUTTONUP, 100, 100);

  // The close button saves, closes, and the marks follow the record when it opens again.
  EXPECT_EQ(screen.Click(screen.optionsClose), 1);
  EXPECT_EQ(screen.optionsPanel.m_bVisible, 0);
  EXPECT_EQ(screen.effectMuteMark.m_bVisible, 0);
  EXPECT_EQ(screen.dialogOpen, 0);
  EXPECT_EQ(Saved().m_bEffectMute, 1);
  screen.Click(screen.menuButtons[8]);
  EXPECT_EQ(screen.effectMuteMark.m_bVisible, 1);
  EXPECT_EQ(screen.musicMuteMark.m_bVisible, 0);
}

TEST_F(OptionsPanel, VolumeBarsFollowTheDraggedThumb) {
  const LONG kAny = 1;  // an attenuation not checked (its truncation sits on a float edge)
  const struct {
    bool music;
    int from;                // the bar's value before the drag
    std::vector<int> moves;  // horizontal moves of the pointer, in pixels
    int value;
    float volume;
    LONG attenuation;
  } drags[] = {
      {true, 80, {-80}, 50, 0.5f, -2500},          // 80 pixels are 30.3 steps
      {true, 50, {400}, 100, 1.0f, 0},             // clamped at the top
      {true, 100, {-1000}, 0, 0.0f, -10000},       // and at the bottom, though not muted
      {false, 100, {-133}, 50, 0.5f, -2500},       // 50.4 steps
      {false, 50, {2, 2, 2, 2}, 53, 0.53f, kAny},  // the rest carries: 2, 4 -> 51, 3.36 -> 52, 2.72 -> 53
      {true, 0, {300}, 100, 1.0f, 0},              // past the track's end, onto the mute toggle
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(testing::Message() << (d.music ? "music" : "effects") << " from " << d.from << " to " << d.value);
    zyvUICScroll* bar = Bar(d.music);
    const float bar_y = d.music ? kMusicBarY : kEffectBarY;
    ASSERT_EQ(bar->m_nPos, d.from);
    ASSERT_NEAR(bar->m_pThumb->m_fX, kBarX + kStep * d.from, 0.01f);
    std::filesystem::remove("Brallox.opt");
    float x = kBarX + kStep * d.from + 8;
    const float y = bar_y + 10;
    EXPECT_EQ(screen.Send(WM_LBUTTONDOWN, x, y), 1);
    for (int move : d.moves) {
      x += move;
      EXPECT_EQ(screen.Send(WM_MOUSEMOVE, x, y), 1);
    }
    // Applied while dragging.
    EXPECT_EQ(bar->m_nPos, d.value);
    const float volume = d.music ? g_pOptions->m_fMusicVolume : g_pOptions->m_fEffectVolume;
    EXPECT_NEAR(volume, d.volume, 1e-6f);
    const LONG attenuation = d.music ? sound.m_nMusicAttenuation : sound.m_nEffectAttenuation;
    if (d.attenuation != kAny) {
      EXPECT_EQ(attenuation, d.attenuation);
    }

    EXPECT_EQ(screen.Send(WM_LBUTTONUP, x, y), 1);
    EXPECT_NEAR(bar->m_pThumb->m_fX, kBarX + kStep * d.value, 0.01f) << "the thumb settles on the value";
    ASSERT_TRUE(std::filesystem::exists("Brallox.opt")) << "saved when the thumb is let go";
    const OptionsRecord saved = Saved();
    EXPECT_NEAR(d.music ? saved.m_fMusicVolume : saved.m_fEffectVolume, d.volume, 1e-6f);
    EXPECT_EQ(g_pOptions->m_bMusicMute, 0) << "the drag clicks no toggle";
    EXPECT_EQ(g_pOptions->m_bEffectMute, 0);
  }
  // The other bar kept its value through all of them.
  EXPECT_EQ(screen.musicScroll->m_nPos, 100);
  EXPECT_EQ(screen.effectScroll->m_nPos, 53);
}

TEST_F(OptionsPanel, ThumbsAndTogglesShowTheirPictures) {
  constexpr D3DCOLOR kThumb = 0xFFF0F0F0u, kSounding = 0xFF3CB43Cu, kMuted = 0xFFC83C3Cu;
  const float toggle_x = 293 + 397, toggle_y = 201 + 189;
  for (bool muted : {false, true}) {
    if (muted) screen.Click(screen.musicToggle);
    VYRSetBackgroundColor(0xFF000000u);
    VYRBeginScene();
    VYRClearDevice(1, 1, 0);
    EXPECT_EQ(screen.Render(), 1);
    VYREndScene();
    for (bool music : {true, false}) {
      const zyvUIComponent* thumb = Bar(music)->m_pThumb;
      EXPECT_EQ(Pixel(thumb->m_fX + 8, thumb->m_fY + 10), kThumb) << "music " << music;
    }
    EXPECT_EQ(Pixel(toggle_x + 9, toggle_y + 9), kSounding);
    // The mark shows past the toggle's right edge while muted.
    EXPECT_EQ(Pixel(toggle_x + 20, toggle_y + 9) == kMuted, muted);
  }
}

TEST_F(OptionsPanel, PressesOffTheThumbChangeNothing) {
  // Music at 80 (thumb 604.2 to 620.2), effects at 100 (thumb 657 to 673).
  const struct {
    float x, y;
    const char* where;
  } presses[] = {
      {400, 400, "on the music track left of its thumb"},
      {630, 400, "on the music track right of its thumb"},
      {600, 429, "on the effects track"},
      {612, 414, "between the bars, under the music thumb"},
      {300, 250, "on the panel"},
      {100, 100, "outside the panel"},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.where);
    EXPECT_EQ(screen.Send(WM_LBUTTONDOWN, p.x, p.y), 0);
    EXPECT_EQ(screen.Send(WM_MOUSEMOVE, p.x + 50, p.y), 0);
    EXPECT_EQ(screen.Send(WM_LBUTTONUP, p.x + 50, p.y), 0);
    EXPECT_EQ(screen.musicScroll->m_nPos, 80);
    EXPECT_EQ(screen.effectScroll->m_nPos, 100);
    EXPECT_NEAR(screen.musicScroll->m_pThumb->m_fX, kBarX + kStep * 80, 0.01f);
    EXPECT_FLOAT_EQ(g_pOptions->m_fMusicVolume, 0.8f);
    EXPECT_FLOAT_EQ(g_pOptions->m_fEffectVolume, 1.0f);
    EXPECT_EQ(sound.m_nMusicAttenuation, -399);
    EXPECT_FALSE(std::filesystem::exists("Brallox.opt"));
  }
  // After a drag has ended, moving over the thumb drags nothing.
  const float x = kBarX + kStep * 80 + 8;
  screen.Send(WM_LBUTTONDOWN, x, 400);
  screen.Send(WM_LBUTTONUP, x, 400);
  screen.Send(WM_MOUSEMOVE, x + 60, 400);
  EXPECT_EQ(screen.musicScroll->m_nPos, 80);
}

TEST_F(Frame, VolumeBarsStartFromTheOptions) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float music, effect;
    int musicValue, effectValue;
  } cases[] = {
      {0.8f, 1.0f, 80, 100}, {0.5f, 0.25f, 50, 25},
      {0.0f, 0.0f, 0, 0},    {0.05f, 0.59f, 5, 59},  // what the bars saved comes back, though 0.05f * 100 < 5
      {1.5f, -0.5f, 100, 0},                         // the file is taken as read: the bars stay on their tracks
      {nan, nan, 80, 100},                           // no number: the defaults the sound manager plays at
  };
  client_->Session().clientLocation = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.music << " / " << c.effect);
    g_pOptions->m_fMusicVolume = c.music;
    g_pOptions->m_fEffectVolume = c.effect;
    PlainScreen screen;
    screen.Create();
    EXPECT_EQ(screen.musicScroll->m_nPos, c.musicValue);
    EXPECT_EQ(screen.effectScroll->m_nPos, c.effectValue);
    EXPECT_NEAR(screen.musicScroll->m_pThumb->m_fX, kBarX + kStep * c.musicValue, 0.01f);
    EXPECT_NEAR(screen.effectScroll->m_pThumb->m_fX, kBarX + kStep * c.effectValue, 0.01f);
    EXPECT_FLOAT_EQ(screen.musicScroll->m_pThumb->m_fY, kMusicBarY);
    EXPECT_FLOAT_EQ(screen.effectScroll->m_pThumb->m_fY, kEffectBarY);
    screen.Close();
  }
  *g_pOptions = OptionsRecord();
}

TEST_F(WithSound, CursorAndHoverStates) {
  client_->Session().clientLocation = 4;  // the lobby: menu buttons 0 and 1 disabled
  PlainScreen screen;
  ASSERT_EQ(screen.Create(), 1);

  const struct { float x, y, cursorY; } points[] = {{500, 300, 285}, {10, 5, -10}, {1023, 767, 752}};
  for (const auto& p : points) {
    screen.Send(WM_MOUSEMOVE, p.x, p.y);
    EXPECT_FLOAT_EQ(screen.cursor->m_fX, p.x);
    EXPECT_FLOAT_EQ(screen.cursor->m_fY, p.cursorY);
  }

  // Menu button i at (344 + 64 i, 697): column i of "Menu.png", hover in rows 64-128.
  zyvUICButton* const* menu = screen.menuButtons;
  sound.Stop(-1);
  EXPECT_EQ(screen.Send(WM_MOUSEMOVE, 503, 729), 1);
  EXPECT_EQ(menu[2]->m_nState, kButtonHover);
  EXPECT_EQ(Source(menu[2]), (Rect{128, 64, 192, 128}));
  EXPECT_EQ(sound.IsPlaying(kUIHoverSound), 1);
  sound.Stop(-1);
  screen.Send(WM_MOUSEMOVE, 505, 740);
  EXPECT_EQ(menu[2]->m_nState, kButtonHover);
  EXPECT_EQ(sound.IsPlaying(kUIHoverSound), 0) << "moving inside does not sound again";
  screen.Send(WM_MOUSEMOVE, 567, 729);  // straight onto button 3
  EXPECT_EQ(menu[2]->m_nState, kButtonNormal);
  EXPECT_EQ(Source(menu[2]), (Rect{128, 0, 192, 64}));
  EXPECT_EQ(menu[3]->m_nState, kButtonHover);
  EXPECT_EQ(Source(menu[3]), (Rect{192, 64, 256, 128}));
  EXPECT_EQ(sound.IsPlaying(kUIHoverSound), 1);
  sound.Stop(-1);
  EXPECT_EQ(screen.Send(WM_MOUSEMOVE, 200, 300), 0);
  EXPECT_EQ(menu[3]->m_nState, kButtonNormal);

  // A disabled button keeps its picture and stays silent.
  EXPECT_EQ(screen.Send(WM_MOUSEMOVE, 375, 729), 0);
  EXPECT_EQ(menu[0]->m_nState, kButtonDisabled);
  EXPECT_EQ(Source(menu[0]), (Rect{0, 192, 64, 256}));
  EXPECT_EQ(sound.IsPlaying(kUIHoverSound), 0);

  // The own-information button at (254, 668) in "Bottom.png".
  EXPECT_EQ(screen.Send(WM_MOUSEMOVE, 270, 685), 1);
  EXPECT_EQ(screen.infoButton->m_nState, kButtonHover);
  EXPECT_EQ(Source(screen.infoButton), (Rect{34, 20, 68, 54}));
  screen.Send(WM_MOUSEMOVE, 200, 300);
  EXPECT_EQ(Source(screen.infoButton), (Rect{0, 20, 34, 54}));

  // The options panel's close button at (460, 461) in "P_option.png".
  screen.Click(menu[8]);
  EXPECT_EQ(screen.Send(WM_MOUSEMOVE, 515, 475), 1);
  EXPECT_EQ(Source(screen.optionsClose), (Rect{0, 370, 113, 400}));
  screen.Send(WM_MOUSEMOVE, 515, 300);
  EXPECT_EQ(Source(screen.optionsClose), (Rect{0, 340, 113, 370}));
  screen.CloseOptions();

  // The quit dialog, panel at (337, 256): its button at (391, 397), cancel at (521, 397).
  screen.ShowQuitDialog();
  screen.Send(WM_MOUSEMOVE, 577, 412);
  EXPECT_EQ(screen.cancelButton->m_nState, kButtonHover);
  EXPECT_EQ(Source(screen.cancelButton), (Rect{360, 90, 473, 120}));
  screen.Send(WM_MOUSEMOVE, 447, 412);  // straight from cancel onto quit
  EXPECT_EQ(screen.quitButton->m_nState, kButtonHover);
  EXPECT_EQ(Source(screen.quitButton), (Rect{360, 30, 473, 60}));
  EXPECT_EQ(screen.cancelButton->m_nState, kButtonNormal);
  EXPECT_EQ(Source(screen.cancelButton), (Rect{360, 60, 473, 90}));
  screen.Send(WM_MOUSEMOVE, 577, 412);
  EXPECT_EQ(screen.quitButton->m_nState, kButtonNormal);
  screen.Close();
}

// The message window and the quit dialog, centred in the 1024 x 768 client area, with
// their buttons where each kind of dialog puts them.
TEST_F(Frame, DialogsOnTheirPanels) {
  client_->Session().clientLocation = 11;
  PlainScreen screen;
  ASSERT_EQ(screen.Create(), 1);
  auto at = [](const zyvUIComponent* widget) { return std::array<float, 2>{widget->m_fX, widget->m_fY}; };
  using Point = std::array<float, 2>;
  EXPECT_EQ(at(screen.messagePanel), (Point{337, 284}));
  EXPECT_EQ(at(screen.messageText), (Point{383, 340}));
  EXPECT_EQ(at(screen.quitPanel), (Point{337, 256}));

  screen.ShowMessage(u"two", 0, 1);
  EXPECT_EQ(Source(screen.messagePanel), (Rect{0, 400, 350, 600}));
  EXPECT_EQ(at(screen.okButton), (Point{391, 424}));
  EXPECT_EQ(at(screen.cancelButton), (Point{520, 424}));
  screen.ShowMessage(u"one", 1, 1);
  EXPECT_EQ(Source(screen.messagePanel), (Rect{0, 0, 350, 200}));
  EXPECT_EQ(at(screen.okButton), (Point{455, 424}));
  screen.HideMessage();

  screen.ShowQuitDialog();
  EXPECT_EQ(at(screen.quitButton), (Point{391, 397}));
  EXPECT_EQ(at(screen.cancelButton), (Point{521, 397}));
  EXPECT_EQ(screen.quitButton->m_bVisible, 1);
  EXPECT_EQ(screen.messagePanel->m_bVisible, 0);
  screen.Close();
}

// ---- the captions on the controls ----

// Where a caption's letters are: the light texels of a button (white, or the hover's pale
// yellow), its faces and outline all darker.
bool Lettered(D3DCOLOR texel) { return ((texel >> 16) & 0xFF) >= 0xC0 && ((texel >> 8) & 0xFF) >= 0xC0; }

// The letters of the button drawn at (x, y) in `shot`, `width` by `height` pixels.
std::vector<bool> DrawnLetters(const std::vector<D3DCOLOR>& shot, LONG x, LONG y, LONG width, LONG height) {
  std::vector<bool> letters;
  for (LONG row = 0; row < height; ++row)
    for (LONG column = 0; column < width; ++column) letters.push_back(Lettered(shot[(y + row) * 1024 + x + column]));
  return letters;
}

// The letters of `word` captioned as the kit captions a button of its `cell` (texels),
// seen `width` by `height` pixels on the screen.
std::vector<bool> WordLetters(const std::string& word, int cellWidth, int cellHeight, LONG width, LONG height) {
  imagegen::Pixels cell(static_cast<uint32_t>(cellWidth), static_cast<uint32_t>(cellHeight), 0xFF000000u);
  gamecaptions::Caption(cell, word, 0, 0, cellWidth, cellHeight, gamecaptions::State::kNormal);
  std::vector<bool> letters;
  for (LONG row = 0; row < height; ++row)
    for (LONG column = 0; column < width; ++column)
      letters.push_back(Lettered(cell.At(static_cast<uint32_t>(column * cellWidth / width),
                                         static_cast<uint32_t>(row * cellHeight / height))));
  return letters;
}

// Of `words`, the one whose captioned letters cover the drawn ones best (the share of
// letter texels both hold among those either holds).
std::string ReadCaption(const std::vector<D3DCOLOR>& shot, const zyvUIComponent* button, int cellWidth, int cellHeight,
                        const std::vector<std::string>& words) {
  const LONG x = static_cast<LONG>(button->m_fX), y = static_cast<LONG>(button->m_fY);
  const LONG width = static_cast<LONG>(button->m_fWidth), height = static_cast<LONG>(button->m_fHeight);
  const std::vector<bool> drawn = DrawnLetters(shot, x, y, width, height);
  std::string best;
  double best_cover = 0;
  for (const std::string& word : words) {
    const std::vector<bool> expected = WordLetters(word, cellWidth, cellHeight, width, height);
    int both = 0, either = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      both += drawn[i] && expected[i];
      either += drawn[i] || expected[i];
    }
    const double cover = either > 0 ? static_cast<double>(both) / either : 0;
    if (cover > best_cover) {
      best_cover = cover;
      best = word;
    }
  }
  return best;
}

// The menu's ten buttons read, left to right, as what each does, and the dialogs' two
// buttons as OK and Cancel: the captions drawn on the screen are read back and told
// apart by the words the kit captions with.
TEST_F(Frame, TheMenuAndTheDialogButtonsReadAsWhatTheyDo) {
  const std::vector<std::string> menu = {"Home",    "Rooms",   "Play", "Shop",    "Items",
                                         "Factory", "Friends", "Find", "Options", "Quit"};
  std::vector<std::string> words = menu;
  words.insert(words.end(), {"OK", "Cancel"});
  client_->Session().clientLocation = 10;  // no menu button disabled
  PlainScreen screen;
  ASSERT_EQ(screen.Create(), 1);
  screen.cursor->m_bVisible = 0;
  DrawScreenFrame(&screen);
  std::vector<D3DCOLOR> shot = FrameShot();
  std::vector<std::string> read;
  for (const zyvUICButton* button : screen.menuButtons) read.push_back(ReadCaption(shot, button, 64, 64, words));
  EXPECT_EQ(read, menu);

  screen.ShowQuitDialog();
  DrawScreenFrame(&screen);
  shot = FrameShot();
  EXPECT_EQ(ReadCaption(shot, screen.quitButton, 113, 30, words), "OK") << "the quit dialog";
  EXPECT_EQ(ReadCaption(shot, screen.cancelButton, 113, 30, words), "Cancel") << "the quit dialog";
  screen.HideMessage();
  screen.ShowMessage(u"two", 0, 1);
  DrawScreenFrame(&screen);
  shot = FrameShot();
  EXPECT_EQ(ReadCaption(shot, screen.okButton, 113, 30, words), "OK") << "the message box";
  EXPECT_EQ(ReadCaption(shot, screen.cancelButton, 113, 30, words), "Cancel") << "the message box";
  screen.Close();
}

TEST_F(Frame, LocationsThatHideTheFrameOrLockTheMenu) {
  const struct {
    int location;
    INT tutorialStarted, tutorialResultSeen;  // the tutorial locks the shop from its start until its result is seen
    unsigned disabled;                        // bit per menu button
    int frameShown;
    Rect title;  // in "Top2.png"
    const char16_t* comment;
    int opening;
  } cases[] = {
      {9, 0, 0, 0, 0, {0, 0, 350, 106}, u"", 0},
      // The result and its event board set no comment: the bar shows none.
      {10, 0, 0, 0, 1, {0, 0, 350, 106}, u"", 0},
      {6, 0, 0, 0, 1, {0, 0, 350, 106}, u"", 0},
      {12, 0, 0, 0x10, 1, {0, 240, 350, 346}, u"Equip what you own.\n", 1},
      {13, 0, 0, 0x05, 1, {0, 700, 350, 806}, u"Learn the moves step by step.\n", 1},
      {13, 1, 0, 0x3D, 1, {0, 700, 350, 806}, u"Learn the moves step by step.\n", 1},
      {13, 1, 1, 0x05, 1, {0, 700, 350, 806}, u"Learn the moves step by step.\n", 1},
      {13, 1, 2, 0x3D, 1, {0, 700, 350, 806}, u"Learn the moves step by step.\n", 1},
      {13, 0, 1, 0x05, 1, {0, 700, 350, 806}, u"Learn the moves step by step.\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "location " << c.location << " tutorial " << c.tutorialStarted << "/"
                                    << c.tutorialResultSeen);
    client_->Session().clientLocation = c.location;
    client_->Match().Records().tutorialStarted = c.tutorialStarted;
    client_->Match().Records().tutorialResultSeen = c.tutorialResultSeen;
    PlainScreen screen;
    ASSERT_EQ(screen.Create(), 1);
    std::vector<zyvUIComponent*> frame = {screen.bottomBar,    screen.topBar,     screen.locationTitle,
                                          screen.commentLine,  screen.infoButton, screen.gradeMark,
                                          screen.nicknameText, screen.levelBar,   screen.levelText,
                                          screen.money3Text,   screen.beansText,  screen.money1Text};
    frame.insert(frame.end(), std::begin(screen.menuButtons), std::end(screen.menuButtons));
    for (size_t i = 0; i < frame.size(); ++i) {
      ASSERT_NE(frame[i], nullptr) << "widget " << i;
      EXPECT_EQ(frame[i]->m_bVisible, c.frameShown) << "widget " << i;
    }
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(screen.menuButtons[i]->m_nState == kButtonDisabled, ((c.disabled >> i) & 1) != 0) << "button " << i;
    EXPECT_EQ(Source(screen.locationTitle), c.title);
    const WCHAR* comment = screen.commentLine->m_strText.text;
    EXPECT_EQ(std::u16string(comment != nullptr ? comment : u""), c.comment);
    EXPECT_EQ(screen.transition->m_bRunning, c.opening);
    EXPECT_EQ(screen.transition->m_bOpening, c.opening);

    // Menu button 2 asks only where it is shown and enabled.
    const int asks = c.frameShown && !(c.disabled & 4);
    EXPECT_EQ(screen.Click(screen.menuButtons[2]), asks);
    EXPECT_EQ(Ids(Sent()), asks ? std::vector<int>{MSG_MENU_BUTTON_1} : std::vector<int>{});
    VYRBeginScene();
    EXPECT_EQ(screen.Render(), 1);
    VYREndScene();
    screen.Close();
  }
}

}  // namespace
