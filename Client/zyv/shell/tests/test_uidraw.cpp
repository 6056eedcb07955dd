// The UI controls drawn through the engine on a 1024 x 768 window, with the data kit's
// pictures: a button's states, the combo box's list, wrapped text with our fonts and
// the clock's digits. Each test also leaves a screenshot in the working folder.
#include <d3d9test.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "imagegen.h"
#include "kzmemory.h"
#include "modelwriter.h"
#include "scratch_folder.h"
#include "zgawriter.h"
#include "shell/numericdisplay.h"
#include "shell/scenetransition.h"
#include "shell/uicbutton.h"
#include "shell/uiccombo.h"
#include "shell/uicmodelview.h"
#include "vyr.h"

namespace {

const int kWidth = 1024;
const int kHeight = 768;

class UIDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"ui test", 1, kWidth, kHeight, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
    __KZRECT client{};
    VYRGetClientRect(&client);
    ASSERT_EQ(client.right - client.left, kWidth);
  }
  void TearDown() override { VYRClose(); }

  // Clears to black, draws, and ends the scene.
  template <class Draw>
  static void Frame(Draw draw) {
    VYRTurnLighting(0);
    VYRTurnZBuffer(0);
    VYRSetBackgroundColor(0xFF000000u);
    VYRBeginScene();
    VYRClearDevice(1, 1, 0);
    draw();
    VYREndScene();
  }

  static D3DCOLOR Pixel(LONG x, LONG y) {
    RECT rect{x, y, x + 1, y + 1};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel | 0xFF000000u;
  }

  static void Screenshot(const std::string& name) {
    imagegen::Pixels shot(kWidth, kHeight);
    RECT rect{0, 0, kWidth, kHeight};
    ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, shot.argb.data()), D3D_OK);
    for (uint32_t& texel : shot.argb) texel |= 0xFF000000u;
    std::ofstream("uidraw-" + name + ".png", std::ios::binary) << imagegen::WritePng(shot);
  }
};

// The combo sheet's arrow cells: normal, hover, pressed, inside their outlines.
const D3DCOLOR kArrowColours[3] = {0xFF3C78C8u, 0xFF5A9BF0u, 0xFF28508Cu};

TEST_F(UIDraw, ButtonShowsItsStates) {
  zyvUICButton button;
  button.CreateFrame(100, 100, 64, 64, 0.5f, WideString(), WideString(), nullptr, 1);
  const char* sheet = ".\\Textures\\Combobox.png";
  button.LoadTextures(".\\Textures\\commons.zga", sheet, sheet, sheet, WideString(), WideString());
  button.SetStateRects({0, 0, 32, 32}, {32, 0, 64, 32}, {64, 0, 96, 32}, {}, {});
  button.m_bVisible = 1;
  ASSERT_EQ(button.m_nTexWidth, 128u);
  struct Step {
    const char* name;
    int state;
  } steps[] = {{"normal", 0}, {"hover", 1}, {"pressed", 2}};
  for (const Step& step : steps) {
    if (step.state == 1) button.OnMouseMove(130, 130);
    if (step.state == 2) button.OnLButtonDown(130, 130);
    ASSERT_EQ(button.m_nState, step.state);
    Frame([&] { button.Render(0.016f); });
    // (8, 8) of the 32-texel cell, doubled on screen: inside the outline, off the arrow.
    EXPECT_EQ(Pixel(100 + 16, 100 + 16), kArrowColours[step.state]) << step.name;
    EXPECT_EQ(Pixel(99, 99), 0xFF000000u) << step.name;
    Screenshot(std::string("button-") + step.name);
  }
  EXPECT_EQ(button.OnLButtonUp(130, 130), 1);
  button.SetState(kButtonDisabled);
  Frame([&] { button.Render(0.016f); });
  EXPECT_EQ(Pixel(116, 116), 0xFF000000u);  // no disabled picture: nothing drawn
  button.Release();
}

