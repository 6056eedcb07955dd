// The room's slot figures drawn on the device from the data kit's models: one size
// whatever step placed them, their places by half, emotes that return to the idle
// motion, and parts a server's values cannot reach.
#include <gtest/gtest.h>

#include <d3d9test.h>

#include <cstdlib>
#include <string>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "room_bench.h"
#include "testsupport/frame_readback.h"

namespace {

class RoomFigureDraw : public RoomBench {
 protected:
  // The room's frame with the local player's figure, then without it (its view hidden).
  struct WithAndWithout {
    std::vector<D3DCOLOR> with, without;
  };
  WithAndWithout FigureShots() {
    SlotAvatarEntry* entry = screen_->m_pAvatars->Find(kOwnId);
    EXPECT_NE(entry, nullptr);
    if (entry == nullptr) return {};
    // A first frame takes what the servers sent at the start.
    Frame(0);
    Frame(0);
    WithAndWithout shots;
    shots.with = FrameShot();
    entry->view->m_bVisible = 0;
    Frame(0);
    shots.without = FrameShot();
    entry->view->m_bVisible = 1;
    return shots;
  }
  // Where the local player's figure is drawn: the pixels that change when its view is
  // hidden.
  DrawnBox FigureBox() {
    const WithAndWithout shots = FigureShots();
    return shots.with.empty() ? DrawnBox() : DifferenceBox(shots.with, shots.without);
  }
  // The local player's figure drawn alone on a cleared frame: its view plainly, or with
  // the cell shading over the plain drawing as the room draws it; or nothing.
  enum Drawing { kNothing, kPlain, kCellShaded };
  std::vector<D3DCOLOR> FigureAlone(Drawing drawing) {
    VYRBeginScene();
    VYRClearDevice(1, 1, 0);
    if (drawing != kNothing) screen_->m_pAvatars->Find(kOwnId)->view->Render3D(0, drawing == kCellShaded);
    VYREndScene();
    return FrameShot();
  }
  int Entry(INT id) { return static_cast<int>(screen_->m_pAvatars->Find(id) - screen_->m_pAvatars->m_Entries); }
  zyvActor* Body(INT id) { return screen_->m_pAvatars->m_pBody[Entry(id)]; }
};

TEST_F(RoomFigureDraw, AFigureKeepsItsSizeThroughAMoveAndARebuild) {
  Room(kRoomIndividual, 1);
  client_->Session().ownRecord.user.profile.gogglesCode = 15001;
  client_->Session().ownRecord.user.profile.bagValue = 1;
  Member(77, 0, 0);
  Open();
  const DrawnBox loaded = FigureBox();
  ASSERT_FALSE(loaded.Empty()) << "the figure is drawn";
  __KZVECTOR scale{};
  Body(kOwnId)->GetScale(&scale);

  screen_->MoveToSlot(2);
  const DrawnBox moved = FigureBox();
  EXPECT_FALSE(moved == loaded) << "it went down to slot 2";
  screen_->MoveToSlot(0);
  EXPECT_EQ(FigureBox(), loaded) << "back in slot 0, the same place and size";
  __KZVECTOR after{};
  Body(kOwnId)->GetScale(&after);
  EXPECT_EQ(after.x, scale.x);
  const int own = Entry(kOwnId);
  for (zyvActor* part : {Body(kOwnId), static_cast<zyvActor*>(screen_->m_pAvatars->m_pHand[own]),
                         static_cast<zyvActor*>(screen_->m_pAvatars->m_pAvatar[own]),
                         static_cast<zyvActor*>(screen_->m_pAvatars->m_pHelmet[own]),
                         static_cast<zyvActor*>(screen_->m_pAvatars->m_pGoggle[own]),
                         static_cast<zyvActor*>(screen_->m_pAvatars->m_pBack[own])}) {
    ASSERT_NE(part, nullptr);
    part->GetScale(&after);
    EXPECT_EQ(after.x, scale.x) << "every part at one size";
  }

  const int member = Entry(77);
  const float before = screen_->m_pAvatars->Find(77)->view->m_fX;
  screen_->m_pAvatars->Reload(77);
  Body(77)->GetScale(&after);
  EXPECT_EQ(after.x, scale.x) << "a rebuilt figure too";
  EXPECT_EQ(screen_->m_pAvatars->Find(77)->view->m_fX, before);
  EXPECT_EQ(Entry(77), member);
}

// The figure stands on the bottom of its slot's click area and fits in it; with
// ROOM_SCREENSHOTS set each slot's frame is written as a picture too.
TEST_F(RoomFigureDraw, EveryFigureStandsInItsSlot) {
  client_->Session().ownRecord.user.profile.gogglesCode = 15001;
  client_->Session().ownRecord.user.profile.bagValue = 1;
  Open();
  const struct {
    int slot;
    LONG x, y;  // the click area's corner; it is 173 by 115
  } slots[] = {{0, 119, 108}, {1, 22, 283}, {2, 131, 454}, {3, 733, 108}, {4, 832, 283}, {5, 723, 454}};
  for (const auto& s : slots) {
    screen_->m_pAvatars->Move(kOwnId, s.slot);
    const DrawnBox box = FigureBox();
    if (getenv("ROOM_SCREENSHOTS") != nullptr) {
      Frame(0);
      WriteFramePicture("roomfigure-slot" + std::to_string(s.slot) + ".png");
    }
    ASSERT_FALSE(box.Empty()) << s.slot;
    EXPECT_GE(box.left, s.x) << s.slot;
    EXPECT_LE(box.right, s.x + 173) << s.slot;
    EXPECT_GE(box.top, s.y - 16) << s.slot << ": the helmet may rise a little above the area";
    EXPECT_LE(box.bottom, s.y + 115 + 4) << s.slot;
    // The master label, drawn over the figures, may hide the feet (it starts 85 down).
    EXPECT_GE(box.bottom, s.y + 85 - 2) << s.slot << ": it stands on the area's bottom";
    EXPECT_GE(box.bottom - box.top, 70) << s.slot << ": and fills most of its height";
  }
}

// The cell shading lies over every pixel the plain drawing of the same surfaces made:
// none keeps the plain colour in stripes where the two drawings would fight.
TEST_F(RoomFigureDraw, TheCellShadingCoversThePlainDrawingOfTheFigure) {
  Open();
  Frame(0);
  Frame(0);
  const std::vector<D3DCOLOR> empty = FigureAlone(kNothing);
  const std::vector<D3DCOLOR> plain = FigureAlone(kPlain);
  const std::vector<D3DCOLOR> shaded = FigureAlone(kCellShaded);
  int figure = 0, kept_plain = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == empty[i]) continue;
    ++figure;
    kept_plain += shaded[i] == plain[i];
  }
  ASSERT_GT(figure, 2000) << "the figure is drawn";
  EXPECT_EQ(kept_plain, 0) << "of " << figure << " pixels of the figure";
}

