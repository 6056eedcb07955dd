// The avatar selection on the screens' bench with the data kit's pictures and models:
// the release picks the avatar, the message box holds the mouse, the fly-in and its
// choice sent to the game server, the confirmation that starts the hatching (also in
// mid-flight), the effects' fades, the tutorial asked for, a refused choice that brings
// the panel back, and the screen drawn ("avatarselect-*.png" in the working folder).
#include <gtest/gtest.h>

#include <d3d9test.h>

#include <fstream>
#include <string>
#include <vector>

#include "frontend/zyvavatarselect.h"
#include "fx/zyvmesheffect.h"
#include "imagegen.h"
#include "net/messagelist.h"
#include "shell/texttable.h"
#include "shell/uicmodelview.h"
#include "testsupport/edge_codes.h"
#include "testsupport/screenbench.h"

namespace {

// Frames of 1/16 s keep the timer's sums exact.
const float kFrame = 0.0625f;

// Drives an avatar selection screen directly through its own methods. A choice goes from
// PressAndRelease into OnEvent, Advance moves the timer through Update alone, and Receive runs a
// whole frame so that a server packet reaches the screen. The screen is owned by the fixture and
// must be released through Close before the bench below it is torn down.
class AvatarChoice : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    // A fatal assertion leaves only the function it stands in, so a failed base set-up still
    // returns here. Without this check the lines below would go on working with a client that may
    // not exist.
    if (HasFatalFailure()) return;
    InstallEffectHooks();
    client_->Session().clientLocation = 3;
    // Set before Open, because the Eggro is dressed from the own record when the screen is made.
    // The hatching test expects the eggro04 body for this index 3.
    client_->Session().ownRecord.user.profile.mechroIndex = 3;
    Open();
  }
  void TearDown() override {
    Close();
    // The hook is global state, so it is cleared once the screen is released, and does not carry
    // over into the next test.
    SetModelViewEffectRender(nullptr);
    ScreenBench::TearDown();
  }
  void Open() {
    screen = static_cast<AvatarSelectScene*>(CreateAvatarSelectScene());
    ASSERT_NE(screen, nullptr);
  }
  void Close() {
    // Tests close and reopen the screen themselves and TearDown closes it again. The null check
    // covers a set-up that failed before Open, and the reset below keeps a second Close from
    // releasing the same screen twice.
    if (screen != nullptr) screen->Release();
    screen = nullptr;
  }

  int Send(int code, float x, float y) {
    // The casts drop the fraction, so the middle of a control with an odd width lands on the whole
    // pixel to its left.
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return screen->OnEvent(&event);
  }
  // The middle of a control.
  static std::pair<float, float> Middle(const zyvUIComponent* control) {
    return {control->m_fX + control->m_fWidth / 2, control->m_fY + control->m_fHeight / 2};
  }
  // A press on one point and a release on another, the pointer moving between them.
  void PressAndRelease(std::pair<float, float> press, std::pair<float, float> release) {
    Send(WM_MOUSEMOVE, press.first, press.second);
    Send(WM_LBUTTONDOWN, press.first, press.second);
    Send(WM_MOUSEMOVE, release.first, release.second);
    Send(WM_LBUTTONUP, release.first, release.second);
  }
  void Choose(size_t button) {
    const auto at = Middle(screen->Button(button));
    PressAndRelease(at, at);
  }
  // Frames of `dt` seconds, updates only.
  void Advance(int frames, float dt = kFrame) {
    // The frame time stays in the host after the loop. A step of half a second or more leaves the
    // screen's timer where it is, so time has to be passed in many short frames, not in one long
    // one.
    host_.elapsed = dt;
    for (int frame = 0; frame < frames; ++frame) screen->Update();
  }
  // Flies the avatar of `button` in until its choice is sent.
  void ChooseAndWait(size_t button) {
    // The assertions here leave only this helper; the calling test runs on after a failure. On
    // success the timer is back at 0 and the state is kWaiting, which is the starting point the
    // timings after Confirm count from.
    Choose(button);
    ASSERT_EQ(screen->m_nState, AvatarSelectScene::kArriving);
    Advance(97);  // just past six seconds
    ASSERT_EQ(screen->m_nState, AvatarSelectScene::kWaiting);
  }
  // The server's answer reaches the screen in the frame's event code.
  void Receive(int id, const Bytes& payload) {
    // A whole frame is run, so besides delivering the packet it adds a sixteenth of a second to a
    // running sequence. Tests that count frames have to include it.
    Inject(NET_GAME, id, payload);
    host_.elapsed = kFrame;
    ASSERT_TRUE(RunFrame(screen));
  }
  // The name field starts at byte 5 and is 21 bytes wide, which fills the payload exactly to its
  // 26 bytes. Byte 4 holds the 1.
  void Confirm() { Receive(MSG_AVATAR_RESULT, At(26, {{4, Le(1, 1)}, {5, Field("Hero", 21)}})); }
  // The packets with `id` that server `index` received.
  std::vector<FramedPacket> ReceivedWithId(int index, int id, size_t wait_for) {
    // The count handed on covers the server's packets whatever their id, since the filter is
    // applied only afterwards. A caller expecting other packets first has to allow for them in
    // wait_for.
    std::vector<FramedPacket> found;
    for (const FramedPacket& packet : Received(index, wait_for))
      if (packet.id == id) found.push_back(packet);
    return found;
  }
  // True only when the panel and both buttons are visible. A false result therefore says that at
  // least one of the three is hidden, not that all are.
  bool PanelShown() const {
    for (size_t index : {AvatarSelectScene::kChoicePanel, AvatarSelectScene::kFirstAvatarButton,
                         AvatarSelectScene::kSecondAvatarButton})
      if (!screen->Control(index)->IsVisible()) return false;
    return true;
  }
  // 1 when the view's first model carries a frame of this name (the kit names a body's
  // main frame after its mesh).
  static bool Shows(const zyvUICModelView* view, const char* frame) {
    // A view without a first model, or with one whose file did not load, answers false instead of
    // being dereferenced.
    const zyvActor* body = view->GetModel(0);
    const __VYRVMHMODEL* model = body != nullptr ? body->Model() : nullptr;
    return model != nullptr &&
           VYR_vmh_FindFrame(model->frames, model->frame_count, frame, &VYR_vmh_cbx_FindName) != nullptr;
  }

  // The message box may break its text into lines where the table's text has none, so both sides
  // are compared without breaks. A null text gives an empty string, which is why the caller first
  // checks that the expected text is not empty.
  static std::u16string WithoutBreaks(const WideString& text) {
    std::u16string out;
    for (const WCHAR* c = text.text; c != nullptr && *c != 0; ++c)
      if (*c != u'\n' && *c != u'\r') out += *c;
    return out;
  }

  AvatarSelectScene* screen = nullptr;
};