TEST_F(UIDraw, CurtainPanelsFollowTheTimeline) {
  SceneTransition curtain;
  curtain.Load();
  ASSERT_NE(curtain.m_pUpperPanel, nullptr);
  ASSERT_EQ(curtain.m_pUpperPanel->m_nTexWidth, 1024u);
  curtain.Start(1, 1);  // opening: the screen starts covered
  EXPECT_FLOAT_EQ(curtain.m_pUpperPanel->m_fHeight, 647);
  EXPECT_FLOAT_EQ(curtain.m_pLowerPanel->m_fY, 244);
  curtain.Update(0.25f);
  curtain.Update(0.05f);  // 0.3 s: half withdrawn
  EXPECT_NEAR(curtain.m_pUpperPanel->m_fHeight, 323.5f, 1e-3f);
  EXPECT_NEAR(curtain.m_pLowerPanel->m_fY, 244 + 261.5f, 1e-3f);  // the bottom end stays put
  __KZRECT shown{};
  zyvUIComponent::UVToRect(VYRPrimitiveGetTexture(curtain.m_pUpperPanel->Quad()), curtain.m_pUpperPanel->m_fUV,
                           &shown);
  EXPECT_EQ(shown.top, 647 - 323);  // the upper panel keeps its bottom part
  EXPECT_EQ(shown.bottom, 647);
  Frame([&] { curtain.Render(0.016f); });
  Screenshot("curtain");
  EXPECT_NE(Pixel(512, 100), 0xFF000000u);
  EXPECT_EQ(Pixel(512, 384), 0xFF000000u);
  for (int i = 0; i < 3; ++i) curtain.Update(0.1f);
  EXPECT_EQ(curtain.m_bRunning, 0);
  EXPECT_EQ(curtain.m_pUpperPanel->m_bVisible, 0);
  curtain.Release();
  EXPECT_EQ(curtain.m_pUpperPanel, nullptr);
}

class UIText : public UIDraw {
 protected:
  void SetUp() override {
    UIDraw::SetUp();
    ASSERT_EQ(FontResource::Create(&font_), 1);
    ASSERT_EQ(font_->SetParams(u"Verdana", 13, 600, 0), 1);
    SetUIMainFont(font_);
  }
  void TearDown() override {
    SetUIMainFont(nullptr);
    font_->Release();
    UIDraw::TearDown();
  }
  int Width(const std::u16string& text) const {
    SIZE size{};
    int fit = 0;
    GetTextExtentExPointW(UIFontOf(font_)->font->GetDC(), text.c_str(), static_cast<int>(text.size()), 0, &fit,
                          nullptr, &size);
    return size.cx;
  }
  static int Lines(const zyvUIComponent& control) {
    int lines = 1;
    for (const WCHAR* c = control.m_strText.text; c != nullptr && *c != 0; ++c) lines += *c == u'\n';
    return lines;
  }
  FontResource* font_ = nullptr;
};

TEST_F(UIText, WrapsAtTheWidthUpToTenLines) {
  zyvUIComponent label;
  label.CreateFrame(20, 20, 0, 200, 1.0f, WideString(), WideString(), nullptr, 1);
  const int four = Width(u"MMMM");
  ASSERT_GT(four, 0);
  ASSERT_LT(four + 1, Width(u"MMMMM"));
  label.m_fWidth = static_cast<float>(four + 1);  // four M fit on a line
  label.SetWrappedText(std::u16string(40, u'M').c_str(), 1);
  EXPECT_EQ(Lines(label), 10);
  EXPECT_EQ(std::u16string(label.m_strText.text).substr(0, 5), u"MMMM\n");
  label.SetWrappedText(std::u16string(44, u'M').c_str(), 1);  // would need 11 lines
  EXPECT_EQ(std::u16string(label.m_strText.text), std::u16string(44, u'M'));
  label.m_fWidth = static_cast<float>(four);  // exactly as wide: the fit test breaks it
  label.SetWrappedText(u"MMMM", 1);
  EXPECT_EQ(std::u16string(label.m_strText.text), u"MMMM\n");
  label.SetWrappedText(u"MMMM", 0);
  EXPECT_EQ(std::u16string(label.m_strText.text), u"MMMM");

  label.m_fWidth = 200;
  label.SetWrappedText(u"Brallox UI text wrapped at two hundred pixels, one line after another", 1);
  label.SetFont(font_, 0xFFFFFFFFu, 1, 0x10);
  label.m_dwTextFormat = 0;
  label.m_bDrawQuad = 0;
  label.m_bVisible = 1;
  label.m_bCaret = 1;
  Frame([&] { label.Render(0.016f); });
  Screenshot("wrapped");
  int lit = 0;
  for (LONG y = 20; y < 80; ++y)
    for (LONG x = 20; x < 222; x += 2) lit += Pixel(x, y) != 0xFF000000u;
  EXPECT_GT(lit, 50);
  label.Release();
}

