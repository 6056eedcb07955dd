// The room's chat and map panel on the screens' bench: lines received, wrapped and aged,
// what the Enter key sends, the speech bubbles, and the map panel's choices and codes.
#include <gtest/gtest.h>

#include "net/lobbywire.h"
#include "room_bench.h"
#include "shell/statictables.h"

namespace {

// Checks the room's chat and its map panel through packets, typed text and clicks. A received chat
// message goes by its kind: kind 1 becomes a line of the list and kind 4 a bubble over the
// sender's slot, and both age with the frames' time. In the other direction, Enter takes the text
// of the edit window and sends it to the game server. The map panel holds a category and a picture
// and sends one stage code when it is confirmed. Fonts and members must be in place before Open
// loads the screen.
class RoomChat : public RoomBench {
 protected:
  // The font's index travels in the `value` byte. The call also runs a frame, so the message is
  // already shown on return and the older ones have aged by that frame.
  void ReceiveChat(int kind, const std::string& text, INT sender = kOwnId, int font = 0) {
    Bytes payload(sizeof(ChatReceivedPayload), 0);
    payload[ZYV_AT(ChatReceivedPayload, kind)] = static_cast<uint8_t>(kind);
    payload[ZYV_AT(ChatReceivedPayload, value)] = static_cast<uint8_t>(font);
    const Bytes field = Field(text, sizeof(ChatReceivedPayload::text)), id = Le(sender, 4);
    std::copy(field.begin(), field.end(), payload.begin() + ZYV_AT(ChatReceivedPayload, text));
    std::copy(id.begin(), id.end(), payload.begin() + ZYV_AT(ChatReceivedPayload, senderValue));
    Receive(MSG_CHAT, payload);
    Frame();
  }
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    // Only the first m_nChatLines controls hold a line; the rest are left out.
    for (int k = 0; k < screen_->m_nChatLines; ++k) lines.push_back(Shown(screen_->m_pChatLine[k]));
    return lines;
  }
  void Type(const std::u16string& text) { SetWindowTextW(edit_, text.c_str()); }
  // The kinds and texts of the chat messages the game server received.
  std::vector<std::pair<int, std::string>> SentChat() {
    // Reading empties the list of sent packets, so a second call sees only what came later. The
    // kind is the first byte, and the text ends at a zero or at the payload's end.
    std::vector<std::pair<int, std::string>> chat;
    for (const FramedPacket& packet : Sent()) {
      if (packet.id != MSG_CHAT) continue;
      std::string text;
      for (size_t i = ZYV_AT(ChatSentPayload, text); i < packet.payload.size() && packet.payload[i] != 0; ++i)
        text += static_cast<char>(packet.payload[i]);
      chat.emplace_back(packet.payload[0], text);
    }
    return chat;
  }
  // The room's fonts: three face fonts and two bubble fonts (null ones leave the list
  // shorter than a server's index may reach).
  void Fonts() {
    for (int i = 0; i < 3; ++i) host_.faceFonts.push_back(MakeFont(11 + i));
    for (int i = 0; i < 2; ++i) host_.bubbleFonts.push_back(MakeFont(12 + i));
  }
  FontResource* MakeFont(int height) {
    FontResource* made = nullptr;
    EXPECT_TRUE(FontResource::Create(&made));
    made->SetParams(u"Verdana", static_cast<DWORD>(height), 600, 0);
    // The fixture keeps each font it made, to release it in TearDown.
    fonts_.push_back(made);
    return made;
  }
  void TearDown() override {
    // The screen goes first, because its lines and bubbles still point at the fonts released next.
    Close();
    for (FontResource* made : fonts_) made->Release();
    RoomBench::TearDown();
  }
  std::vector<FontResource*> fonts_;
};

TEST_F(RoomChat, NineLinesKeepTheLastEightAndAnIdleListEmpties) {
  Open();
  for (int i = 1; i <= 9; ++i) ReceiveChat(1, "line " + std::to_string(i));
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"line 2", u"line 3", u"line 4", u"line 5", u"line 6", u"line 7",
                                                  u"line 8", u"line 9"}));
  // Eleven frames of 0.99 make 10.89 seconds, just past ten. The step stays under one second
  // because the room's clock skips frames of a second or more.
  for (int i = 0; i < 11; ++i) Frame(0.99f);
  EXPECT_EQ(Lines().size(), 7u) << "the oldest leaves after ten quiet seconds";
  EXPECT_EQ(Lines().front(), u"line 3");
  // The lines leave one by one, ten seconds apart. The seven left need 70 seconds, and 80 frames
  // give 79.2.
  for (int i = 0; i < 80; ++i) Frame(0.99f);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Shown(screen_->m_pChatLine[0]), u"");
}

