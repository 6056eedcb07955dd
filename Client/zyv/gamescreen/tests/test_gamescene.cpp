// The game screen's running match on the screens' bench: the clock rules, the chat line
// and the input method, the server's match messages, the observer's camera, the position
// broadcast and the link the screen registers. The screen is marked loaded by hand with
// the few match objects a test needs in the match world's pointers.
#include <gtest/gtest.h>

#include <imm.h>

#include <cstring>
#include <string>
#include <vector>

#include "fx/fxlinks.h"
#include "gamescreen/gamerules.h"
#include "gamescreen/gamescene.h"
#include "hud/hudwidgets.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"
#include "match/inputcontroller.h"
#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "match/zyvpc.h"
#include "match/zyvtarget.h"
#include "net/matchsink.h"
#include "net/messagelist.h"
#include "net/msgmatch.h"
#include "net/msgroom.h"
#include "shell/statictables.h"
#include "testsupport/hud_test_support.h"
#include "testsupport/screenbench.h"
#include "win32/bxplatform.h"

namespace {

// The same id goes into the session's own record, local_ and the peer list, so they all name one
// player.
constexpr INT kOwnId = 4242;
constexpr LONGLONG kNanosPerMilli = 1000000;
constexpr LONGLONG kNanosPerSecond = 1000 * kNanosPerMilli;
constexpr UINT kLimit = 180;

// The key code sits above bit 15 of the second field: VK_RETURN, 0x0D, becomes 0x0D0000.
VYREVENT KeyDown(int key) { return VYREVENT{WM_KEYDOWN, static_cast<intptr_t>(key) << 16, 0, 0, 0}; }

// Fixture that runs a real GameScene on parts it lends: hud_ and local_ are members here, and the
// screen and its world hold plain pointers to them. Those pointers must be taken back before the
// screen is released.
class GameScreen : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be tested
    // here. TearDown still runs after such an early return, hence its null checks on scene_ and
    // edit_.
    if (HasFatalFailure()) return;
    now_ = 5 * kNanosPerSecond;
    // The test clock goes in before the timers are created, so their readings follow now_ and move
    // only through Advance.
    BxTestSetClock(Clock);
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
    host_.editWindow = edit_;
    host_.elapsed = 1.0f / 60;
    client_->Session().ownRecord.user.playerId = kOwnId;
    std::strcpy(client_->Session().ownRecord.user.profile.nickname, "Hero");
    scene_ = static_cast<GameScene*>(CreateGameScene());
    ASSERT_NE(scene_, nullptr);
    hud_.m_nPlayers = HUD_RANK_ROWS;
    hud_.Create();
    scene_->m_pHud = &hud_;
    scene_->m_World.m_pMatchHud = &hud_;
    local_.m_bLocal = 1;
    local_.m_pMatchWorld = &scene_->m_World;
    scene_->m_World.m_pLocalPlayer = &local_;
    // As the loader fills it: the world sends through the client's match family.
    scene_->m_World.m_pSender = &client_->Match();
    scene_->m_World.m_pSession = &client_->Session();
    ASSERT_EQ(KZCreateTimer(&scene_->m_pClockTimer), 1);
    ASSERT_EQ(KZCreateTimer(&scene_->m_pBroadcastTimer), 1);
    // Only the broadcast timer starts here. The match clock stays stopped until an update sees the
    // start pose, which StartClock arranges.
    KZTimerReset(scene_->m_pBroadcastTimer);
    scene_->m_nTimeLimit = kLimit;
    // Set last, once everything the loaded screen uses is in place; with 0 here Update and Render
    // return 0 without doing a frame.
    scene_->m_bLoaded = 1;
  }
  void TearDown() override {
    if (scene_ != nullptr) {
      // Detaching comes first, while the world, the HUD and the local character are still
      // connected. A test may already have detached, so this can be the second call.
      scene_->DetachMatch();
      // What the test lent the screen goes back before the screen goes.
      scene_->m_World = MatchWorld();
      scene_->m_pHud = nullptr;
      KZCloseTimer(scene_->m_pClockTimer);
      KZCloseTimer(scene_->m_pBroadcastTimer);
      // Nulled after closing so that Release finds no closed timer in the screen.
      scene_->m_pClockTimer = scene_->m_pBroadcastTimer = nullptr;
      UIDestroy(&scene_->m_pMessageBox);
      scene_->m_pHeldFont = nullptr;
      scene_->m_bLoaded = 0;
      scene_->Release();
    }
    // The board goes after the screen that pointed to it.
    hud_.Release();
    host_.editWindow = nullptr;
    if (edit_ != nullptr) DestroyWindow(edit_);
    BxTestSetClock(nullptr);
    ScreenBench::TearDown();
  }

  static LONGLONG Clock() { return now_; }
  static void Advance(LONGLONG nanos) { now_ += nanos; }
  // Static because the clock hook is a plain function that cannot reach a fixture object. The
  // value therefore outlives a test, and SetUp puts it back to 5 s.
  static inline LONGLONG now_ = 0;

  // Starts the match clock as the local character's start pose does.
  void StartClock() {
    local_.m_nState = PC_STATE_START_POSE;
    ASSERT_EQ(scene_->Update(), 1);
    ASSERT_EQ(scene_->m_bClockRunning, 1);
    // Leaving the start pose keeps later updates from being handled as another match start.
    local_.m_nState = PC_STATE_MOVING;
  }
  // The local character walking forward, so that a stop shows.
  void Walk() {
    local_.m_nState = PC_STATE_MOVING;
    local_.m_nMoveFlags = PC_MOVE_FORWARD;
    // The request and the pending bits are cleared as well, so a stop left over from an earlier
    // step cannot satisfy Stopped.
    local_.m_nRequestedState = PC_STATE_NONE;
    local_.m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
  }
  // Asked to stand, with no movement left to take.
  bool Stopped() const {
    // Two forms count as no movement: a pending change to no bits at all, or no change pending
    // while the current flags are already 0. After Walk neither holds, since nothing is pending
    // and the forward flag is set.
    const bool still = local_.m_nPendingMoveBits == 0 ||
                       (local_.m_nPendingMoveBits == PC_MOVE_NONE_PENDING && local_.m_nMoveFlags == 0);
    return local_.m_nRequestedState == PC_STATE_IDLE && still;
  }
  bool TimeOutShown() const { return HudShown(hud_.m_pTimeOut); }
  bool ChatLineOpen() const { return HudShown(hud_.m_pInputLine); }
  int Press(int key) {
    VYREVENT event = KeyDown(key);
    return scene_->OnEvent(&event);
  }
  // Reads the input method's mode on the game window, not on the edit control. Each context
  // obtained must be released again, here and in SetConversion.
  static DWORD Conversion() {
    DWORD conversion = 0;
    HIMC context = ImmGetContext(VYRGetHWND());
    ImmGetConversionStatus(context, &conversion, nullptr);
    ImmReleaseContext(VYRGetHWND(), context);
    return conversion;
  }
  static void SetConversion(DWORD conversion) {
    HIMC context = ImmGetContext(VYRGetHWND());
    ImmSetConversionStatus(context, conversion, 0);
    ImmReleaseContext(VYRGetHWND(), context);
  }
  // The chat texts the game server received (kind 1 only).
  std::vector<std::string> SentChats() {
    std::vector<std::string> texts;
    for (const FramedPacket& packet : Sent()) {
      if (packet.id != MSG_CHAT) continue;
      EXPECT_EQ(packet.payload[0], 1) << "chat kind 1";
      // Byte 0 is the kind; the text starts at byte 2 and is read up to its terminating zero.
      texts.emplace_back(reinterpret_cast<const char*>(&packet.payload[2]));
    }
    return texts;
  }
  void AddMember(const char* nickname, INT team, INT rank) {
    MemberRecord member;
    std::strcpy(member.user.profile.nickname, nickname);
    member.user.team = team;
    member.user.resultValue = rank;
    // The id is taken before the append, so members get 100, 101, 102 and so on, none of them the
    // own id.
    member.user.playerId = 100 + static_cast<INT>(client_->Session().members.size());
    client_->Session().members.push_back(member);
  }
  std::u16string RankRow(int row) const { return TextOf(hud_.m_pRankText[row]); }

  HWND edit_ = nullptr;
  GameScene* scene_ = nullptr;
  MatchHud hud_;
  zyvPC local_{kOwnId};
};