// The text's own line breaks end the measured lines: a line that fits stays whole, a
// longer one breaks at its own width, and ten lines in all are the most.
TEST_F(UIText, OwnLineBreaksEndTheMeasuredLines) {
  zyvUIComponent label;
  label.CreateFrame(20, 20, 0, 200, 1.0f, WideString(), WideString(), nullptr, 1);
  label.m_fWidth = static_cast<float>(Width(u"MMMM") + 1);  // four M fit on a line
  const std::u16string ten_lines = u"M\nM\nM\nM\nM\nM\nM\nM\nM\nM";
  const struct {
    const char16_t* text;
    std::u16string wrapped;
  } cases[] = {
      {u"MMMM\nMMMM", u"MMMM\nMMMM"},
      {u"MM\nMMMMMM", u"MM\nMMMM\nMM"},
      {u"MMMMMM\nMM", u"MMMM\nMM\nMM"},
      {u"MM\n\nMM", u"MM\n\nMM"},
      {u"MMMM\n", u"MMMM\n"},
      {ten_lines.c_str(), ten_lines},
      {u"M\nM\nM\nM\nM\nM\nM\nM\nM\nMMMMMM", u"M\nM\nM\nM\nM\nM\nM\nM\nM\nMMMMMM"},  // eleven: unbroken
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.wrapped.begin(), c.wrapped.end()));
    label.SetWrappedText(c.text, 1);
    EXPECT_EQ(std::u16string(label.m_strText.text), c.wrapped);
    // A text wrapped once is wrapped again unchanged.
    label.SetWrappedText(label.m_strText.text, 1);
    EXPECT_EQ(std::u16string(label.m_strText.text), c.wrapped);
  }
  label.Release();
}

TEST_F(UIText, OwnTextIsWrappedAgainAndReadBack) {
  zyvUIComponent label;
  label.CreateFrame(20, 20, 0, 200, 1.0f, WideString(), WideString(), nullptr, 1);
  EXPECT_EQ(label.GetTextA(), nullptr);
  EXPECT_EQ(label.IsVisible(), 0);
  label.m_bVisible = 1;
  EXPECT_EQ(label.IsVisible(), 1);
  label.m_fWidth = static_cast<float>(Width(u"MMMM") + 1);
  label.SetWrappedText(std::u16string(12, u'M').c_str(), 0);
  EXPECT_STREQ(label.GetTextA(), "MMMMMMMMMMMM");
  // A label wrapped again after a resize hands in its own text.
  label.SetWrappedText(label.m_strText.text, 1);
  EXPECT_STREQ(label.GetTextA(), "MMMM\nMMMM\nMMMM");
  label.Release();
}

int g_nBlocksMade = 0;
void CountMadeBlocks(const void* /*data*/, DWORD /*total*/, int made) { g_nBlocksMade += made; }

// The blocks `draw` makes, inside a frame.
template <class Draw>
int BlocksMadeBy(Draw draw) {
  g_nBlocksMade = 0;
  KZMemorySetWatch(&CountMadeBlocks);
  draw();
  KZMemorySetWatch(nullptr);
  return g_nBlocksMade;
}

