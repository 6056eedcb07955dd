// The shop's and the inventory's robot: which parts a dressing or a try-on chooses, the
// turn a drag gives and the spring-back that undoes it, and the dressed robot drawn
// with every part on its frame.
#include <gtest/gtest.h>

#include <d3dx9.h>
#include <windows.h>

#include <cmath>
#include <iterator>
#include <string>

#include "avatar/parttables.h"
#include "avatar/tests/figure_scene.h"
#include "shop/previewrobot.h"

namespace {

// Checks how the preview robot picks its parts, how a drag turns it, and whether its drawn pixels
// show the right part in the right place. DressPreview turns an item into part numbers and models.
// BeginDrag, DragTo, EndDrag and SpringBack then share m_fSpringBack, the turn still to be undone.
// The drawing tests render a dressed robot, project chosen points through the device's current
// transforms and compare the pixel there with the part's own tint. The robot has to be dressed
// before a part's rotation or paint can be read.
const float kPi = 3.14159265358979f;

UserProfile Own() {
  UserProfile own;
  own.avatarValue = 3;  // avatar model 2
  own.mechroIndex = 4;  // mechro model 3
  own.helmetCode = 0;
  own.gogglesCode = 0;
  own.bagCode = 16010;
  own.bagValue = 10;
  return own;
}

// The robot is built with the fixture, before SetUp runs, and starts undressed; a test that needs
// models calls DressPreview itself.
class PreviewRobotTest : public FigureSceneTest {
 protected:
  // The dressing loads the program's shared cell-shading effect: closed with the device.
  void TearDown() override {
    // The order matters: the robot goes first, then the shared effect, and the base fixture's
    // teardown last, so nothing is released after what it depends on.
    robot_.reset();
    zyvActor::CloseCellShading();
    FigureSceneTest::TearDown();
  }
  // Reads the rotation from the part's mesh without a null check, so the part must already have
  // been dressed.
  float Yaw(zyvActor* part) {
    __KZVECTOR rotation{};
    part->m_pMesh->GetRotation(&rotation);
    return rotation.y;
  }
  std::unique_ptr<PreviewRobot> robot_ = std::make_unique<PreviewRobot>();
};

// Each step starts from the parts the step before left, so the order of the table is part of the
// test. Body and avatar numbers count from 0, so 12005 gives body 5 and 11000 gives avatar 0.
// Helmet, goggles and bag count from 1, with 0 for nothing worn, so 14004 gives helmet 5 and 16000
// gives bag 1.
TEST_F(PreviewRobotTest, TryOnsAddUpAndTheOwnEquipmentResetsThem) {
  PreviewRobot& robot = *robot_;
  const UserProfile own = Own();
  struct Step {
    const char* what;
    int item;
    int body, hand, avatar, helmet, goggle, bag;
  };
  const Step steps[] = {
      {"own equipment", PREVIEW_OWN_EQUIPMENT, 3, 3, 2, 0, 0, 10},
      {"a helmet", 14004, 3, 3, 2, 5, 0, 10},
      {"goggles", 15002, 3, 3, 2, 5, 3, 10},
      {"an avatar: its own head again, the goggles kept", 11000, 3, 3, 0, 0, 3, 10},
      {"a punch: its hand model", 13004, 3, 52, 0, 0, 3, 10},
      {"a mechro: its hands too", 12005, 5, 5, 0, 0, 3, 10},
      {"a bag", 16000, 5, 5, 0, 0, 3, 1},
      {"a font item changes nothing", 17000, 5, 5, 0, 0, 3, 1},
      {"a code without a category changes nothing", 5, 5, 5, 0, 0, 3, 1},
      {"own equipment again", PREVIEW_OWN_EQUIPMENT, 3, 3, 2, 0, 0, 10},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Cleared before each step, so the 1 expected below comes from this call. Even an item that
    // alters no part sets the flag and is remembered in m_nDressedItem.
    robot.m_bPreviewChanged = 0;
    robot.DressPreview(step.item, own);
    EXPECT_EQ(robot.m_bPreviewChanged, 1);
    EXPECT_EQ(robot.m_nDressedItem, step.item);
    EXPECT_EQ(robot.m_nPartBody, step.body);
    EXPECT_EQ(robot.m_nPartHand, step.hand);
    EXPECT_EQ(robot.m_nPartAvatar, step.avatar);
    EXPECT_EQ(robot.m_nPartHelmet, step.helmet);
    EXPECT_EQ(robot.m_nPartGoggle, step.goggle);
    EXPECT_EQ(robot.m_nPartBag, step.bag);
  }
  // Asking for the own equipment while it is already worn is the one request here that leaves the
  // flag at 0.
  robot.m_bPreviewChanged = 0;
  robot.DressPreview(PREVIEW_OWN_EQUIPMENT, own);
  EXPECT_EQ(robot.m_bPreviewChanged, 0) << "dressed in the own equipment already";
  EXPECT_STREQ(robot.Body()->m_szName, "Eggro");
  EXPECT_STREQ(robot.Hand()->m_szName, "EggroHand");
}

// A drag of 320 pixels turns the robot by pi, and moving right lowers the yaw. From 100 to 1100 is
// 1000 pixels, or 3.125 pi. Only what exceeds whole turns is kept for the spring-back: 3.125 pi
// less 2 pi leaves 1.125 pi.
TEST_F(PreviewRobotTest, ADragTurnsTheRobotAndTheSpringBackUndoesTheKeptTurn) {
  PreviewRobot& robot = *robot_;
  robot.DressPreview(PREVIEW_OWN_EQUIPMENT, Own());
  ASSERT_NE(robot.Body()->Model(), nullptr) << "the data kit's body";
  const float start = Yaw(robot.Body());

  // Without BeginDrag there is no starting point, so the move must not turn anything.
  robot.DragTo(500, 0);
  EXPECT_FLOAT_EQ(Yaw(robot.Body()), start) << "no drag yet";
  robot.BeginDrag(100, 50);
  robot.DragTo(1100, 60);
  EXPECT_NEAR(Yaw(robot.Body()), start - 3.125f * kPi, 1e-4);
  EXPECT_NEAR(Yaw(robot.Avatar()), start - 3.125f * kPi, 1e-4);
  EXPECT_NEAR(Yaw(robot.Bag()), start - 3.125f * kPi, 1e-4) << "the worn bag turns too";
  EXPECT_NEAR(robot.m_fSpringBack, 1.125f * kPi, 1e-4) << "kept within two pi";
  EXPECT_EQ(robot.m_fDragLastX, 1100);
  EXPECT_EQ(robot.m_fDragLastY, 60);

  robot.SpringBack(0.1f);
  EXPECT_NEAR(Yaw(robot.Body()), start - 3.125f * kPi, 1e-4) << "no spring-back while dragging";
  robot.EndDrag();
  int steps = 0;
  // The exact comparison with 0 works because the last step stops at 0 instead of passing it. Each
  // step undoes 0.25 pi, so 1.125 pi takes four full steps and a half one. The limit of 100 keeps
  // a failing spring-back from hanging the test.
  while (robot.m_fSpringBack != 0 && steps < 100) {
    robot.SpringBack(0.05f);
    ++steps;
  }
  EXPECT_EQ(steps, 5) << "1.125 pi at 5 pi a second";
  EXPECT_EQ(robot.m_fSpringBack, 0.0f) << "ends exactly at 0";
  // The dropped whole turn is not undone: minus 3.125 pi plus 1.125 pi leaves the yaw 2 pi below
  // the start, which faces the same way.
  EXPECT_NEAR(Yaw(robot.Body()), start - 2 * kPi, 1e-4);
  EXPECT_NEAR(Yaw(robot.Head()), start - 2 * kPi, 1e-4);
}

// OnPointerEvent returns 1 when the robot used the event and 0 when the screen may handle it. Its
// last argument says whether a message box is open. A release has to get through even then, or the
// robot would go on turning with the mouse once the box closed.
TEST_F(PreviewRobotTest, AReleaseEndsADragEvenBehindAMessageBox) {
  PreviewRobot& robot = *robot_;
  robot.DressPreview(PREVIEW_OWN_EQUIPMENT, Own());
  const float start = Yaw(robot.Body());
  EXPECT_EQ(robot.OnPointerEvent({WM_LBUTTONUP, 10, 10, 0, 0}, 0), 0) << "no drag: the screen handles it";
  EXPECT_EQ(robot.OnPointerEvent({WM_MOUSEMOVE, 330, 10, 0, 0}, 0), 0);
  EXPECT_FLOAT_EQ(Yaw(robot.Body()), start);

  robot.BeginDrag(10, 10);
  EXPECT_EQ(robot.OnPointerEvent({WM_MOUSEMOVE, 330, 10, 0, 0}, 0), 1);
  EXPECT_NEAR(Yaw(robot.Body()), start - kPi, 1e-4);
  EXPECT_EQ(robot.OnPointerEvent({WM_MOUSEMOVE, 650, 10, 0, 0}, 1), 0) << "moves wait while a message box is open";
  EXPECT_NEAR(Yaw(robot.Body()), start - kPi, 1e-4);
  EXPECT_EQ(robot.OnPointerEvent({WM_LBUTTONDOWN, 650, 10, 0, 0}, 1), 0);
  EXPECT_EQ(robot.OnPointerEvent({WM_LBUTTONUP, 650, 10, 0, 0}, 1), 1) << "the release is the robot's";
  EXPECT_EQ(robot.m_bDragging, 0);
  EXPECT_EQ(robot.OnPointerEvent({WM_MOUSEMOVE, 970, 10, 0, 0}, 0), 0) << "the drag is over";
  // At 5 pi a second, 0.2 seconds undoes exactly the pi turned by the 320-pixel move; the move
  // made behind the message box added nothing.
  robot.SpringBack(0.2f);
  EXPECT_EQ(robot.m_fSpringBack, 0.0f);
  EXPECT_NEAR(Yaw(robot.Body()), start, 1e-4) << "back where the drag began";
}

// With no mesh there is no yaw to read, so the test follows m_fSpringBack alone. A drag to the
// left makes it negative, and one second would cover 5 pi, so this also checks that the return
// stops at 0 from below.
TEST_F(PreviewRobotTest, WithoutModelsTheTurnStartsFromTheFallbackRotations) {
  PreviewRobot& robot = *robot_;  // never dressed: no models
  robot.BeginDrag(0, 0);
  robot.DragTo(-320, 0);
  EXPECT_NEAR(robot.m_fSpringBack, -kPi, 1e-5);
  robot.EndDrag();
  robot.SpringBack(1.0f);
  EXPECT_EQ(robot.m_fSpringBack, 0.0f);
}

// The robot stands at (0, -25, 100) at scale 22, under the default camera as the shop
// shows it.
class PreviewRobotDrawing : public PreviewRobotTest {
 protected:
  // Draw does not hand these values to the robot. They must match where Render places it, or At
  // samples the wrong pixels.
  static constexpr float kScale = 22.0f;
  static constexpr float kX = 0.0f, kY = -25.0f, kZ = 100.0f;