// One match state and what the screen must show for it. The seconds count up against the limit of
// 180, so 150 means 30 s left and 186 means 6 s over.
struct ClockCase {
  const char* what;
  int game_over;
  int seconds;  // the clock's reading at the update
  bool time_out;
  bool results;
};

// Each case needs two updates, because an update tests the reading left by the one before and only
// then reads the timer again. At 186 the first update stores 186; the second finds it 6 s past the
// limit and asks for the results.
TEST_F(GameScreen, TheClockStopsThePlayerAtTheLimitAndTheServersEndLeadsToTheResults) {
  const ClockCase cases[] = {
      {"game over with 30 s left", 1, 150, true, true},
      {"game over with 4 s left", 1, 176, false, false},
      {"... the clock at the limit", 1, 180, true, false},
      {"... 5 s past the limit", 1, 185, true, false},
      {"... more than 5 s past the limit", 1, 186, true, true},
      {"no game over, 30 s left", 0, 150, false, false},
      {"no game over at the limit", 0, 180, true, false},
      {"no game over long past the limit", 0, 400, true, false},
  };
  for (const ClockCase& c : cases) {
    scene_->m_bGameOver = 0;
    // Clearing the flag lets StartClock start the timer afresh, so each case counts from 0 and not
    // from the previous case's time.
    scene_->m_bClockRunning = 0;
    StartClock();
    Advance(c.seconds * kNanosPerSecond);
    ASSERT_EQ(scene_->Update(), 1);
    EXPECT_EQ(scene_->m_nElapsed, static_cast<UINT>(c.seconds)) << c.what;
    // The server's end arrives; the next update tests the clock as it read it.
    hud_.ShowNotice(0);
    // Emptied so that a change to the results recorded by an earlier case does not count for this
    // one.
    host_.changes.clear();
    scene_->m_bGameOver = c.game_over;
    Walk();
    ASSERT_EQ(scene_->Update(), 1);
    EXPECT_EQ(TimeOutShown(), c.time_out) << c.what;
    EXPECT_EQ(Stopped(), c.time_out) << c.what;
    const bool results = !host_.changes.empty();
    EXPECT_EQ(results, c.results) << c.what;
    if (results) {
      EXPECT_EQ(host_.changes[0], std::make_pair(static_cast<int>(MODULE_RESULT), 1)) << c.what;
    }
  }
}