// A label draws its stored text as it stands: its draw makes no block beyond what the
// engine's own drawing of the same text makes. The caret still shows after the text.
TEST_F(UIText, TextIsDrawnWithoutABlockOfItsOwn) {
  const WCHAR* const kText = u"Ready for the next match";
  zyvUIComponent label;
  label.CreateFrame(20, 20, 300, 20, 1.0f, WideString(), WideString(), nullptr, 1);
  label.SetWrappedText(kText, 0);
  label.SetFont(font_, 0xFFFFFFFFu, 0, 0x10);
  label.m_bDrawQuad = 0;
  label.m_bVisible = 1;
  const auto lit = [] {
    int count = 0;
    for (LONG y = 20; y < 40; ++y)
      for (LONG x = 20; x < 320; ++x) count += Pixel(x, y) != 0xFF000000u;
    return count;
  };
  Frame([&] { label.Render(0.016f); });
  const int plain = lit();
  EXPECT_GT(plain, 50);
  const __KZRECT box = {20, 20, 320, 40};
  for (int frame = 0; frame < 3; ++frame) {
    int engine = 0, control = 0;
    Frame([&] { engine = BlocksMadeBy([&] { VYRDXFontDrawTextE(UIFontOf(font_), &box, 0xFFFFFFFFu, 4, kText); }); });
    Frame([&] { control = BlocksMadeBy([&] { label.Render(0.016f); }); });
    EXPECT_EQ(control, engine) << "frame " << frame;
  }
  EXPECT_EQ(lit(), plain) << "the same text drawn";
  label.m_bCaret = 1;
  Frame([&] { label.Render(0.016f); });
  EXPECT_GT(lit(), plain) << "the caret after the text";
  label.Release();
}

TEST_F(UIText, TooltipShowsWhileThePointerIsOn) {
  zyvUIComponent label;
  label.CreateFrame(100, 100, 80, 20, 1.0f, WideString(), WideString(), nullptr, 1);
  label.SetFont(font_, 0xFFFFFFFFu, 0, 0x10);
  label.SetTooltip(100, 130, 95, 43, "Tip");
  label.m_bVisible = 1;
  EXPECT_EQ(label.m_rcTooltip.top, 130);
  EXPECT_FLOAT_EQ(label.m_fTooltipUV[0], 10.0f / 128);
  EXPECT_FLOAT_EQ(label.m_fTooltipUV[7], 193.0f / 256);
  EXPECT_EQ(label.HitTest(120, 110), 1);
  EXPECT_EQ(label.m_bTooltipShown, 1);
  Frame([&] { label.Render(0.016f); });
  Screenshot("tooltip");
  EXPECT_EQ(Pixel(104, 134), 0xFF302820u);  // inside the box's outline
  label.HitTest(500, 500);
  Frame([&] { label.Render(0.016f); });
  EXPECT_EQ(Pixel(104, 134), 0xFF000000u);
  label.Release();
}

TEST_F(UIText, ComboOpensChoosesAndCloses) {
  zyvUICCombo combo;
  combo.CreateFrame(300, 200, 120, 20, 1.0f, WideString(), WideString(), nullptr, 1);
  combo.m_pFont = font_;
  combo.Create(120, 20, 5);
  for (const char16_t* text : {u"2 players", u"4 players", u"8 players"}) combo.AddItem(text);
  combo.Select(0, 1);
  combo.SetShown(1);
  EXPECT_FLOAT_EQ(combo.m_pListFrame->m_fHeight, 62);
  EXPECT_FLOAT_EQ(combo.m_vItems[2]->m_fY - combo.m_pListFrame->m_fY, 41);
  combo.Select(-1, 1);
  EXPECT_EQ(combo.m_nSelected, 0);

  EXPECT_EQ(combo.OnLButtonDown(430, 210), 1);  // the arrow opens the list
  EXPECT_EQ(combo.m_bOpen, 1);
  EXPECT_EQ(combo.OnMouseMove(350, 262), 1);  // over the third entry
  EXPECT_EQ(combo.m_vItems[2]->m_dwTextColor, kComboItemHot);
  EXPECT_EQ(combo.m_vItems[1]->m_dwTextColor, 0xFF000000u);
  Frame([&] { combo.Render(0.016f); });
  Screenshot("combo");
  EXPECT_EQ(Pixel(310, 270), 0xFFF0EBDCu);  // the list frame below the field, past its outline
  EXPECT_EQ(combo.OnLButtonUp(600, 600), 0);  // outside every entry: stays open
  EXPECT_EQ(combo.m_bOpen, 1);
  EXPECT_EQ(combo.OnLButtonUp(350, 262), 1);
  EXPECT_EQ(combo.m_nSelected, 2);
  EXPECT_EQ(combo.m_bOpen, 0);
  EXPECT_EQ(std::u16string(combo.m_pEdit->m_strText.text), u"8 players");
  combo.Release();
}