TEST_F(AvatarChoice, TheReleaseDecidesTheAvatar) {
  enum Place { kFirst, kSecond, kOutside };
  struct Case {
    Place press;
    Place release;
    int choice;  // -1: none
  };
  // The press plays no part in the result: pressing the first button and releasing on the second
  // chooses 1, and so does a press that began outside both. A release outside chooses nothing,
  // even after a press on a button.
  const Case cases[] = {
      {kFirst, kSecond, 1},  {kSecond, kFirst, 0},   {kFirst, kFirst, 0},
      {kSecond, kSecond, 1}, {kFirst, kOutside, -1}, {kOutside, kSecond, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "press " << c.press << ", release " << c.release);
    auto point = [&](Place place) {
      if (place == kOutside) return std::make_pair(20.0f, 20.0f);
      return Middle(screen->Button(place == kFirst ? AvatarSelectScene::kFirstAvatarButton
                                                   : AvatarSelectScene::kSecondAvatarButton));
    };
    ASSERT_TRUE(PanelShown());
    PressAndRelease(point(c.press), point(c.release));
    zyvUICModelView* preview = screen->View(AvatarSelectScene::kAvatarView);
    if (c.choice < 0) {
      EXPECT_TRUE(PanelShown());
      EXPECT_EQ(screen->m_nState, AvatarSelectScene::kChoosing);
      EXPECT_FALSE(preview->IsVisible());
    } else {
      EXPECT_FALSE(screen->Control(AvatarSelectScene::kChoicePanel)->IsVisible());
      EXPECT_EQ(screen->m_nChoice, c.choice);
      EXPECT_EQ(screen->m_nState, AvatarSelectScene::kArriving);
      EXPECT_TRUE(preview->IsVisible());
      EXPECT_TRUE(Shows(preview, c.choice == 0 ? "avatar01_idle01.vmh" : "avatar02_idle01.vmh"));
      EXPECT_EQ(preview->m_vModels.size(), 2u) << "the body and its helmet";
    }
    // A choice hides the panel for good until a refusal, so each case needs a fresh screen. The
    // last one opened is left to TearDown.
    Close();
    Open();
  }
}