// The ready plate and the master label mark the seat round the figure's feet: the
// figure stays in sight inside them.
TEST_F(RoomFigureDraw, TheMarksAtTheFeetLeaveTheFigureInSight) {
  Open();
  screen_->m_pAvatars->Move(kOwnId, 0);
  screen_->m_pMasterLabel->SetPosition(122, 193);  // slot 0's plate place
  for (zyvUIComponent* mark : {screen_->m_pReadyPlate[0], screen_->m_pMasterLabel}) {
    for (zyvUIComponent* other : {screen_->m_pReadyPlate[0], screen_->m_pMasterLabel}) other->m_bVisible = 0;
    mark->m_bVisible = 1;
    const WithAndWithout shots = FigureShots();
    ASSERT_FALSE(shots.with.empty());
    int seen = 0;
    for (LONG y = 193; y < 193 + 32; ++y)
      for (LONG x = 122; x < 122 + 170; ++x) seen += shots.with[y * 1024 + x] != shots.without[y * 1024 + x];
    EXPECT_GT(seen, 800) << (mark == screen_->m_pMasterLabel ? "the master label" : "the ready plate");
  }
}

// Neither mark runs across the figure it marks: of the mark's pixels, those over the
// figure lie in the figure's last rows, at its feet.
TEST_F(RoomFigureDraw, TheMarksCrossTheFigureOnlyAtItsFeet) {
  Open();
  screen_->m_pAvatars->Move(kOwnId, 0);
  screen_->m_pMasterLabel->SetPosition(122, 193);  // slot 0's plate place
  zyvUIComponent* const marks[] = {screen_->m_pReadyPlate[0], screen_->m_pMasterLabel};
  for (zyvUIComponent* mark : marks) mark->m_bVisible = 0;
  const WithAndWithout figure = FigureShots();
  ASSERT_FALSE(figure.with.empty());
  const DrawnBox body = DifferenceBox(figure.with, figure.without);
  ASSERT_FALSE(body.Empty());
  SlotAvatarEntry* entry = screen_->m_pAvatars->Find(kOwnId);
  entry->view->m_bVisible = 0;
  for (zyvUIComponent* mark : marks) {
    SCOPED_TRACE(mark == screen_->m_pMasterLabel ? "the master label" : "the ready plate");
    mark->m_bVisible = 1;
    Frame(0);
    const std::vector<D3DCOLOR> marked = FrameShot();
    mark->m_bVisible = 0;
    int over_figure = 0, above_feet = 0;
    for (LONG y = 0; y < 768; ++y)
      for (LONG x = 0; x < 1024; ++x) {
        const size_t i = y * 1024 + x;
        if (marked[i] == figure.without[i] || figure.with[i] == figure.without[i]) continue;
        ++over_figure;
        above_feet += y < body.bottom - 12;
      }
    EXPECT_GT(over_figure, 0) << "the mark lies at the figure's feet";
    EXPECT_EQ(above_feet, 0) << "of " << over_figure << " pixels over the figure; its feet end at " << body.bottom;
  }
  entry->view->m_bVisible = 1;
}

