// The room's chat: the input line mirrored from the hidden edit window, the eight lines
// of the chat list with their wrapping and ageing, and the speech bubbles over the slots
// with the emotes their words suggest.
#include "frontend/messengerhost.h"
#include "frontend/roomcontrols.h"
#include "frontend/zyvmessagewindow.h"
#include "frontend/zyvroom.h"
#include "frontend/zyvsetupuser.h"
#include "net/gameclient.h"
#include "net/msgroom.h"
#include "shell/statictables.h"
#include "shell/textentry.h"
#include "shell/texttable.h"

namespace {

const int kChatRead = 128;
const int kChatLimit = 52;
const D3DCOLOR kWhite = 0xFFFFFFFF;
const D3DCOLOR kBlack = 0xFF000000;
const WCHAR kSecretPrefix[] = u"/phu@ ";
const DWORD kSecretPrefixLength = 6;
const __KZRECT kBubbleLeft = {660, 0, 807, 92};
// The left and right edges are swapped, which mirrors the same piece of the picture for the slots
// of the other half.
const __KZRECT kBubbleRight = {807, 0, 660, 92};
const float kBubblePlace[kPlacedSlots][2] = {{268, 114}, {182, 269}, {276, 373}, {608, 114}, {694, 269}, {600, 373}};

// A font index a server gave, as an index of `fonts`: 0 when the list has no such font.
template <class Lookup>
int CheckedFont(Lookup lookup, int index) {
  // The lookup doubles as the range check, so the server's number is used only when a font answers
  // to it.
  return lookup(index) != nullptr ? index : 0;
}

bool StartsWithSecretPrefix(const WideString& text) {
  return text.GetLength() >= kSecretPrefixLength && text.Left(kSecretPrefixLength).Equals(WideString(kSecretPrefix));
}

}  // namespace

void RoomScene::CreateChat() {
  FontResource* first = app != nullptr ? app->FaceFont(0) : nullptr;
  m_pChatInput = RoomText(338, 632, 370, 21, 0.8f, first, kWhite, 4);
  BeginTextEntry(app != nullptr ? app->EditWindow() : nullptr, kChatLimit);
  for (int k = 0; k < kChatLines; ++k) m_pChatLine[k] = RoomText(385, 460.0f + 17 * k, 255, 16, 0.8f, first, kWhite, 4);
  FontResource* label = app != nullptr ? app->MainFont() : nullptr;
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    // Slots beyond the placed ones still get controls, at 0, 0, so the arrays are filled
    // throughout; ShowBubble refuses those slots.
    const bool placed = slot < kPlacedSlots;
    const float x = placed ? kBubblePlace[slot][0] : 0, y = placed ? kBubblePlace[slot][1] : 0;
    m_pBubbleFrame[slot] =
        RoomPicture(x, y, 180, 106, 0.7f, kRoom2D, kRoomButtons, SlotHalf(slot) == 0 ? &kBubbleLeft : &kBubbleRight);
    m_pBubbleText[slot] = RoomText(x + 5, y + 5, 150, 81, 0.7f, label, kBlack, 4);
    ShowControl(m_pBubbleText[slot], false);
  }
}

void RoomScene::DestroyChat() {
  UIDestroy(&m_pChatInput);
  for (zyvUIComponent*& line : m_pChatLine) UIDestroy(&line);
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    UIDestroy(&m_pBubbleFrame[slot]);
    UIDestroy(&m_pBubbleText[slot]);
  }
}

// A null text removes the oldest line, while any other text, even an empty one, is appended. Both
// restart the idle time, and the stored lines are then written to the controls again because a
// shift moves each of them.
void RoomScene::AddChatLine(const WCHAR* text, int fontIndex) {
  auto face = [this](int index) { return app != nullptr ? app->FaceFont(index) : nullptr; };
  const int checked = CheckedFont(face, fontIndex);
  if (text == nullptr && m_nChatLines > 0) {
    for (int k = 0; k + 1 < m_nChatLines; ++k) {
      m_strChat[k] = m_strChat[k + 1];
      m_anChatFont[k] = m_anChatFont[k + 1];
    }
    --m_nChatLines;
    m_strChat[m_nChatLines].Clear();
    m_anChatFont[m_nChatLines] = checked;
    // The loop at the end refreshes only the lines still in use, so the control that has just
    // become free is emptied here.
    if (m_pChatLine[m_nChatLines] != nullptr) m_pChatLine[m_nChatLines]->SetWrappedText(u"", 0);
  }
  // A line too wide for the list continues on the next line in the same font; every
  // piece keeps at least one character, so the text always runs out.
  WideString pending = text != nullptr ? WideString(text) : WideString();
  for (bool more = text != nullptr; more;) {
    // A full list drops its oldest line to free the last place. A text that wraps into more pieces
    // than the list holds therefore keeps its last pieces.
    if (m_nChatLines == kChatLines) {
      for (int k = 0; k + 1 < kChatLines; ++k) {
        m_strChat[k] = m_strChat[k + 1];
        m_anChatFont[k] = m_anChatFont[k + 1];
      }
      --m_nChatLines;
    }
    WideString head(pending), rest;
    // Goes on only when the split left text on both sides. Otherwise the whole of `pending` is
    // stored as the final piece, so a failed split loses no text.
    more =
        app != nullptr && app->SplitTextAtWidth(head, checked, kChatWidth, rest) && !head.IsEmpty() && !rest.IsEmpty();
    m_strChat[m_nChatLines] = more ? head : pending;
    m_anChatFont[m_nChatLines] = checked;
    ++m_nChatLines;
    pending = rest;
  }
  for (int k = 0; k < m_nChatLines; ++k) {
    if (m_pChatLine[k] == nullptr) continue;
    m_pChatLine[k]->SetFont(face(m_anChatFont[k]), kWhite, 0, 0);
    m_pChatLine[k]->SetWrappedText(m_strChat[k].text, 0);
  }
  m_fChatIdle = 0;
}

