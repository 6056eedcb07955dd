// The result screen's bingo: the countdown, the picks, and the server's answer with its
// prize and blinking lines.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fx/zyvmesheffect.h"
#include "hud/hudwidgets.h"
#include "hud/zyvresultscene.h"
#include "net/gameclient.h"
#include "net/msgmatch.h"
#include "shell/gamerandom.h"
#include "shell/textformat.h"
#include "shell/texttable.h"

namespace {

const int kCountdownSteps = 10;
const int kAnswerStep = 11;
const int kFirstBlinkStep = 20;
const int kLastBlinkStep = 25;
const int kLineMark = 3;
const int kMaxLineCells = 9;
const float kPlainAnswerSeconds = 2.0f;
const float kPrizeAnswerSeconds = 4.0f;

// The answer as the protocol client keeps it.
enum AnswerValue { kCell = 0, kNumber = 1, kLineCount = 2, kLineCells = 3, kAmount = 12, kPrizeKind = 13 };

int Answer(int index) { return g_pGameClient != nullptr ? g_pGameClient->Match().Records().eventValues[index] : 0; }

bool IsCell(int cell) { return cell >= 0 && cell < zyvResultScene::kCells; }

__KZRECT NumberCell(int number, LONG top) { return __KZRECT{65 * number - 65, top, 65 * number, top + 65}; }

}  // namespace

int zyvResultScene::PrizeKind() const { return Answer(kPrizeKind); }

void zyvResultScene::SendPick(int cell) {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg9304(static_cast<BYTE>(cell));
}

void zyvResultScene::UpdateBingo(float dt) {
  if (m_nStep == kLeaveStep) return;
  if (!m_bPicked) {
    m_fPickTime += dt;
    StepCountdown();
    return;
  }
  if (!m_bAnswered) return;
  m_fAnswerTime += dt;
  if (m_nStep < kAnswerStep) TakeAnswer();
  if (PrizeKind() == 0) {
    if (m_fAnswerTime > kPlainAnswerSeconds) {
      m_nStep = kLeaveStep;
      StoreAnswer();
    }
    return;
  }
  UpdateAnswerSteps();
  if (m_fAnswerTime > kPrizeAnswerSeconds) {
    m_nStep = kLeaveStep;
    if (g_pGameClient != nullptr) {
      MatchRecords& records = g_pGameClient->Match().Records();
      memset(records.eventTable, 0, sizeof(records.eventTable));
    }
  }
}

// One step per frame: step 1 at once, steps 2 to 9 at 1 to 8 seconds, the pick at 9.
void zyvResultScene::StepCountdown() {
  const int next = m_nStep + 1;
  if (next > kCountdownSteps || m_fPickTime < static_cast<float>(next - 1)) return;
  m_nStep = next;
  if (next == 1) {
    PlaySound(kCountdownSound, 1);
    if (m_pModelView != nullptr) {
      m_pModelView->SetAnimation(0, 1, 1);
      for (DWORD index = 5; index <= 7; ++index) {
        auto* text = static_cast<zyvMeshEffect*>(m_pModelView->GetModel(index));
        if (text != nullptr) text->m_bVisible = 0;
      }
    }
    return;
  }
  if (next < kCountdownSteps) {
    const LONG left = 720 - 80 * (next - 1);
    m_pCountdown->SetTextureRect(__KZRECT{left, 780, left + 80, 860});
    PlaySound(kCountdownSound, 1);
    return;
  }
  m_pCountdown->SetTextureRect(__KZRECT{0, 780, 80, 860});
  PlaySound(kCountdownOverSound, 1);
  m_bPicked = 1;
  m_bAnswered = 0;
  AutoPick();
}

// A random empty cell other than the one under the pointer; with none, no pick at all.
void zyvResultScene::AutoPick() {
  // A plain array: the program's own containers of int would take over the libraries'.
  int free_cells[kCells];
  int count = 0;
  for (int i = 0; i < kCells; ++i) {
    if (m_anBingo[i] == 0 && i != m_nHoverCell) free_cells[count++] = i;
  }
  const int r = GameRandom() % kCells;
  if (count == 0) {
    SendPick(kNoPick);
    m_nStep = kLeaveStep;
    return;
  }
  // Counting r down over the free cells in order, wrapping, ends at entry r mod count.
  SendPick(free_cells[r % count]);
}