  void Draw() {
    VYRSetDefaultTransform();
    VYRTurnLighting(0);
    VYRSetBackgroundColor(kBackground);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    robot_->Render(0.0f);
    VYREndScene();
  }
  // The pixel of a point given in the robot's own space (before its scale).
  static D3DCOLOR At(float x, float y, float z) {
    // Scales first, then moves: the body's point (0, 0.2, -0.15) becomes (0, -20.6, 96.7). No
    // rotation is applied, so the points do not follow a dragged robot.
    return AtWorld(D3DXVECTOR3(kX + kScale * x, kY + kScale * y, kZ + kScale * z));
  }
  // Call it after Draw, because it uses the transforms and viewport the device holds at that
  // moment and reads the finished render target.
  static D3DCOLOR AtWorld(const D3DXVECTOR3& point) {
    D3DXMATRIX view, projection, world;
    VYRGetViewTransform(&view);
    VYRGetProjTransform(&projection);
    D3DXMatrixIdentity(&world);
    D3DVIEWPORT9 viewport{};
    VYRGetViewport(&viewport);
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &point, &viewport, &projection, &view, &world);
    RECT rect{static_cast<LONG>(screen.x), static_cast<LONG>(screen.y), static_cast<LONG>(screen.x) + 1,
              static_cast<LONG>(screen.y) + 1};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    // Alpha is forced to opaque so that only the colour decides the comparison.
    return pixel | 0xFF000000u;
  }