// The server sends the time left, which becomes elapsed time: 180 - 0 = 180. The next update tests
// that value, shows the time-out, and then overwrites it with the timer's own 20.
TEST_F(GameScreen, TheServersTimeCountsForTheNextTimeOutTestOnly) {
  StartClock();
  Advance(20 * kNanosPerSecond);
  Walk();
  client_->Match().Records().matchTime = 0;  // the server says no time is left
  EXPECT_EQ(scene_->OnNetEvent(MSG_TIME), 0);
  EXPECT_EQ(scene_->m_nElapsed, kLimit);
  ASSERT_EQ(scene_->Update(), 1);
  EXPECT_TRUE(TimeOutShown());
  EXPECT_TRUE(Stopped());
  EXPECT_EQ(scene_->m_nElapsed, 20u) << "the clock goes on from its timer";

  // 180 - 210 would be -30, which is held at 0.
  client_->Match().Records().matchTime = kLimit + 30;  // more left than the limit holds
  scene_->OnNetEvent(MSG_TIME);
  EXPECT_EQ(scene_->m_nElapsed, 0u) << "never below 0";
}

// With the game over, 10 s or more left gives both the time-out and the results at once, 9 s left
// gives neither, and past the limit the results wait until more than 5 s have gone. The row at 185
// fails if the difference is unsigned, as -5 would turn into a huge time left. The last row needs
// 64 bits: in 32 bits its limit would read as -1, only 1 s past, and no results would be due.
TEST(GameRules, ClockDifferencesAreSigned) {
  const struct {
    int64_t elapsed, limit;
    int game_over;
    int timed_out, results;
  } cases[] = {
      {0, 180, 0, 0, 0},   {179, 180, 0, 0, 0}, {180, 180, 0, 1, 0}, {500, 180, 0, 1, 0},
      {170, 180, 1, 1, 1}, {171, 180, 1, 0, 0}, {185, 180, 1, 1, 0}, {186, 180, 1, 1, 1},
      {0, 0, 1, 1, 0},     {6, 0, 1, 1, 1},     {0, 5, 1, 0, 0},     {0, 4294967295LL, 1, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchTimedOut(c.elapsed, c.limit, c.game_over), c.timed_out) << c.elapsed << "/" << c.limit;
    EXPECT_EQ(MatchResultsDue(c.elapsed, c.limit, c.game_over), c.results) << c.elapsed << "/" << c.limit;
  }
  EXPECT_EQ(ElapsedFromRemaining(180, 0), 180);
  EXPECT_EQ(ElapsedFromRemaining(180, 30), 150);
  EXPECT_EQ(ElapsedFromRemaining(180, 200), 0);
}