// The Eggro is the robot the own equipment names (MSG_MY_EQUIPMENT): body and hand of
// the mechro, and neither for an edge code outside the mechro table.
TEST_F(AvatarChoice, EdgeMechroCodesOfTheOwnEquipmentDressTheEggro) {
  const INT own = 4242;
  client_->Session().ownRecord.user.playerId = own;
  for (const WornCodes& worn : EdgeWornCodes()) {
    const INT code = worn.mechro;
    SCOPED_TRACE(code);
    // The packet names its player by the id just written into the own record. The client handles
    // it without a screen frame, and the screen is then made anew, as it is dressed on creation.
    Inject(NET_GAME, MSG_MY_EQUIPMENT, WornEquipment(own, code, 0, worn.goggles, 61));
    client_->ProcessMessages();
    Close();
    Open();
    const zyvUICModelView* eggro = screen->View(AvatarSelectScene::kEggroView);
    // The view keeps its two places even for a code that is no robot; only the models inside them
    // are null. That makes the GetModel calls below valid in both cases.
    ASSERT_EQ(eggro->m_vModels.size(), 2u);
    const bool robot = PlaceInRange(code, 12001, 49) >= 0;
    EXPECT_EQ(eggro->GetModel(0)->Model() != nullptr, robot);
    EXPECT_EQ(eggro->GetModel(1)->Model() != nullptr, robot);
  }
}

TEST_F(AvatarChoice, TheMessageBoxHoldsTheMouse) {
  screen->ShowMessage(u"A notice", 1, 0);
  zyvUICButton* first = screen->Button(AvatarSelectScene::kFirstAvatarButton);
  const auto at = Middle(first);
  for (int code : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) EXPECT_EQ(Send(code, at.first, at.second), 1) << code;
  EXPECT_EQ(first->m_nState, kButtonNormal) << "no hover, no press";
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kChoosing);
  EXPECT_TRUE(PanelShown());

  // The same button is chosen again without the box, which shows that the box alone had stopped
  // the clicks.
  screen->HideMessage();
  Choose(AvatarSelectScene::kFirstAvatarButton);
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kArriving);
}

TEST_F(AvatarChoice, TheAvatarFliesInAndItsChoiceGoesToTheServerAfterSixSeconds) {
  Choose(AvatarSelectScene::kSecondAvatarButton);
  zyvUICModelView* preview = screen->View(AvatarSelectScene::kAvatarView);
  zyvUIComponent* plate = screen->Control(AvatarSelectScene::kPlate);
  Advance(16);  // one second
  EXPECT_EQ(preview->m_fY, 730);
  EXPECT_EQ(plate->m_fY, 790);
  Advance(1, 0.6f);
  EXPECT_EQ(screen->m_fTimer, 1.0f) << "a long frame does not move the sequence";
  EXPECT_EQ(preview->m_fY, 730);
  Advance(1, 0.5f);
  EXPECT_EQ(screen->m_fTimer, 1.0f) << "nor one of half a second";
  // 65 frames are 4.0625 s on top of the first second. The view ends on the whole pixel 453 while
  // the plate keeps its fraction, 513.125, although they started 60 apart.
  Advance(65);  // 5.0625 s: rising the last bit onto the plate
  EXPECT_EQ(preview->m_fY, 453);
  EXPECT_EQ(plate->m_fY, 513.125f);
  EXPECT_EQ(preview->m_fX, 405);

  Advance(15);  // six seconds exactly: not yet
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kArriving);
  Advance(1);
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kWaiting);
  EXPECT_EQ(screen->m_fTimer, 0);
  const std::vector<FramedPacket> sent = ReceivedWithId(NET_GAME, MSG_AVATAR_SELECT, 1);
  ASSERT_EQ(sent.size(), 1u);
  // The number sent is the choice plus one: the second button is choice 1 and goes out as 2, in
  // the last two of the 28 bytes.
  EXPECT_EQ(sent[0].payload, At(28, {{0, Field("NotUsed", 21)}, {21, Le(1, 1)}, {26, Le(2, 2)}}));
  Advance(200);
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kWaiting) << "waits for the server as long as it takes";
}