  // `pixel` is `tint` under one of the cell-shading ramp's four bands of light.
  static bool ToonShaded(D3DCOLOR pixel, D3DCOLOR tint) {
    for (D3DCOLOR band : {0xFF5A5A6Eu, 0xFF8C8C9Bu, 0xFFC8C8CCu, 0xFFFFFFFFu}) {
      D3DCOLOR shaded = 0xFF000000u;
      // Each channel is multiplied by the band's channel and divided by 255, rounding down: 200
      // under 0x8C (140) gives 109. The tolerance of 12 leaves room for small rendering
      // differences.
      for (int shift : {0, 8, 16}) shaded |= (((tint >> shift) & 0xFFu) * ((band >> shift) & 0xFFu) / 255u) << shift;
      if (Near(pixel, shaded, 12)) return true;
    }
    return false;
  }

  static constexpr D3DCOLOR kBackground = 0xFF204060u;
};

TEST_F(PreviewRobotDrawing, EveryPartSitsOnItsFrame) {
  PreviewRobot& robot = *robot_;
  const UserProfile own = Own();
  robot.DressPreview(PREVIEW_OWN_EQUIPMENT, own);
  // Try-ons add up, so helmet and goggles are worn together over the own equipment.
  robot.DressPreview(14004, own);  // helmet 5
  robot.DressPreview(15002, own);  // goggles 3
  Draw();
  SaveShot("preview_robot");
  struct Case {
    const char* what;
    float x, y, z;
    D3DCOLOR expected;
  };
  const Case cases[] = {
      {"body", 0.0f, 0.2f, -0.15f, PaintOf(*robot.Body(), "eggro05_idle01_body.vmh")},
      {"avatar's head", 0.1325f, 0.475f, -0.15f, PaintOf(*robot.Avatar(), "avatar03_idle01.vmh")},
      {"helmet", 0.0f, 0.75f, -0.175f, PaintOf(*robot.Head(), "s_helmet001.vmh")},
      {"goggles", 0.0f, 0.575f, -0.18f, PaintOf(*robot.Goggles(), "CH_Gogul003.vmh")},
      {"back item", 0.275f, 0.325f, 0.1625f, PaintOf(*robot.Bag(), "bag13.vmh")},
      {"left fist", -0.25f, 0.15f, -0.06f, PaintOf(*robot.Hand(), "hand_L")},
  };
  for (const Case& c : cases) {
    // A tint of 0 means the named mesh was not found; checking it first keeps a wrong mesh name
    // from looking like a wrong pixel.
    ASSERT_NE(c.expected, 0u) << c.what << " has its mesh";
    const D3DCOLOR pixel = At(c.x, c.y, c.z);
    EXPECT_TRUE(ToonShaded(pixel, c.expected)) << c.what << ": " << std::hex << pixel << " for " << c.expected;
  }
  // If neighbouring parts shared a tint, the pixel check could pass with the wrong one of them in
  // front.
  for (size_t i = 1; i < std::size(cases); ++i)
    EXPECT_NE(cases[i].expected, cases[i - 1].expected) << "every part is told apart by its tint";
}

