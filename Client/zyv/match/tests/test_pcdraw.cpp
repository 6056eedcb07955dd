// A player character dressed by its own load, drawn: every part on its frame, the parts
// following the body's head, and the two transformation bodies where the character stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "avatar/tests/figure_scene.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"

namespace {

// Where the character stands, in front of the default camera.
constexpr float kX = 0.0f, kY = -0.375f, kZ = 2.25f;

class PcDrawTest : public FigureSceneTest {
 protected:
  void SetUp() override {
    FigureSceneTest::SetUp();
    pc_ = std::make_unique<zyvPC>();
    pc_->m_pOutlet = &silent_;
    const INT look[PC_LOOK_COUNT] = {10, 3, 2, 3, 5, 0, 0};
    std::copy(look, look + PC_LOOK_COUNT, pc_->m_nLook);
    pc_->SetPosition(kX, kY, kZ);
    pc_->Load();
    // The body's node is made by the load; the physics step places it every frame.
    pc_->SetPosition(kX, kY, kZ);
  }
  void TearDown() override {
    pc_->Release();
    pc_.reset();
    FigureSceneTest::TearDown();
  }
  // The body's frames first, as the physics step advances them before the parts draw.
  void DrawDressed() {
    pc_->zyvActor::Update(0.0f);
    DrawScene({pc_.get(), pc_->m_pAvatar, pc_->m_pHelmet, pc_->m_pGoggle, pc_->m_pBag, pc_->m_pHand});
  }
  // The pixel of a point given in the character's own space.
  static D3DCOLOR At(float x, float y, float z) { return PixelAt(kX + x, kY + y, kZ + z); }

  CharacterOutlet silent_;
  std::unique_ptr<zyvPC> pc_;
};

TEST_F(PcDrawTest, EveryPartSitsOnItsFrameAndFollowsTheHead) {
  DrawDressed();
  SaveShot("pc_dressed");
  const struct {
    const char* what;
    float x, y, z;
    D3DCOLOR expected;
  } cases[] = {
      {"body", 0.0f, 0.2f, -0.15f, PaintOf(*pc_, "eggro05_idle01_body.vmh")},
      {"avatar's head", 0.1325f, 0.475f, -0.15f, PaintOf(*pc_->m_pAvatar, "avatar03_idle01.vmh")},
      {"helmet", 0.0f, 0.75f, -0.175f, PaintOf(*pc_->m_pHelmet, "s_helmet001.vmh")},
      {"goggles", 0.0f, 0.575f, -0.18f, PaintOf(*pc_->m_pGoggle, "CH_Gogul003.vmh")},
      {"back item", 0.275f, 0.325f, 0.1625f, PaintOf(*pc_->m_pBag, "bag13.vmh")},
      {"left fist", -0.25f, 0.15f, -0.06f, PaintOf(*pc_->m_pHand, "hand_L")},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.expected, 0u) << c.what << " has its mesh";
    const D3DCOLOR pixel = At(c.x, c.y, c.z);
    EXPECT_TRUE(Near(pixel, c.expected)) << c.what << ": " << std::hex << pixel << " for " << c.expected;
  }

  // The head nods up by a quarter unit, as a motion would move it: the parts hung on it rise.
  __VYRVMHFRAME* head = zyvActor::MeshFindFrame(pc_->Model(), "Head");
  ASSERT_NE(head, nullptr);
  head->local._42 += 0.25f;
  DrawDressed();
  SaveShot("pc_head_raised");
  EXPECT_TRUE(Near(At(0.0f, 1.0f, -0.175f), cases[2].expected)) << "the helmet rides on the head";
  EXPECT_TRUE(Near(At(0.0f, 0.825f, -0.18f), cases[3].expected)) << "the goggles too";
  EXPECT_TRUE(Near(At(-0.25f, 0.4f, -0.06f), cases[5].expected)) << "the hand hangs from the head";
  EXPECT_TRUE(Near(At(0.275f, 0.575f, 0.1625f), cases[4].expected)) << "the back item too";
  EXPECT_TRUE(Near(At(0.0f, 0.2f, -0.15f), cases[0].expected)) << "the body stays";
}

TEST_F(PcDrawTest, TheTransformationBodiesStandWhereTheCharacterStands) {
  const struct {
    ChangeCharacter* body;
    const char* mesh;
  } forms[] = {{pc_->m_pFormBody1, "hero_idle.vmh"}, {pc_->m_pFormBody2, "uggro_idle.vmh"}};
  D3DCOLOR previous = 0;
  for (const auto& form : forms) {
    ASSERT_NE(form.body, nullptr);
    DrawScene({form.body});
    SaveShot(std::string("pc_form_") + form.mesh);
    const D3DCOLOR expected = PaintOf(*form.body, form.mesh);
    ASSERT_NE(expected, 0u) << form.mesh;
    EXPECT_TRUE(Near(At(0.0f, 0.3f, -0.2f), expected)) << form.mesh;
    EXPECT_FALSE(Near(At(0.625f, 0.3f, -0.2f), expected)) << form.mesh << " ends at its side";
    EXPECT_NE(expected, previous);
    previous = expected;
  }
}

}  // namespace
