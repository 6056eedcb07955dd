// The result screen (module 6, "Result"): the map played behind the local player's
// summary and robot figure, one counting row per player, the outcome motion, a bingo
// board on which the player picks one cell per match, a small chat, and the way back
// to the room or the lobby once the server's location allows it.
#pragma once

#include <vector>

#include "hud/resultrecord.h"
#include "hud/zyvresultcinfo.h"
#include "screen/basemodule.h"
#include "shell/uicmodelview.h"

class GameClient;

// The screen's sounds: music 40 from the load and 41 from the reveal; the rest effects.
enum ResultSound {
  kResultMusic = 40,
  kRevealMusic = 41,
  kPreloadedSound = 233,
  kRevealSound = 271,
  kMarkSound = 272,
  kHoverSound = 273,
  kBlinkSound = 274,
  kCountdownSound = 275,
  kCountdownOverSound = 276,
};

class zyvResultScene : public BaseModule {
 public:
  static constexpr int kChatLines = 6;
  static constexpr int kCells = 25;
  static constexpr int kNoPick = 99;
  static constexpr int kLeaveStep = 30;

  zyvResultScene();
  ~zyvResultScene() override;

  // The result screen takes every event its frame leaves.
  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;
  int OnOtherEvent(const VYREVENT& event) override;
  int OnNetEvent(int code) override;
  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float dt) override;
  void OnRender(float dt) override;

  // The result motion: 5 after a level-up; individual play 1 for rank 1, 4 for the
  // last, else 2 or 3 drawn; team play 1 for the winning team, else 4; 0 otherwise.
  int GetResultKind();
  // A new chat line (null: the oldest line leaves).
  void AddChatLine(const WCHAR* text);
  void MarkDrawnCell();
  void UpdateAnswerSteps();

  zyvUIComponent* m_pChatLine[kChatLines];
  zyvUIComponent* m_pChatInput;
  std::vector<zyvResultCInfo*> m_vecPanels;
  zyvUICModelView* m_pModelView;
  zyvUIComponent* m_pWinBadge;
  zyvUICButton* m_pContinueButton;
  WideString m_strChatLine[kChatLines];
  int m_nChatLines;
  float m_fChatTime;
  zyvUIComponent* m_pBingoBoard;
  std::vector<zyvUIComponent*> m_vecBingoCells;
  zyvUIComponent* m_pComment;
  zyvUIComponent* m_pComment2;
  zyvUIComponent* m_pCountdown;
  // 0 empty, else the number drawn into the cell, plus 3 once it lies on a completed
  // line. The cell under the pointer is kept in m_nHoverCell alone.
  int m_anBingo[kCells];
  int m_nHoverCell;  // -1 for none
  int m_nPressCell;  // -1 for none
  float m_fPickTime;
  float m_fAnswerTime;
  int m_bPicked;
  int m_bAnswered;
  int m_nStep;
  int m_nState;
  int m_nTeamMode;
  int m_nRoomKind;
  int m_nResultKind;
  int m_bLevelUp;
  unsigned m_nMembers;
  int m_bLeft;  // the change of screen was asked for

 private:
  void LoadSummary(const ResultRecord& own, int mapNumber);
  void LoadFigure(const UserProfile& profile);
  void LoadRows();
  void LoadBingo();
  void LoadChat();
  void ShowOutcome();
  void UpdateState(float dt);
  void UpdateBingo(float dt);
  void StepCountdown();
  void AutoPick();
  void SendPick(int cell);
  void TakeAnswer();
  void TakePrize(int kind, int amount);
  void StoreAnswer();
  void LeaveByLocation();
  void OpenBoard();
  void SendChatEntry();
  int CellAt(float x, float y) const;
  void SetCellSource(int cell, const __KZRECT& source);
  bool BoardShown() const { return m_pBingoBoard != nullptr && m_pBingoBoard->m_bVisible; }
  void PlaySound(int id, int music) const;
  int PrizeKind() const;

  ResultRecord m_Own;
};

Module* CreateResultScene();

// The result screen's tables.
// The map picture of a map number.
const char* ResultMapPicture(int mapNumber);
// The title picture's cell by title kind 1..9; false outside.
bool ResultTitleRect(int kind, __KZRECT* out);
// The medal's cell for a score: grade score / 100, held to 0..2.
__KZRECT ResultMedalRect(int score);
// The client's values the screen reads; null without a protocol client.
GameClient* ResultClient();
