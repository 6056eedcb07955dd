// The result screen and the tutorial book drawn on the device from the data kit's
// pictures and models: a four-player result with a level-up at its reveal, the bingo
// board, and a tutorial page. Each test leaves screenshots in the working folder
// ("resultdraw-*.png") to look at.
#include <gtest/gtest.h>

#include <string>

#include "hud/hudwidgets.h"
#include "hud/tutorialscene.h"
#include "hud/zyvresultscene.h"
#include "net/msgmatch.h"
#include "testsupport/frame_readback.h"
#include "testsupport/screenbench.h"

namespace {

class ResultDraw : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FontResource::Create(&font));
    font->SetParams(u"Verdana", 12, 600, 0);
    host_.mainFont = font;
  }
  void TearDown() override {
    if (screen != nullptr) screen->Release();
    if (font != nullptr) font->Release();
    ScreenBench::TearDown();
  }
  void Draw() { DrawScreenFrame(screen); }
  static D3DCOLOR Pixel(LONG x, LONG y) { return FramePixel(x, y); }
  static void Screenshot(const std::string& name) { WriteFramePicture("resultdraw-" + name + ".png"); }

  Module* screen = nullptr;
  FontResource* font = nullptr;
};

TEST_F(ResultDraw, FourPlayersWithALevelUpAndThenTheBoard) {
  RoomPart& room = client_->Session().ownRecord.room;
  room.roomMode = 1;
  room.gameKind = 1;
  room.memberCount = 4;
  room.mapIndex = 5;
  UserRecord& own = client_->Session().ownRecord.user;
  CopyField(own.profile.nickname, "Hero");
  own.resultValue = 2;
  own.status = 6;
  own.profileValue = 2500;
  own.results1[2] = 180;
  own.results2[0] = 250;
  own.profile.mechroIndex = 2;
  own.profile.avatarValue = 3;
  for (int rank : {1, 3, 4}) {
    MemberRecord member;
    member.user.resultValue = rank;
    member.user.status = 10 + rank;
    CopyField(member.user.profile.nickname, ("Rival" + std::to_string(rank)).c_str());
    client_->Session().members.push_back(member);
  }
  client_->Match().Records().levelUpFlags[0] = 1;
  screen = CreateResultScene();
  ASSERT_NE(screen, nullptr);
  auto* result = static_cast<zyvResultScene*>(screen);
  ASSERT_EQ(result->m_vecPanels.size(), 4u);
  EXPECT_EQ(client_->Match().Records().levelUpFlags[0], 0) << "read and cleared";
  host_.elapsed = 0.1f;
  for (int frame = 0; frame < 93; ++frame) screen->Update();
  ASSERT_EQ(result->m_nState, 2);
  EXPECT_EQ(result->m_nResultKind, 5) << "the level-up motion";
  EXPECT_TRUE(result->m_pModelView->GetModel(5)->m_pMesh != nullptr) << "the level-up texts loaded";
  Draw();
  Screenshot("summary");
  // The local player's highlight (rank 2: slot 1) against an empty row's background: the
  // highlight is a frame round the row, so some line of the row's band shows it.
  bool highlighted = false;
  for (int dy = 0; dy < 56 && !highlighted; ++dy)
    highlighted = Pixel(960, 232 + 56 + dy) != Pixel(960, 232 + 56 * 5 + dy);
  EXPECT_TRUE(highlighted);
  EXPECT_NE(Pixel(500, 150), 0xFF000000u) << "the map's backdrop";
  const D3DCOLOR chat_field = Pixel(250, 170);  // the right end of the chat input, empty
  // The figure stands inside its 210 by 290 panel at (50, 190) and fills a good part of
  // it. Only the left of the screen is compared: the top bar's text may change between frames.
  std::vector<D3DCOLOR> with = FrameShot();
  result->m_pModelView->m_bVisible = 0;
  Draw();
  std::vector<D3DCOLOR> without = FrameShot();
  result->m_pModelView->m_bVisible = 1;
  for (size_t i = 0; i < with.size(); ++i) {
    if (i % 1024 >= 400) with[i] = without[i];
  }
  const DrawnBox figure = DifferenceBox(with, without);
  ASSERT_FALSE(figure.Empty());
  EXPECT_GE(figure.left, 50);
  EXPECT_LE(figure.right, 50 + 210);
  EXPECT_GE(figure.top, 190);
  EXPECT_LE(figure.bottom, 190 + 290);
  EXPECT_GE(figure.bottom - figure.top, 100);

  client_->Session().clientLocation = 10;
  for (int frame = 0; frame < 72; ++frame) screen->Update();
  ASSERT_TRUE(result->m_pBingoBoard->IsVisible());
  Draw();
  Screenshot("board");
  // An empty cell shows the board; the countdown its digit cell.
  EXPECT_EQ(Pixel(568 + 40, 352 + 4), 0xFFFFDC50u) << "the countdown's cell";
  // The chat line is still typed over the board: its field lies under the input there too.
  EXPECT_EQ(Pixel(250, 170), chat_field);
  EXPECT_NE(Pixel(250, 170), Pixel(560, 150)) << "the board's own ground";

  // The comment and the prize line beside it read inside their panel, which is no larger
  // than the lines it holds: not a corner of a mostly empty panel.
  SetHudText(result->m_pComment2, "You won 100 experience!");
  result->m_pComment2->m_bVisible = 1;
  for (zyvUIComponent* text : {result->m_pComment, result->m_pComment2}) {
    SCOPED_TRACE(text == result->m_pComment ? "the comment" : "the prize line");
    Draw();
    const std::vector<D3DCOLOR> with = FrameShot();
    text->m_bVisible = 0;
    Draw();
    std::vector<D3DCOLOR> without = FrameShot();
    text->m_bVisible = 1;
    for (size_t i = 0; i < with.size(); ++i) {
      if (i % 1024 < 560 || i / 1024 >= 352) without[i] = with[i];  // the board's right, above the countdown
    }
    const DrawnBox lines = DifferenceBox(with, without);
    ASSERT_FALSE(lines.Empty());
    // The panel's ground beside the lines, and how far it reaches above and below them.
    const LONG x = lines.left - 3, middle = (lines.top + lines.bottom) / 2;
    const D3DCOLOR panel = without[middle * 1024 + x];
    LONG top = middle, bottom = middle;
    while (top > 0 && without[(top - 1) * 1024 + x] == panel) --top;
    while (bottom < 767 && without[(bottom + 1) * 1024 + x] == panel) ++bottom;
    EXPECT_GE(lines.top - top, 2);
    EXPECT_GE(bottom - lines.bottom, 2);
    EXPECT_LE(lines.top - top, 24) << "panel rows above the lines";
    EXPECT_LE(bottom - lines.bottom, 24) << "panel rows below the lines";
  }
}

TEST_F(ResultDraw, ATutorialPage) {
  screen = CreateTutorialScene();
  ASSERT_NE(screen, nullptr);
  Draw();
  Screenshot("tutorial");
  EXPECT_EQ(Pixel(200, 210), 0xFFF0E6C8u) << "the page over the background";
  EXPECT_NE(Pixel(100, 100), 0xFFF0E6C8u);
}

}  // namespace