TEST_F(AvatarChoice, TheConfirmationDuringTheFlyInStartsTheHatching) {
  Choose(AvatarSelectScene::kFirstAvatarButton);
  // Half a second, far short of the six after which the choice is sent, so the confirmation
  // arrives while the state is still kArriving.
  Advance(8);
  Confirm();
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kHatching);
  EXPECT_EQ(ReceivedWithId(NET_GAME, MSG_MENU_BUTTON_1, 1).size(), 1u);
  const std::vector<FramedPacket> login = ReceivedWithId(NET_MESSENGER, MSG_MSGR_LOGIN, 1);
  ASSERT_EQ(login.size(), 1u);
  const ServerEndpoint* game = framework_->GetEndpoint(NET_GAME);
  // The address takes 21 bytes and the port 2, and the comparison runs to the payload's end, so it
  // also fixes the whole length at 73 bytes.
  EXPECT_EQ(Bytes(login[0].payload.begin() + 50, login[0].payload.end()), Cat({Field(game->ip, 21), Le(game->port, 2)}))
      << "the game server's address as the client keeps it";
  EXPECT_TRUE(ReceivedWithId(NET_GAME, MSG_AVATAR_SELECT, 0).empty()) << "the choice was not due yet";
}

TEST_F(AvatarChoice, TheHatchingRunsItsTimelineAndAsksForTheTutorial) {
  ChooseAndWait(AvatarSelectScene::kSecondAvatarButton);
  Confirm();  // the timer stays at 0, the frame adds its sixteenth
  zyvUICModelView* preview = screen->View(AvatarSelectScene::kAvatarView);
  zyvUICModelView* egg = screen->View(AvatarSelectScene::kEggView);
  zyvUICModelView* eggro = screen->View(AvatarSelectScene::kEggroView);
  zyvUIComponent* plate = screen->Control(AvatarSelectScene::kPlate);
  // Together with the frame of Confirm this is 16 frames, exactly one second, and the step changes
  // only past it. Every time below is counted so: frames advanced plus one, divided by 16.
  Advance(15);
  EXPECT_EQ(screen->m_nStep, 0);
  Advance(1);  // 1.0625 s
  EXPECT_EQ(screen->m_nStep, 1);
  Advance(40);  // 3.5625 s: the avatar slides away to the left
  // The avatar has moved by 562.5 like the plate, but its view holds whole pixels: 405 - 562.5 is
  // -157.5, kept as -157.
  EXPECT_EQ(preview->m_fX, 405 - 562);
  EXPECT_EQ(plate->m_fX, 295 - 562.5f);
  EXPECT_EQ(plate->m_fY, 520);
  EXPECT_FALSE(egg->IsVisible());
  Advance(16);  // 4.5625 s: the egg comes in from the right
  EXPECT_TRUE(egg->IsVisible());
  EXPECT_NEAR(egg->m_fX, 1205 - 290, 1);
  Advance(10);  // 5.1875 s
  EXPECT_EQ(screen->m_nStep, 1);
  for (DWORD cloud = 0; cloud < AvatarSelectScene::kCloudCount; ++cloud)
    EXPECT_FALSE(screen->Effect(AvatarSelectScene::kFirstCloud + cloud)->m_bVisible);
  Advance(1);  // 5.25 s: the egg cracks
  EXPECT_EQ(screen->m_nStep, 2);
  for (DWORD cloud = 0; cloud < AvatarSelectScene::kCloudCount; ++cloud) {
    const zyvMeshEffect* effect = screen->Effect(AvatarSelectScene::kFirstCloud + cloud);
    EXPECT_TRUE(effect->m_bVisible);
    __KZVECTOR scale{};
    effect->GetScale(&scale);
    EXPECT_EQ(scale.x, 200);
  }
  EXPECT_FALSE(screen->Effect(AvatarSelectScene::kBurst)->m_bVisible);
  Advance(45);  // 8.0625 s: the Eggro in a burst, the effects fading
  EXPECT_EQ(screen->m_nStep, 3);
  EXPECT_FALSE(egg->IsVisible());
  EXPECT_TRUE(eggro->IsVisible());
  EXPECT_TRUE(Shows(eggro, "eggro04_idle01_body.vmh")) << "the body of mechro 3, model 2";
  EXPECT_TRUE(screen->Effect(AvatarSelectScene::kBurst)->m_bVisible);
  // Each effect fades on a schedule of its own, so the values differ from cloud to cloud. At 11 s
  // they are all still above 0.
  struct Alpha {
    DWORD model;
    DWORD at_8_0625;
    DWORD at_11;  // the last value of its window
  };
  const Alpha alphas[] = {
      {AvatarSelectScene::kShell, 174, 15},         {AvatarSelectScene::kBurst, 214, 15},
      {AvatarSelectScene::kFirstCloud, 220, 6},     {AvatarSelectScene::kFirstCloud + 1, 216, 5},
      {AvatarSelectScene::kFirstCloud + 2, 212, 3}, {AvatarSelectScene::kFirstCloud + 3, 203, 7},
      {AvatarSelectScene::kFirstCloud + 4, 193, 5}, {AvatarSelectScene::kFirstCloud + 5, 170, 11},
  };
  for (const Alpha& alpha : alphas) EXPECT_EQ(screen->Effect(alpha.model)->m_nAlpha, alpha.at_8_0625) << alpha.model;
  Advance(47);  // 11 s exactly: not yet
  for (const Alpha& alpha : alphas) EXPECT_EQ(screen->Effect(alpha.model)->m_nAlpha, alpha.at_11) << alpha.model;
  EXPECT_TRUE(host_.changes.empty());
  Advance(1);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_TUTORIAL, 1}}));
  Advance(10);
  EXPECT_EQ(host_.changes.size(), 1u) << "asked for once";
}