TEST_F(RoomChat, ALongLineContinuesInItsFontAndEveryCutMovesOn) {
  Fonts();
  Open();
  // The host now cuts text after four characters, so ten letters make three lines of 4, 4 and 2.
  host_.splitAfter = 4;
  ReceiveChat(1, "abcdefghij", kOwnId, 2);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"abcd", u"efgh", u"ij"}));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(screen_->m_anChatFont[k], 2);
  EXPECT_EQ(screen_->m_pChatLine[1]->m_pFont, host_.faceFonts[2]);

  // Only fonts 0 to 2 exist. The text is exactly four characters long, so it stays one line, at
  // index 3.
  ReceiveChat(1, "wide", kOwnId, 9);
  EXPECT_EQ(screen_->m_anChatFont[3], 0) << "a font the list does not have is font 0";

  for (int i = 0; i < 4; ++i) ReceiveChat(1, "x");
  ASSERT_EQ(Lines().size(), 8u);
  // The list is full and this text needs two lines, so two old ones go: "abcd" and "efgh".
  ReceiveChat(1, "12345678");
  EXPECT_EQ(Lines().front(), u"ij") << "the continuation drops one more old line";
  EXPECT_EQ(Lines().back(), u"5678");

  // A split that gives back an empty head (a width below one character) cannot hold the
  // list up: the line stays whole.
  host_.splitAfter = 0;
  ReceiveChat(1, "narrow");
  EXPECT_EQ(Lines().back(), u"narrow");
}

TEST_F(RoomChat, EnterSendsTheLineAndStillPassesTheKeyOn) {
  Open();
  Sent();
  // The prefix counts only with a space after it: the message then goes out once, as kind 2,
  // without the prefix. Without the space it is ordinary text, sent whole as kind 1 for the list
  // and kind 4 for the bubble.
  Type(u"/phu@ word");
  EXPECT_EQ(Key(13), 0) << "not consumed";
  EXPECT_EQ(SentChat(), (std::vector<std::pair<int, std::string>>{{2, "word"}}));
  EXPECT_EQ(GetWindowTextLengthW(edit_), 0);
  Type(u"/phu@word");
  Key(13);
  EXPECT_EQ(SentChat(), (std::vector<std::pair<int, std::string>>{{1, "/phu@word"}, {4, "/phu@word"}}));
  Key(13);
  EXPECT_TRUE(SentChat().empty()) << "an empty line sends nothing";

  // A listed word anywhere in the line replaces all of it: " there" is not sent either, and both
  // kinds carry the notice from the text table.
  WideString profane(ProfanityList[0]);
  profane.AppendWide(u" there");
  SetWindowTextW(edit_, profane.text);
  Key(13);
  WideString slang;
  slang.Assign(Text("Commons", "SlangFilter").c_str());
  const std::string replaced = slang.UpdateAnsi(slang.text);
  EXPECT_EQ(SentChat(), (std::vector<std::pair<int, std::string>>{{1, replaced}, {4, replaced}}));
  EXPECT_EQ(GetWindowTextLengthW(edit_), 0);
}

TEST_F(RoomChat, ABubbleShowsOverItsSenderForFiveSecondsFromTheLastLine) {
  Fonts();
  Member(77, 0, 0);
  Open();
  ReceiveChat(4, "hello", 77, 1);
  EXPECT_TRUE(Visible(screen_->m_pBubbleFrame[1]));
  // Only the first five characters are compared, since the bubble's text may go on after the word.
  EXPECT_EQ(Shown(screen_->m_pBubbleText[1]).substr(0, 5), u"hello");
  EXPECT_EQ(screen_->m_pBubbleText[1]->m_pFont, host_.bubbleFonts[1]);
  for (int i = 0; i < 4; ++i) Frame(0.99f);
  ReceiveChat(4, "again", 77, 7);
  EXPECT_EQ(Shown(screen_->m_pBubbleText[1]).substr(0, 5), u"again");
  EXPECT_EQ(screen_->m_pBubbleText[1]->m_pFont, host_.bubbleFonts[0]) << "an unknown font is font 0";
  // Another 3.96 seconds. The first line is now almost eight seconds old but the second is under
  // five, so the bubble stays only if the second line restarted its time. Two more frames make
  // 5.94 and end it.
  for (int i = 0; i < 4; ++i) Frame(0.99f);
  EXPECT_TRUE(Visible(screen_->m_pBubbleFrame[1])) << "restarted";
  for (int i = 0; i < 2; ++i) Frame(0.99f);
  EXPECT_FALSE(Visible(screen_->m_pBubbleFrame[1]));
  EXPECT_FALSE(Visible(screen_->m_pBubbleText[1]));

  ReceiveChat(4, "nobody", 999);
  for (const zyvUIComponent* frame : screen_->m_pBubbleFrame) EXPECT_FALSE(Visible(frame)) << "no slot, no bubble";
  ReceiveChat(1, "a line", 77);
  EXPECT_FALSE(Visible(screen_->m_pBubbleFrame[1])) << "a line is no bubble";
  EXPECT_EQ(Lines().back(), u"a line");
}

