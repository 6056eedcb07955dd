// The tooltip's turning preview: which models each kind of item puts into the view,
// from the data kit's archives, and none for a code past its list.
#include <gtest/gtest.h>

#include <string>

#include "avatar/tests/figure_scene.h"
#include "shell/uicmodelview.h"
#include "shop/zyvtooltip.h"

namespace {

using ToolTipPreview = FigureSceneTest;

// The name of the mesh frame that tells which entry a model loaded, or "-".
std::string Loaded(const zyvActor* actor, const char* name) {
  return actor != nullptr && zyvActor::MeshFindFrame(actor->Model(), name) != nullptr ? name : "-";
}

TEST_F(ToolTipPreview, EachKindOfItemShowsItsModels) {
  struct Case {
    int code;
    int presentView;
    size_t models;
    const char* first;   // a frame of the first model
    const char* second;  // a frame of the second model, or null
  };
  const Case cases[] = {
      {11003, 0, 2, "avatar03_idle01.vmh", "helmet03.vmh"},
      {12001, 0, 2, "eggro01_idle01_body.vmh", "eggro01_idle01_hand.vmh"},
      {13001, 0, 0, nullptr, nullptr},
      {13002, 0, 1, "Punch_Volley.vmh", nullptr},
      {14031, 0, 1, "Shop_Hat_Santa.vmh", nullptr},
      {15001, 0, 1, "CH_Gogul002.vmh", nullptr},
      {16006, 0, 1, "bag_Lv01.vmh", nullptr},
      {17004, 0, 1, "Font_Dooly.vmh", nullptr},
      {17005, 0, 0, nullptr, nullptr},
      {18500, 0, 1, "use.vmh", nullptr},
      {19001, 0, 0, nullptr, nullptr},
      {19001, 1, 1, "box.vmh", nullptr},
      {11016, 0, 0, nullptr, nullptr},
  };
  zyvUICModelView view;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.code);
    ItemToolTip::CreatePreviewModel(test.code - 1, &view, test.presentView);
    size_t count = 0;
    while (view.GetModel(static_cast<DWORD>(count)) != nullptr) ++count;
    ASSERT_EQ(count, test.models);
    if (test.first != nullptr) {
      EXPECT_EQ(Loaded(view.GetModel(0), test.first), test.first);
    }
    if (test.second != nullptr) {
      EXPECT_EQ(Loaded(view.GetModel(1), test.second), test.second);
    }
  }
  view.ClearModels();
}

}  // namespace