TEST_F(AvatarChoice, WithoutTheTutorialsFactoryTheScreenStaysAndAsksAgain) {
  host_.changeResult = 0;
  ChooseAndWait(AvatarSelectScene::kFirstAvatarButton);
  Confirm();
  // With the frame of Confirm this makes 177 frames, the first one past 11 s, so exactly one
  // request has been made.
  Advance(176);  // 11.0625 s
  EXPECT_EQ(host_.changes.size(), 1u);
  Advance(3);
  EXPECT_EQ(host_.changes.size(), 4u) << "nothing was made: the screen goes on asking each frame";
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kHatching);
  EXPECT_TRUE(screen->View(AvatarSelectScene::kEggroView)->IsVisible()) << "and stays as it is";
  host_.changeResult = 1;
  // The first of these frames gets its tutorial and the other two ask no more, which takes the
  // count from 4 to 5 and not to 7.
  Advance(3);
  EXPECT_EQ(host_.changes.size(), 5u);
}

TEST_F(AvatarChoice, ARefusedChoiceBringsThePanelBackWhenItsBoxIsConfirmed) {
  ChooseAndWait(AvatarSelectScene::kSecondAvatarButton);
  Receive(MSG_RESULT, At(2, {{0, Le(0, 2)}}));
  EXPECT_FALSE(screen->dialogOpen) << "a result of 0 refuses nothing";
  Receive(MSG_RESULT, At(2, {{0, Le(7, 2)}}));
  ASSERT_TRUE(screen->dialogOpen);
  EXPECT_EQ(screen->messageCommand, AvatarSelectScene::kRefusedCommand);
  TextTable table;
  table.LoadSection("AvatarSelect");
  WideString expected = table.GetText("AvatarSelect", "BeName");
  ASSERT_FALSE(expected.IsEmpty());
  EXPECT_EQ(WithoutBreaks(screen->messageText->m_strText), WithoutBreaks(expected));
  EXPECT_FALSE(PanelShown()) << "the panel waits for the box";

  const auto ok = Middle(screen->okButton);
  PressAndRelease(ok, ok);
  EXPECT_FALSE(screen->dialogOpen);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kChoosing);
  zyvUICModelView* preview = screen->View(AvatarSelectScene::kAvatarView);
  EXPECT_FALSE(preview->IsVisible());
  // 860 lies below the 768 rows of the screen. The plate has to return there, or a second choice
  // would start its flight from the place where the first ended.
  EXPECT_EQ(screen->Control(AvatarSelectScene::kPlate)->m_fY, 860) << "the plate back below the screen";

  // A second choice flies in from the start and is sent again.
  ChooseAndWait(AvatarSelectScene::kFirstAvatarButton);
  const std::vector<FramedPacket> sent = ReceivedWithId(NET_GAME, MSG_AVATAR_SELECT, 2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].payload[26], 1);
}