class RoomMapPanel : public RoomBench {
 protected:
  // Picks a combo entry: opens the list on the field, then clicks the entry.
  void Category(int index) {
    zyvUICCombo* combo = screen_->m_pMapCombo;
    Click(combo->m_pEdit, 3, 3);
    // The entries can be clicked only while the list is open. A failure here leaves this helper
    // but not the test that called it.
    ASSERT_TRUE(combo->m_bOpen);
    Click(combo->m_vItems[static_cast<size_t>(index)], 3, 3);
  }
  // Pictures are numbered from 1 and their areas from 0.
  void Picture(int n) { Click(screen_->m_pMapChoiceArea[n - 1]); }
  std::vector<FramedPacket> MapRequests() {
    // Packets other than stage requests are taken from the list too and dropped.
    std::vector<FramedPacket> requests;
    for (const FramedPacket& packet : Sent())
      if (packet.id == MSG_STAGE_SELECT) requests.push_back(packet);
    return requests;
  }
};

TEST_F(RoomMapPanel, OpeningStartsAtRandomAndAStalePictureSendsNothing) {
  Open();
  Sent();
  ASSERT_EQ(Click(screen_->Control(RoomScene::kMapArea)), 1);
  ASSERT_TRUE(screen_->MapSelectShown());
  EXPECT_EQ(Shown(screen_->m_pMapCombo->m_pEdit), u" Random");
  EXPECT_TRUE(Visible(screen_->m_pMapChoice[0]));
  EXPECT_FALSE(Visible(screen_->m_pMapChoice[1]));
  EXPECT_FALSE(Visible(screen_->m_pMapFrame));

  Category(2);
  EXPECT_EQ(Shown(screen_->m_pMapCombo->m_pEdit), u" Ice Planet");
  EXPECT_TRUE(Visible(screen_->m_pMapChoice[2]));
  Picture(3);
  EXPECT_TRUE(Visible(screen_->m_pMapFrame));
  EXPECT_EQ(screen_->m_pMapFrame->m_fX, 246 + 340);
  // The category changes after the picture was chosen, which leaves picture 3 selected in a
  // category that lacks it. Confirming closes the panel but must not send a code for a map that
  // does not exist.
  Category(1);
  EXPECT_FALSE(Visible(screen_->m_pMapFrame)) << "the frame goes, the choice stays";
  EXPECT_EQ(screen_->m_nMapPicture, 3);
  EXPECT_FALSE(Visible(screen_->m_pMapChoice[2]));
  Click(screen_->m_pMapOk);
  EXPECT_FALSE(screen_->MapSelectShown());
  EXPECT_TRUE(MapRequests().empty()) << "Bean Planet has no third map";

  // Opening the panel again forgets the earlier choice, so the picture has to be picked anew.
  Click(screen_->Control(RoomScene::kMapArea));
  EXPECT_EQ(screen_->m_nMapPicture, 0);
  Category(2);
  Picture(3);
  Click(screen_->m_pMapOk);
  const std::vector<FramedPacket> requests = MapRequests();
  ASSERT_EQ(requests.size(), 1u);
  // Category 2 with picture 3 gives stage 13, the third map of Ice Planet.
  EXPECT_EQ(requests[0].payload, Le(13, 1));

  Click(screen_->Control(RoomScene::kMapArea));
  Click(screen_->m_pMapOk);
  EXPECT_TRUE(MapRequests().empty()) << "no picture chosen";
}

TEST_F(RoomMapPanel, APushRoomOffersOnePicturePerCategory) {
  Room(kRoomIndividual, 1, 6, kPushKind);
  Open();
  Sent();
  Click(screen_->Control(RoomScene::kMapArea));
  EXPECT_EQ(screen_->m_pMapCombo->m_vItems.size(), 4u);
  // A push room has categories of its own under the same indexes: entry 2 is "Treasure" here, and
  // its single picture gives stage 3.
  Category(2);
  EXPECT_EQ(Shown(screen_->m_pMapCombo->m_pEdit), u"Treasure");
  EXPECT_FALSE(Visible(screen_->m_pMapChoice[1]));
  Picture(1);
  Click(screen_->m_pMapOk);
  const std::vector<FramedPacket> requests = MapRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].payload, Le(3, 1));
}

TEST_F(RoomMapPanel, ThePanelHoldsTheMouseButNotTheKeys) {
  Member(77, 0, 0);
  Open();
  Sent();
  Click(screen_->Control(RoomScene::kMapArea));
  // The click counts as taken although the button did nothing, so the empty list of sent packets
  // is the real proof.
  EXPECT_EQ(Click(screen_->m_pKickButton[1], 3, 3), 1) << "consumed by the panel";
  EXPECT_TRUE(Sent().empty()) << "the kick button under it did not hear the click";
  SetWindowTextW(edit_, u"hi");
  EXPECT_EQ(Key(13), 0);
  const std::vector<FramedPacket> sent = Sent();
  // One Enter makes two chat packets, the line and the bubble, just as it does without the panel.
  EXPECT_EQ(Ids(sent), (std::vector<int>{MSG_CHAT, MSG_CHAT})) << "Enter reaches the chat";
}

}  // namespace