// One round of the chat line: the first Enter opens it, moves the focus to the edit control and
// stops the walk, and the second sends the text, empties the control and gives the focus back.
TEST_F(GameScreen, EnterOpensTheChatLineStopsThePlayerAndSendsWhatWasTyped) {
  Walk();
  SetConversion(IME_CMODE_NATIVE);
  EXPECT_EQ(Press(VK_RETURN), 1);
  EXPECT_TRUE(ChatLineOpen());
  EXPECT_TRUE(Stopped());
  EXPECT_EQ(GetFocus(), edit_);
  EXPECT_EQ(Conversion(), static_cast<DWORD>(IME_CMODE_ALPHANUMERIC));

  // Forty characters are typed, a to z and then a to n; the control keeps the first 32, so the
  // sent text ends at the second f.
  for (int i = 0; i < 40; ++i) SendMessageW(edit_, WM_CHAR, u'a' + i % 26, 1);
  EXPECT_EQ(GetWindowTextLengthW(edit_), GameScene::kChatLimit);
  // The HUD line gets the edit control's text during an update, not as the keys arrive.
  ASSERT_EQ(scene_->Update(), 1);
  const std::u16string typed = TextOf(hud_.m_pInputLine);
  EXPECT_EQ(typed.size(), 32u) << "the line shows what was typed";

  EXPECT_EQ(Press(VK_RETURN), 1);
  EXPECT_FALSE(ChatLineOpen());
  EXPECT_EQ(GetFocus(), VYRGetHWND());
  EXPECT_EQ(GetWindowTextLengthW(edit_), 0);
  const std::vector<std::string> sent = SentChats();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "abcdefghijklmnopqrstuvwxyzabcdef");
}

// The four Enters open, send, open and close. The last one finds the control empty, so just one
// chat goes out, with the replacement text in place of the listed word.
TEST_F(GameScreen, AProfaneLineGoesOutAsALoveWordAndAnEmptyOneOnlyCloses) {
  Press(VK_RETURN);
  SetWindowTextW(edit_, ProfanityList[0].text);
  Press(VK_RETURN);
  Press(VK_RETURN);
  EXPECT_TRUE(ChatLineOpen());
  Press(VK_RETURN);
  EXPECT_FALSE(ChatLineOpen());
  EXPECT_EQ(SentChats(), (std::vector<std::string>{"I Love You!"}));
}