TEST_F(AvatarChoice, TheRefusalBoxCannotTakeBackAConfirmedChoice) {
  // The command is called directly, without a box, to try it in states where the box would not be
  // open. Only a choice that is waiting for its answer can be taken back.
  screen->OnCommand(AvatarSelectScene::kRefusedCommand, 1);
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kChoosing) << "nothing to bring back";
  ChooseAndWait(AvatarSelectScene::kFirstAvatarButton);
  Confirm();
  screen->OnCommand(AvatarSelectScene::kRefusedCommand, 1);
  EXPECT_EQ(screen->m_nState, AvatarSelectScene::kHatching) << "a confirmed choice is not taken back";
  EXPECT_FALSE(PanelShown());
  // The second argument is the answer given to the box, and 0 stands for a quit that was not
  // confirmed.
  screen->OnCommand(kQuitCommand, 0);
  EXPECT_NE(VYRGetHWND(), nullptr) << "only the confirmed quit ends the game";
}

// Adds drawing to the fixture: Draw and Play run whole frames, while the inherited Advance only
// updates. All three move the timer by the same sixteenth per frame, so they can be mixed in one
// timeline.
class AvatarSelectDraw : public AvatarChoice {
 protected:
  // Each picture costs one frame of the sequence. If an assertion fails, `last` still holds the
  // picture before.
  void Draw(const std::string& name) {
    host_.elapsed = kFrame;
    ASSERT_TRUE(RunFrame(screen));
    imagegen::Pixels shot(1024, 768);
    RECT rect{0, 0, 1024, 768};
    ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, shot.argb.data()), D3D_OK);
    // Alpha is forced to opaque, so the saved picture and the pixel comparisons depend on colour
    // alone. The test below relies on it when it compares with opaque black.
    for (uint32_t& texel : shot.argb) texel |= 0xFF000000u;
    std::ofstream("avatarselect-" + name + ".png", std::ios::binary) << imagegen::WritePng(shot);
    last = shot;
  }
  // Frames drawn as well: the models' motions advance as they are drawn.
  void Play(int frames) {
    host_.elapsed = kFrame;
    for (int frame = 0; frame < frames; ++frame) ASSERT_TRUE(RunFrame(screen));
  }
  imagegen::Pixels last;
};

TEST_F(AvatarSelectDraw, ThePanelTheArrivalTheBurstAndTheEggro) {
  Draw("panel");
  const zyvUIComponent* panel = screen->Control(AvatarSelectScene::kChoicePanel);
  EXPECT_EQ(panel->m_fX, 202);
  EXPECT_EQ(panel->m_fY, 184);
  // The backdrop's colour depends on the row only.
  EXPECT_NE(last.At(100, 300), 0xFF000000u) << "the backdrop drawn";
  // Both points lie in row 194, where the bare backdrop has one colour. The first is ten pixels
  // inside the panel's corner at (202, 184), the second left of the panel, so a difference can
  // only come from the panel.
  EXPECT_NE(last.At(212, 194), last.At(100, 194)) << "the panel over it";
  Choose(AvatarSelectScene::kSecondAvatarButton);
  Advance(83);
  Draw("arrival");
  EXPECT_EQ(last.At(212, 194), last.At(100, 194)) << "the panel gone";
  // 83 frames, the one drawn and these 13 make 97, just past six seconds. The choice is then sent,
  // and Confirm starts the hatching from a timer at 0.
  Advance(13);
  Confirm();
  Advance(83);  // 5.25 s: the egg has cracked
  Play(45);     // 8.0625 s
  Draw("burst");
  Play(23);
  Draw("clouds");
  // The last picture is taken at 10.6875 s, before the tutorial is asked for past 11 s. Adding
  // frames above has to keep the total below that.
  Advance(16);
  Draw("eggro");
}

}  // namespace