void RoomScene::SendChatLine() {
  HWND edit = app != nullptr ? app->EditWindow() : nullptr;
  WideString text = EditWindowText(edit, kChatRead);
  // An empty entry sends nothing.
  if (text.IsEmpty()) return;
  GameClient* client = g_pGameClient;
  if (StartsWithSecretPrefix(text)) {
    // The prefix itself is not sent: "/phu@ hi" goes out as "hi" with kind 2, and this branch
    // skips the word filter.
    if (client != nullptr) client->Room().SendChat(2, text.Right(text.GetLength() - kSecretPrefixLength));
  } else {
    // A refused line is replaced as a whole by the table's text, not masked word by word.
    if (IsProfane(text) && texts != nullptr) text = texts->GetText("Commons", "SlangFilter");
    if (client != nullptr) {
      // The same line goes out twice because OnChat handles the kinds apart: 1 adds a line to the
      // list and 4 opens a bubble.
      client->Room().SendChat(1, text);
      client->Room().SendChat(4, text);
    }
  }
  if (edit != nullptr) SetWindowTextW(edit, u"");
  // The shown copy is emptied at once, without waiting for UpdateChatInput to mirror the cleared
  // edit window.
  if (m_pChatInput != nullptr) m_pChatInput->SetWrappedText(u"", 0);
}

void RoomScene::OnChat() {
  // The client is used unchecked, so this may run only while g_pGameClient exists.
  const RoomRecords& chat = g_pGameClient->Room().Records();
  // A missing text is passed as an empty one, since null would make AddChatLine remove the oldest
  // line.
  if (chat.chatKind == 1) AddChatLine(chat.chatText.text != nullptr ? chat.chatText.text : u"", chat.chatByte);
  if (chat.chatKind == 4) ShowBubble(chat.chatValue, chat.chatText, chat.chatByte);
}

void RoomScene::ShowBubble(INT sender, const WideString& text, int fontIndex) {
  const int slot = SlotOf(sender);
  // SlotOf's answer indexes the bubble arrays below, so a sender without a placed slot is dropped
  // first.
  if (slot < 0 || slot >= kPlacedSlots) return;
  // The emote is chosen from the text as it was sent, before wrapping changes the copy.
  if (m_pAvatars != nullptr) m_pAvatars->PlayEmote(sender, GetEmotion(text));
  auto bubble = [this](int index) { return app != nullptr ? app->BubbleFont(index) : nullptr; };
  FontResource* font = bubble(CheckedFont(bubble, fontIndex));
  WideString wrapped(text);
  __VYRDXFONT* engine = font != nullptr ? font->Font() : nullptr;
  // Measuring needs the font's device context; without one the text is shown as it came.
  if (engine != nullptr && engine->font != nullptr)
    MessageWindow::WrapText(wrapped, kBubbleWidth, engine->font->GetDC());
  m_pBubbleText[slot]->SetFont(font, kBlack, 0, 0);
  m_pBubbleText[slot]->SetWrappedText(wrapped.text, 0);
  ShowControl(m_pBubbleText[slot], true);
  ShowControl(m_pBubbleFrame[slot], true);
  // A new message from the same sender replaces the text and starts the full time again.
  m_afBubbleTimer[slot] = kBubbleSeconds;
}

void RoomScene::UpdateBubbles(float dt) {
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    // A timer at 0 means no bubble is showing. With 0.01 left and a dt of 0.016 the timer falls to
    // -0.006, is set back to 0 and both controls are hidden.
    if (m_afBubbleTimer[slot] <= 0) continue;
    m_afBubbleTimer[slot] -= dt;
    // A timer that lands on 0 has run out too.
    if (m_afBubbleTimer[slot] > 0) continue;
    m_afBubbleTimer[slot] = 0;
    ShowControl(m_pBubbleText[slot], false);
    ShowControl(m_pBubbleFrame[slot], false);
  }
}

void RoomScene::UpdateChatInput(float dt) {
  // While the messenger's find dialog has the text entry, the typed text belongs to it and must
  // not appear in the room's chat line.
  if (!ControlShown(m_pChatInput) || MessengerTyping()) return;
  const WideString text = caret.Mirror(app != nullptr ? app->EditWindow() : nullptr, kChatRead, dt);
  m_pChatInput->SetWrappedText(text.text, 0);
}