// Windows reports VK_PROCESSKEY for a key the input method has taken. The screen answers by
// forcing alphanumeric mode, but leaves the mode alone while the chat line is open.
TEST_F(GameScreen, TheProcessKeyKeepsTheGameWindowAlphanumericWhileNoChatIsOpen) {
  SetConversion(IME_CMODE_NATIVE);
  EXPECT_EQ(Press(VK_PROCESSKEY), 1);
  EXPECT_EQ(Conversion(), static_cast<DWORD>(IME_CMODE_ALPHANUMERIC));

  Press(VK_RETURN);
  // Opening the line has itself switched to alphanumeric, so native mode must be set again before
  // the key is tried.
  SetConversion(IME_CMODE_NATIVE);
  EXPECT_EQ(Press(VK_PROCESSKEY), 1);
  EXPECT_EQ(Conversion(), static_cast<DWORD>(IME_CMODE_NATIVE)) << "the chat line may compose";

  scene_->m_bLoaded = 0;
  Press(VK_RETURN);
  EXPECT_EQ(Press(VK_RETURN), 0) << "not before the match is loaded";
  EXPECT_EQ(Press(VK_PROCESSKEY), 0);
  EXPECT_EQ(scene_->Update(), 0);
  EXPECT_EQ(scene_->Render(), 0);
}

TEST_F(GameScreen, ChatKindsGoToTheChatLinesOrTheMessageBox) {
  const struct {
    int kind;
    bool line, box;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, false},
               {5, false, false}, {6, false, true}, {9, false, true}};
  for (const auto& c : cases) {
    // The lines and the box are hidden before each kind, so whatever is visible afterwards came
    // from this message.
    for (zyvUIComponent* line : hud_.m_pChatLine) ShowHud(line, false);
    scene_->m_pMessageBox->m_bVisible = 0;
    // OnNetEvent gets just the message code; the handler takes the kind and text from the room
    // records, which must be filled first.
    client_->Room().Records().chatKind = c.kind;
    client_->Room().Records().chatText = WideString(u"hello there");
    EXPECT_EQ(scene_->OnNetEvent(MSG_CHAT), 0);
    EXPECT_EQ(HudShown(hud_.m_pChatLine[0]), c.line) << c.kind;
    if (c.line) {
      EXPECT_EQ(TextOf(hud_.m_pChatLine[0]), u"hello there");
    }
    EXPECT_EQ(scene_->m_pMessageBox->m_bVisible != 0, c.box) << c.kind;
    if (c.box) {
      EXPECT_EQ(TextOf(scene_->m_pMessageBox), u"hello there");
    }
  }
  // Before the match is loaded nothing shows.
  scene_->m_bLoaded = 0;
  scene_->m_pMessageBox->m_bVisible = 0;
  scene_->OnNetEvent(MSG_CHAT);
  scene_->ShowMessage(u"lost", 1, 100);
  EXPECT_EQ(scene_->m_pMessageBox->m_bVisible, 0);
  scene_->m_bLoaded = 1;
  scene_->ShowMessage(u"lost", 1, 100);
  EXPECT_EQ(scene_->m_pMessageBox->m_bVisible, 1);
  EXPECT_EQ(TextOf(scene_->m_pMessageBox), u"lost");
}

// A player's row is the rank less one: Hero 1, Dee 2 and Ann 3 fill rows 0 to 2. Ranks 9 and 0 lie
// outside the eight rows and are skipped, though both players still count in the total of 5.
TEST_F(GameScreen, TheFinalRankingPlacesPlayersByRankAndIgnoresRanksOutOfRange) {
  client_->Session().ownRecord.room.roomMode = 2;
  client_->Session().ownRecord.user.team = 1;
  client_->Session().ownRecord.user.resultValue = 1;
  AddMember("Ann", 0, 3);
  AddMember("Bob", 1, 9);
  AddMember("Cid", 0, 0);
  AddMember("Dee", 1, 2);
  EXPECT_EQ(scene_->OnNetEvent(MSG_RESULT_VALUES), 1);
  EXPECT_EQ(hud_.m_nPlayers, 5);
  EXPECT_EQ(RankRow(0), u"Hero");
  EXPECT_EQ(RankRow(1), u"Dee");
  EXPECT_EQ(RankRow(2), u"Ann");
  EXPECT_EQ(RankRow(3), u"") << "Bob's rank 9 and Cid's 0 place nobody";
  EXPECT_EQ(RankRow(4), u"");
  EXPECT_EQ(hud_.m_pRankText[0]->m_dwTextColor, 0xFFFF0000u) << "the own team 1";
  EXPECT_EQ(hud_.m_pRankText[2]->m_dwTextColor, 0xFF0000FFu) << "team 0";
}