TEST_F(UIDraw, ClockShowsItsDigits) {
  NumericDisplay clock;
  clock.Create(kNumericClock, 0);
  clock.m_nTimeLimit = 180;
  // Minutes (907, 7) and seconds (966, 7), digits 28 x 35, 23 apart: the middle
  // segment of a digit's cell is lit for 8 and dark for 0.
  auto middle = [](float left) { return Pixel(static_cast<LONG>(left) + 14, 7 + 17); };
  clock.SetTime(180 - 8 * 60 - 8);  // 08:08
  Frame([&] { clock.Render(0.016f); });
  Screenshot("clock-0808");
  EXPECT_EQ(middle(907), 0xFF000000u);
  EXPECT_NE(middle(907 + 23), 0xFF000000u);
  EXPECT_EQ(middle(966), 0xFF000000u);
  EXPECT_NE(middle(966 + 23), 0xFF000000u);
  clock.SetTime(185);  // past the limit: 00:00
  Frame([&] { clock.Render(0.016f); });
  EXPECT_EQ(middle(907 + 23), 0xFF000000u);
  EXPECT_EQ(middle(966 + 23), 0xFF000000u);
  clock.Release();
}

TEST_F(UIDraw, PushGamePointsShowTheGoal) {
  NumericDisplay points;
  points.m_nGameKind = kGamePush;
  points.Create(kNumericPoints, 0);
  ASSERT_NE(points.m_pPointGoal, nullptr);
  __KZRECT seven = points.m_pPointGoal->m_rcDigit[7];
  EXPECT_EQ(seven.left, 280);
  NumericDisplay counter;
  counter.m_nGameKind = kGamePush;
  counter.Create(kNumericPushCount, 0);
  counter.PlaceCounter(1);
  EXPECT_FLOAT_EQ(counter.m_pCounterPanel->m_fX, 607);
  NumericDisplay idle;
  idle.m_nGameKind = kGameNormal;
  idle.Create(kNumericPushCount, 0);
  Frame([&] { idle.Render(0.016f); });
  EXPECT_EQ(Pixel(660, 30), 0xFF000000u);  // individual normal game: nothing drawn
  for (NumericDisplay* display : {&points, &counter, &idle}) display->Release();
}

// A red square 100 units wide facing the camera, with a helper frame "hand"; models
// "a.vmh" and "b.vmh" (the same) in "models.zga" of a scratch folder.
class ModelView : public UIDraw {
 protected:
  void SetUp() override {
    UIDraw::SetUp();
    modelwriter::Model model;
    model.flags = 1;  // 36-byte vertices with a colour
    model.resources.push_back({});
    modelwriter::Frame root;
    root.name = "root";
    root.type = 1;
    modelwriter::Frame mesh;
    mesh.name = "mesh";
    mesh.id = 1;
    mesh.vertices = modelwriter::Square(36, -50, -50, 50, 50, 0, 0xFFFF0000u);
    modelwriter::Frame hand;
    hand.name = "hand";
    hand.id = 2;
    hand.type = 1;
    model.frames = {root, mesh, hand};
    const std::string vmh = modelwriter::WriteVmh(model);
    archive_ = folder_.Write("models.zga", ZgaBuildArchive({ZgaFile("a.vmh", vmh), ZgaFile("b.vmh", vmh)}));
    view_.CreateFrame(412, 284, 200, 200, 1.0f, WideString(), WideString(), nullptr, 0);
    view_.m_bVisible = 1;
  }
  void TearDown() override {
    view_.Release();
    UIDraw::TearDown();
  }
  zyvActor* Load(const char* file) {
    return view_.LoadModel(archive_.c_str(), file, "", archive_.c_str(), "none.van", 1, 0, 0, 0);
  }
  static void ExpectVector(const __KZVECTOR& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
  }
  ScratchFolder folder_;
  std::string archive_;
  zyvUICModelView view_;
};