// In a team room each team's half seats its players on a panel of its own: behind slot
// 1 and behind slot 4 the backdrop (seen between the middle and the right half) is
// covered.
TEST_F(RoomFigureDraw, EachTeamsHalfHasItsPanel) {
  Room(kRoomTeams, 1);
  Open();
  Frame(0);
  Frame(0);
  const std::vector<D3DCOLOR> shot = FrameShot();
  auto at = [&](LONG x, LONG y) { return shot[y * 1024 + x]; };
  const D3DCOLOR backdrop = at(640, 550);
  EXPECT_NE(at(8, 300), backdrop) << "team 0's half";
  EXPECT_NE(at(1015, 300), backdrop) << "team 1's half";
  EXPECT_EQ(at(1015, 300), at(1015, 560)) << "one panel down the right half";
}

TEST_F(RoomFigureDraw, TheRightHalfPlacesLabelAndViewFurtherRight) {
  Open();
  RoomSlotAvatars* avatars = screen_->m_pAvatars;
  const struct {
    int slot;
    float labelX, labelY, viewX, viewY;
  } cases[] = {{3, 733 + 47, 108 + 118, 733 + 37 + 10, 108 + 28},
               {4, 832 + 47, 283 + 118, 832 + 37 + 10, 283 + 28},
               {1, 22, 283 + 118, 22 + 10, 283 + 28}};
  for (const auto& c : cases) {
    avatars->Move(kOwnId, c.slot);
    const SlotAvatarEntry* entry = avatars->Find(kOwnId);
    EXPECT_EQ(entry->slot, c.slot);
    EXPECT_EQ(entry->label->m_fX, c.labelX) << c.slot;
    EXPECT_EQ(entry->label->m_fY, c.labelY) << c.slot;
    EXPECT_EQ(entry->view->m_fX, c.viewX) << c.slot;
    EXPECT_EQ(entry->view->m_fY, c.viewY) << c.slot;
  }
  EXPECT_EQ(Shown(avatars->Find(kOwnId)->label), u"Hero");
}

TEST_F(RoomFigureDraw, AnEmoteEndsInTheIdleMotion) {
  Open();
  RoomSlotAvatars* avatars = screen_->m_pAvatars;
  zyvActor* body = Body(kOwnId);
  AvatarModel* avatar = avatars->m_pAvatar[Entry(kOwnId)];
  avatars->PlayEmote(kOwnId, 2);
  EXPECT_EQ(body->m_pMesh->Animation()->current_index, 7u);
  EXPECT_EQ(avatar->m_pMesh->Animation()->current_index, 7u);
  EXPECT_NE(avatar->m_nFaceMode, 0);
  for (int i = 0; i < 30 && body->m_pMesh->Animation()->current_index != 0; ++i) Frame(0.1f);
  EXPECT_EQ(body->m_pMesh->Animation()->current_index, 0u) << "back to idle once the emote ran out";
  EXPECT_EQ(avatar->m_pMesh->Animation()->current_index, 0u);
  EXPECT_EQ(avatar->m_nFaceMode, 0);

  avatars->PlayEmote(kOwnId, 0);
  EXPECT_EQ(body->m_pMesh->Animation()->current_index, 0u) << "emotion 0 plays nothing";
  avatars->PlayEmote(999, 2);
  avatars->Move(999, 3);
  avatars->Remove(999);
  avatars->Reload(999);
  EXPECT_EQ(avatars->Find(kOwnId)->slot, 0) << "an unknown id changes nothing";
}

TEST_F(RoomFigureDraw, ValuesOutsideTheTablesShowNoPart) {
  UserProfile& own = client_->Session().ownRecord.user.profile;
  own.mechroIndex = 200;
  own.avatarValue = 40;
  own.gogglesCode = 99999;
  own.bagValue = 300;
  Open();
  const int index = Entry(kOwnId);
  RoomSlotAvatars* avatars = screen_->m_pAvatars;
  EXPECT_EQ(Body(kOwnId)->Model(), nullptr);
  EXPECT_EQ(avatars->m_pAvatar[index]->Model(), nullptr);
  EXPECT_EQ(avatars->m_pHelmet[index]->Model(), nullptr);
  EXPECT_EQ(avatars->m_pGoggle[index], nullptr);
  EXPECT_EQ(avatars->m_pBack[index], nullptr);
  Frame();
}

TEST_F(RoomFigureDraw, ATenthFigureFindsNoEntryAndLoadsNothing) {
  RoomSlotAvatars avatars;
  for (int i = 0; i < 9; ++i) Member(100 + i, 0, 0);
  avatars.Load(kOwnId, 0, RoomSlotAvatars::kOwnPlayer);
  for (int i = 0; i < 8; ++i) avatars.Load(100 + i, 1, i);
  for (const SlotAvatarEntry& entry : avatars.m_Entries) ASSERT_NE(entry.userId, 0);
  avatars.Load(108, 2, 8);
  EXPECT_EQ(avatars.Find(108), nullptr);
  avatars.Remove(103);
  avatars.Load(555, 2, 8);
  EXPECT_EQ(avatars.Find(555), nullptr) << "member 8 is not player 555";
  avatars.Load(108, 2, 8);
  EXPECT_NE(avatars.Find(108), nullptr) << "the freed entry";
}

}  // namespace