// The fists stand at the body's hand frames, where the match puts what a hand holds (the
// special attack's hammer): the hand model hung on the body's head and the body's arms
// agree, whether the hands are the mechro's own or a tried-on punch.
TEST_F(PreviewRobotDrawing, TheFistsStandAtTheBodysHands) {
  PreviewRobot& robot = *robot_;
  const UserProfile own = Own();
  for (int what : {PREVIEW_OWN_EQUIPMENT, 13004}) {
    SCOPED_TRACE(what);
    robot.DressPreview(what, own);
    Draw();
    // Looked up again after each dressing, because a punch changes the hand model. The string must
    // outlive the table below, which keeps only its character pointer.
    const std::string right = HandMeshName(robot.m_nPartHand);
    const struct {
      const char* arm;
      const char* fist;
    } hands[] = {{"Bip01_R_Hand", right.c_str()}, {"Bip01_L_Hand", "hand_L"}};
    for (const auto& hand : hands) {
      const __VYRVMHFRAME* arm = zyvActor::MeshFindFrame(robot.Body()->Model(), hand.arm);
      ASSERT_NE(arm, nullptr) << hand.arm;
      const D3DCOLOR fist = PaintOf(*robot.Hand(), hand.fist);
      ASSERT_NE(fist, 0u) << hand.fist;
      // The fourth row of the frame's matrix holds its position, already in world space, so it
      // goes to AtWorld and not through At's scaling.
      const D3DCOLOR pixel = AtWorld(D3DXVECTOR3(arm->draw._41, arm->draw._42, arm->draw._43));
      EXPECT_TRUE(ToonShaded(pixel, fist)) << hand.arm << ": " << std::hex << pixel << " for " << fist;
    }
  }
}

}  // namespace