TEST_F(ModelView, ModelsStandAtTheCentreAndAreDrawnThere) {
  float centre[3];
  view_.Centre(centre);
  EXPECT_FLOAT_EQ(centre[0], 0);
  EXPECT_FLOAT_EQ(centre[1], 0);
  EXPECT_FLOAT_EQ(centre[2], 925);
  zyvActor* body = Load("a.vmh");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->Model(), nullptr);
  __KZVECTOR where{};
  ExpectVector(*body->GetPosition(&where), 0, 0, 925);
  EXPECT_EQ(view_.GetModel(1), nullptr);

  VYRTurnZBuffer(0);
  VYRSetBackgroundColor(0xFF204060u);
  VYRBeginScene();
  VYRClearDevice(1, 1, 0);
  view_.Render3D(0.016f, 0);
  VYREndScene();
  Screenshot("modelview");
  EXPECT_EQ(Pixel(512, 384), 0xFFFF0000u);
  EXPECT_EQ(Pixel(100, 100), 0xFF204060u);
  EXPECT_EQ(Pixel(512 - 60, 384), 0xFF204060u);  // 100 units at 925 cover about 100 pixels
  VYRBeginScene();
  VYRClearDevice(1, 1, 0);  // the view left the clear colour opaque black
  VYREndScene();
  EXPECT_EQ(Pixel(512, 384), 0xFF000000u);
}

TEST_F(ModelView, YawTurnsEveryModelAndMovesFollowTheView) {
  for (const char* file : {"a.vmh", "b.vmh", "a.vmh"}) Load(file);
  view_.m_vModels[1]->SetPosition(5, 5, 5);
  view_.SetYaw(1.5708f);
  for (zyvActor* actor : view_.m_vModels) {
    __KZVECTOR v{};
    ExpectVector(*actor->GetRotation(&v), 0, 1.5708f, 0);
    ExpectVector(*actor->GetPosition(&v), 0, 0, 925);
  }
  view_.MoveTo(512, 284);  // 100 pixels right
  __KZVECTOR v{};
  ExpectVector(*view_.GetModel(2)->GetPosition(&v), 100, 0, 925);
  view_.MoveAxis(384, 0);  // 100 pixels down
  ExpectVector(*view_.GetModel(0)->GetPosition(&v), 100, -100, 925);
}

TEST_F(ModelView, PartsHangOnNamedFrames) {
  zyvActor* body = Load("a.vmh");
  zyvActor* hat = Load("b.vmh");
  hat->SetPosition(7, 8, 9);
  __VYRVMHFRAME* hand = &body->Model()->frames[2];
  __VYRVMHFRAME* hat_root = &hat->Model()->frames[0];
  __KZMATRIX* before = hat_root->parent_matrix;
  view_.AttachPart(body, "Hand", hat, "root", 1);  // names are case-sensitive
  view_.AttachModels(0, "hand", 5, "root", 1);     // no model 5: ignored
  view_.ReloadModel(9, archive_.c_str(), "a.vmh", "", archive_.c_str(), "none.van", 1, 0, 0, 0);
  EXPECT_EQ(hat_root->parent_matrix, before);
  __KZVECTOR v{};
  ExpectVector(*hat->GetPosition(&v), 7, 8, 9);
  view_.AttachModels(0, "hand", 1, "root", 1);
  EXPECT_EQ(hat_root->parent, hand);
  EXPECT_EQ(hat_root->parent_id, hand->id);
  EXPECT_EQ(hat_root->parent_matrix, &hand->world);
  ExpectVector(*hat->GetPosition(&v), 0, 0, 925);  // both share the body's origin
}

}  // namespace
