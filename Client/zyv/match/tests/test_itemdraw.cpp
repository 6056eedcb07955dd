// The match's items, item bar and 100-ton blocks drawn with the data kit's files: items
// cloned from the template of their type under their glow, the bar's usable slots with
// the icons held, and a block seen rising off the place it stood.
#include <gtest/gtest.h>

#include <string>

#include "avatar/tests/figure_scene.h"
#include "fx/zyvitemeffect.h"
#include "match/eventgroup.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/pcoutlet.h"
#include "modelwriter.h"
#include "shell/primitiveresource.h"
#include "testsupport/map_model.h"
#include "vyrvmh.h"

namespace {

constexpr D3DCOLOR kBackground = 0xFF000000u;

void BeginFrame() {
  VYRSetDefaultTransform();
  VYRTurnLighting(0);
  VYRSetBackgroundColor(kBackground);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
}

bool Background(D3DCOLOR pixel) { return (pixel & 0x00FFFFFFu) == (kBackground & 0x00FFFFFFu); }

using ItemDraw = FigureSceneTest;

TEST_F(ItemDraw, ItemsAreClonedFromTheirTypesTemplateAndDrawnWhereTheyLie) {
  ItemManager items;
  items.LoadMeshes(0);
  const struct {
    INT type;
    const char* mesh;
    float x;
  } cases[] = {{1, ".\\Meshs\\Item\\question.vmh", -3.0f},
               {8, ".\\Meshs\\Item\\bean.vmh", -1.0f},
               {9, ".\\Meshs\\Item\\bean_gold.vmh", 1.0f},
               {14, ".\\Meshs\\Item\\question.vmh", 3.0f}};
  for (const auto& c : cases) items.CreateItem(c.x, -0.5f, 10.0f, c.type, 1);
  ASSERT_EQ(items.m_Items.size(), 4u);
  for (size_t i = 0; i < items.m_Items.size(); ++i) {
    const zyvItemObj* item = items.m_Items[i];
    EXPECT_EQ(item->m_pMesh->m_strMeshFile, cases[i].mesh);
    EXPECT_EQ(item->m_pMesh->Animation() != nullptr, cases[i].type == 8 || cases[i].type == 9) << cases[i].type;
    ASSERT_NE(item->m_pGlow, nullptr);
    EXPECT_EQ(item->m_pGlow->m_pMesh->m_strMeshFile, ".\\Effects\\b_light.vmh");
  }
  BeginFrame();
  items.Update(0.0f);
  items.Render(0.0f);
  VYREndScene();
  SaveShot("items_world");
  // The question box's front face, half a unit under the server's height.
  const D3DCOLOR question = PaintOf(*items.m_Items[0], "question_body");
  ASSERT_NE(question, 0u);
  EXPECT_TRUE(Near(PixelAt(-3.0f, -0.5f, 9.6f), question)) << std::hex << PixelAt(-3.0f, -0.5f, 9.6f);
  items.Release();
}

TEST_F(ItemDraw, TheBarDrawsItsUsableSlotsAndTheIconsHeld) {
  CharacterOutlet silent;
  ItemSlotBar bar;
  bar.m_pOutlet = &silent;
  bar.SetSlotCount(3);
  bar.Create();
  bar.AddItem(0, 0, 0, 0, 1);  // chargeHP, painted red
  bar.AddItem(1, 0, 0, 0, 2);  // chargeBP, painted blue
  BeginFrame();
  SetScreenFlatTransform();
  bar.Render();
  VYREndScene();
  SaveShot("item_bar");
  auto at = [](LONG x, LONG y) {
    RECT rect{x, y, x + 1, y + 1};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel;
  };
  const D3DCOLOR first = at(119, 653);
  EXPECT_GT((first >> 16) & 0xFF, 0xC0u) << std::hex << first;
  EXPECT_LT((first >> 8) & 0xFF, 0x80u) << std::hex << first;
  const D3DCOLOR second = at(180, 665);
  EXPECT_GT(second & 0xFF, 0xC0u) << std::hex << second;
  EXPECT_FALSE(Background(at(218, 645))) << "the empty third slot shows its frame";
  EXPECT_TRUE(Background(at(265, 665))) << "no fourth slot";
  bar.Release();
}

TEST_F(ItemDraw, ARisingBlockLeavesThePlaceItStoodOn) {
  modelwriter::Model model = MapWithRootOnly();
  modelwriter::Frame point;
  point.name = "EventObject_100t_p01";
  point.id = 2;
  point.parent_id = 1;
  point.type = 1;
  // The kit's block stands 15 units below its frame: on y = -3.
  point.local = modelwriter::Translation(0, 12, 16);
  point.rest_position[1] = 12, point.rest_position[2] = 16;
  model.frames.push_back(point);
  const std::string bytes = modelwriter::WriteVmh(model);
  void* map = nullptr;
  ASSERT_TRUE(VYRCreateVMH(&map, bytes.data(), static_cast<DWORD>(bytes.size()), 0));
  CharacterOutlet silent;
  EventGroup group;
  group.CreateEventObjects(EVENT_OBJECT_FRAMES, static_cast<__VYRVMHMODEL*>(map));
  ASSERT_EQ(group.m_Events.size(), 1u);
  zyvEventObj* block = group.m_Events[0];
  block->m_pOutlet = &silent;

  auto draw = [&] {
    BeginFrame();
    group.Render(0.0f);
    VYREndScene();
  };
  group.Update(0.0f);
  draw();
  SaveShot("block_standing");
  EXPECT_FALSE(Background(PixelAt(1.6f, -2.5f, 14.0f))) << "standing";
  EXPECT_TRUE(Background(PixelAt(1.6f, 3.0f, 14.0f)));

  group.Trigger(5, 0, kEventFallCrack);
  for (int i = 0; i < 20 && block->m_nState != EVENT_RISING; ++i) group.Update(0.05f);
  ASSERT_EQ(block->m_nState, EVENT_RISING);
  // Half of the rise: the block stands four units higher.
  for (int i = 0; i < 10; ++i) group.Update(0.05f);
  draw();
  SaveShot("block_rising");
  // Its wind starts where it stood, narrower than the block.
  EXPECT_TRUE(Background(PixelAt(1.6f, -2.5f, 14.0f))) << "the place it left";
  EXPECT_FALSE(Background(PixelAt(1.6f, 3.0f, 14.0f))) << "risen";
  group.Release();
  KZInterfaceClose(map);
}

}  // namespace