void zyvResultScene::MarkDrawnCell() {
  const int cell = Answer(kCell), number = Answer(kNumber);
  if (!IsCell(cell)) return;
  m_nHoverCell = -1;
  m_anBingo[cell] = number;
  m_vecBingoCells[cell]->SetTextureRect(NumberCell(number, 870));
  ShowHud(m_vecBingoCells[cell], true);
  PlaySound(kMarkSound, 1);
}

void zyvResultScene::TakeAnswer() {
  m_nStep = kAnswerStep;
  MarkDrawnCell();
  const int kind = PrizeKind();
  if (kind == 0) {
    const int filled = static_cast<int>(std::count_if(m_anBingo, m_anBingo + kCells, [](int v) { return v != 0; }));
    if (filled <= 3)
      SetHudText(m_pComment, texts->GetText("Result", "Comment2"));
    else if (filled < kCells)
      SetHudText(m_pComment, texts->GetText("Result", "Comment3"));
    return;
  }
  TakePrize(kind, Answer(kAmount));
  const int number = Answer(kNumber);
  const int count = std::min(std::max(Answer(kLineCount), 0), kMaxLineCells);
  for (int i = 0; i < count; ++i) {
    const int cell = Answer(kLineCells + i);
    if (!IsCell(cell)) continue;
    m_anBingo[cell] += kLineMark;
    m_vecBingoCells[cell]->SetTextureRect(NumberCell(number, 935));
  }
}

void zyvResultScene::TakePrize(int kind, int amount) {
  const char* comment = nullptr;
  WideString prize;
  UserRecord* own = g_pGameClient != nullptr ? &g_pGameClient->Session().ownRecord.user : nullptr;
  switch (kind) {
    case 2:
      comment = "Comment5";
      prize = FormatTableText(texts->GetText("Result", "Comment7"), {amount});
      if (own != nullptr) own->profileValue += amount;
      break;
    case 3: {
      comment = "Comment4";
      char text[32];
      snprintf(text, sizeof(text), "%dzyv", amount);
      prize = WideString(text);
      if (own != nullptr) own->money3 += amount;
      break;
    }
    case 4:
      comment = "Comment6";
      prize = FormatTableText(texts->GetText("Result", "Comment8"), {amount});
      if (own != nullptr) own->beans += amount;
      break;
    case 6:
      comment = "Comment9";
      prize = texts->GetText("Result", "Comment10");
      break;
    default:
      return;
  }
  SetHudText(m_pComment, texts->GetText("Result", comment));
  SetHudText(m_pComment2, prize);
  ShowHud(m_pComment2, true);
}

// The answer's pair joins the stored board in its first free entry.
void zyvResultScene::StoreAnswer() {
  if (g_pGameClient == nullptr || !IsCell(Answer(kCell))) return;
  for (INT* pair : g_pGameClient->Match().Records().eventTable) {
    if (pair[1] != 0) continue;
    pair[0] = Answer(kCell);
    pair[1] = Answer(kNumber);
    return;
  }
}

// The completed lines blink three times between 1.0 and 2.5 seconds of the answer.
void zyvResultScene::UpdateAnswerSteps() {
  const int next = m_nStep < kFirstBlinkStep ? kFirstBlinkStep : m_nStep + 1;
  if (next > kLastBlinkStep || m_fAnswerTime < 1.0f + 0.25f * (next - kFirstBlinkStep)) return;
  m_nStep = next;
  const bool shown = (next - kFirstBlinkStep) % 2 == 1;
  if (next == kFirstBlinkStep + 1) PlaySound(kBlinkSound, 1);
  for (int i = 0; i < kCells; ++i) {
    if (m_anBingo[i] > kLineMark) ShowHud(m_vecBingoCells[i], shown);
  }
}