// The loading values follow the order of the member list, so entry 0 is Ann's and entry 1 Bob's.
// The own player has no entry and is listed first at 100%.
TEST_F(GameScreen, WhileThePlayersLoadTheBoardListsTheirProgressThenTheirNames) {
  AddMember("Ann", 0, 0);
  AddMember("Bob", 1, 0);
  client_->Match().Records().memberLoading[0] = 100;
  client_->Match().Records().memberLoading[1] = 40;
  local_.m_nState = PC_STATE_ENTERING;
  ASSERT_EQ(scene_->Update(), 1);
  EXPECT_EQ(hud_.m_nPlayers, 3);
  EXPECT_EQ(RankRow(0), u"Hero 100%\n");
  EXPECT_EQ(RankRow(1), u"Ann 100%\n");
  EXPECT_EQ(RankRow(2), u"Bob 40%\n");
  EXPECT_EQ(hud_.m_pRankText[1]->m_dwTextColor, 0xFF0000FFu) << "done loading";
  EXPECT_EQ(hud_.m_pRankText[2]->m_dwTextColor, 0xFFFF0000u) << "still loading";

  // The start pose ends the loading display: the same rows are rewritten with bare names and new
  // colours.
  local_.m_nState = PC_STATE_START_POSE;
  ASSERT_EQ(scene_->Update(), 1);
  EXPECT_EQ(RankRow(0), u"Hero");
  EXPECT_EQ(RankRow(2), u"Bob");
  EXPECT_EQ(hud_.m_pRankText[0]->m_dwTextColor, 0xFFFF0000u) << "the own line in a room without teams";
  EXPECT_EQ(hud_.m_pRankText[1]->m_dwTextColor, 0xFFFFFFFFu);
}

// The result message only raises the game-over flag and changes no screen. Location 8 leaves the
// room as it is, while 4 clears the room number and asks for the lobby.
TEST_F(GameScreen, TheMatchOverMessagesAndTheLobbyLocation) {
  EXPECT_EQ(scene_->OnNetEvent(MSG_TEAM_MATCH_RESULT), 0);
  EXPECT_EQ(scene_->m_bGameOver, 1);
  client_->Session().ownRecord.room.roomNumber = 17;
  client_->Session().clientLocation = 8;
  EXPECT_EQ(scene_->OnNetEvent(MSG_LOCATION), 0);
  EXPECT_TRUE(host_.changes.empty());
  EXPECT_EQ(client_->Session().ownRecord.room.roomNumber, 17);
  client_->Session().clientLocation = 4;
  EXPECT_EQ(scene_->OnNetEvent(MSG_LOCATION), 0);
  EXPECT_EQ(client_->Session().ownRecord.room.roomNumber, 0);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_LOBBY, 1}}));
}

// Keys count from 1 and the list from 0, so '3' selects remotes[2]. Once that player is inactive
// the subject is null; it does not fall back to the own character.
TEST_F(GameScreen, AnObserverPressingThreeWatchesTheThirdRemoteCharacter) {
  zyvPC remotes[3] = {zyvPC(1), zyvPC(2), zyvPC(3)};
  for (zyvPC& remote : remotes) scene_->m_World.m_vRemotePlayers.push_back(&remote);
  ObserverInputController observer;
  scene_->m_World.m_pInputController = &observer;
  client_->Match().Records().matchRunning = 1;
  EXPECT_EQ(scene_->CameraSubject(), &local_) << "no key pressed: the own character";
  Press('3');
  EXPECT_EQ(observer.m_nWatched, 3);
  EXPECT_EQ(scene_->CameraSubject(), &remotes[2]);
  remotes[2].m_bInactive = 1;
  EXPECT_EQ(scene_->CameraSubject(), nullptr) << "a player out of the match is not followed";
  client_->Match().Records().matchRunning = 0;
}

// The timer restarts at each send, so the frame length rounds the 50 ms period up: 20 and 40 ms
// are too early, 60 ms sends. Thirty frames make 600 ms and thus 10 sends, not 12.
TEST_F(GameScreen, ThePositionGoesOutOncePerTwentiethOfASecond) {
  // A list of one peer, whose id differs from the own one, gives the broadcast somebody to go to.
  const Bytes list = Cat({{1}, Le(5151, 4), Bytes(32, 0)});
  BuiltPacket peers(MSG_PEER_LIST, list);
  framework_->GetPeer()->SetPeers(peers.bytes, static_cast<UINT>(kNetHeaderSize + list.size()), kOwnId);
  scene_->AttachMatch();
  client_->Match().Records().matchRunning = 1;
  for (int frame = 0; frame < 30; ++frame) {
    Advance(20 * kNanosPerMilli);
    ASSERT_EQ(scene_->Update(), 1);
  }
  client_->Match().Records().matchRunning = 0;
  std::vector<FramedPacket> relayed = Got(NET_RELAY, 10);
  size_t positions = 0;
  // Other relayed messages may be among the packets, so only positions are counted.
  for (const FramedPacket& packet : relayed) positions += packet.id == MSG_PEER_POSITION ? 1 : 0;
  EXPECT_EQ(positions, 10u) << "every third frame of 20 ms";
}

// AttachMatch sets up three things, the link, the client's match sink and the aim hit counter, and
// DetachMatch must withdraw all of them.
TEST_F(GameScreen, TheLinkTheRulesAndTheHitCounterLiveFromAttachToDetach) {
  Gauge hp;
  AimTarget target;
  hud_.m_pHpGauge = &hp;
  scene_->m_World.m_pAimTarget = &target;
  scene_->AttachMatch();
  MatchLink* link = scene_->m_pLink.get();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Hud(), static_cast<MatchHudBoard*>(&hud_));
  EXPECT_EQ(link->LocalCharacter(), static_cast<MatchCharacter*>(&local_));
  // The rules reach the screen's gauges through the HUD board, the booster's missing.
  ASSERT_NE(client_->Match().GetMatchSink(), nullptr);
  StatsRecord stats = {};
  stats.playerId = kOwnId;
  stats.hpMax = 300;
  stats.bpMax = 80;
  client_->Match().GetMatchSink()->OnStats(stats, 1);
  EXPECT_EQ(hp.m_fMax, 300.0f);
  // The effects count their hits on the world's aim target.
  ASSERT_NE(GetAimHitCounter(), nullptr);
  const int hits = target.m_nHits;
  GetAimHitCounter()->CountHit();
  EXPECT_EQ(target.m_nHits, hits + 1);
  scene_->DetachMatch();
  // The board outlives this local gauge, so the pointer is taken back before the test ends and
  // TearDown releases the board.
  hud_.m_pHpGauge = nullptr;
  EXPECT_EQ(scene_->m_pLink, nullptr);
  EXPECT_EQ(client_->Match().GetMatchSink(), nullptr);
  EXPECT_EQ(GetAimHitCounter(), nullptr);
}

// Two updates of 6 s each bring the box to 6 s, still visible, and then to 12 s, past its ten.
// Render uses up the update it draws, so a second call returns 0.
TEST_F(GameScreen, AFrameDrawsAfterAnUpdateOnlyAndTheMessageBoxLeavesAfterTenSeconds) {
  EXPECT_EQ(scene_->Render(), 0) << "no update yet";
  scene_->ShowMessage(u"notice", 1, 100);
  host_.elapsed = 6.0f;
  const int shown_after[] = {1, 0};
  for (int shown : shown_after) {
    ASSERT_EQ(scene_->Update(), 1);
    ASSERT_TRUE(VYRBeginRender());
    EXPECT_EQ(scene_->Render(), 1);
    EXPECT_TRUE(VYREndRender());
    EXPECT_EQ(scene_->m_pMessageBox->m_bVisible, shown);
    EXPECT_EQ(scene_->Render(), 0) << "one draw per update";
  }
}

}  // namespace
