/*
 * Builds the pop-up's four controls hidden and then only switches their visibility, so the frame's
 * visible flag that IsOpen reads is what tells open from closed. Create has to run before Open
 * does anything. Open stores the mode and the name that a later release on OK uses for sending,
 * OnEvent drives the two buttons, and Render copies the edit control's text into the pop-up each
 * frame while writing. WrapText works on its arguments alone and touches none of this state.
 */
#include "frontend/zyvmessagewindow.h"

#include <algorithm>
#include <cstring>

#include "net/gameclient.h"
#include "net/msgmessenger.h"
#include "shell/bytetext.h"

namespace {

const char kArchive[] = ".\\Textures\\messenger.zga";
const char kPicture[] = ".\\Textures\\ui_pop_messenger.png";
const __KZRECT kPopupCell = {0, 0, 306, 302};
const __KZRECT kOkCell = {320, 0, 378, 26};
const __KZRECT kOkHover = {378, 0, 436, 26};
const __KZRECT kCancelCell = {320, 30, 378, 56};
const __KZRECT kCancelHover = {378, 30, 436, 56};
const float kDepth = 0.6f;
const D3DCOLOR kTextColor = 0xFFF5F5F5;
const DWORD kWrapFormat = 0x10;
const int kTextCharacters = 128;
const BYTE kWhisper = 2;

zyvUICButton* MakeButton(float x, float y, const __KZRECT& normal, const __KZRECT& hover) {
  auto* button = new zyvUICButton();
  button->CreateFrame(x, y, 58, 26, kDepth, kArchive, kPicture, &normal, 1);
  button->LoadTextures(kArchive, kPicture, kPicture, kPicture, kPicture, WideString());
  // The hover cell serves the second and third state, and the normal cell the other three.
  button->SetStateRects(normal, hover, hover, normal, normal);
  return button;
}

}  // namespace

MessageWindow::~MessageWindow() { Release(); }

void MessageWindow::Create(FontResource* font) {
  Release();
  __KZRECT client{};
  VYRGetClientRect(&client);
  // Half the 306 by 302 frame is taken off the client area's centre: a 1024 by 768 area gives left
  // 359 and top 233.
  const float left = (client.right - client.left) * 0.5f - 153, top = (client.bottom - client.top) * 0.5f - 151;
  m_pPopup = new zyvUIComponent();
  m_pPopup->CreateFrame(left, top, 306, 302, kDepth, kArchive, kPicture, &kPopupCell, 1);
  m_pPopup->m_bBlend = 1;
  m_pText = new zyvUIComponent();
  m_pText->CreateFrame(left + 20, top + 40, 266, 200, kDepth, kArchive, WideString(), nullptr, 1);
  m_pText->m_bDrawQuad = 0;
  m_pText->SetFont(font, kTextColor, 0, 0);
  m_pText->m_dwTextFormat = kWrapFormat;
  m_pOk = MakeButton(left + 90, top + 260, kOkCell, kOkHover);
  m_pCancel = MakeButton(left + 160, top + 260, kCancelCell, kCancelHover);
  Close();
}

void MessageWindow::Release() {
  UIDestroy(&m_pPopup);
  UIDestroy(&m_pText);
  UIDestroy(&m_pOk);
  UIDestroy(&m_pCancel);
}

void MessageWindow::Open(int mode, const char* name, const WideString& text) {
  if (m_pPopup == nullptr) return;
  m_nMode = mode;
  memset(m_szName, 0, sizeof(m_szName));
  // At most 20 bytes go into the 21-byte field, so the zero fill above leaves a terminator.
  if (name != nullptr) memcpy(m_szName, name, WholeCharacterBytes(name, sizeof(m_szName) - 1));
  m_pText->SetWrappedText(mode == kReceived && text.text != nullptr ? text.text : u"", 1);
  for (zyvUIComponent* control :
       {m_pPopup, m_pText, static_cast<zyvUIComponent*>(m_pOk), static_cast<zyvUIComponent*>(m_pCancel)})
    control->m_bVisible = 1;
  // Has to follow the loop, which shows all four controls: a received text has nothing to cancel.
  m_pCancel->m_bVisible = mode == kWriting;
  m_Caret.Restart(1);
}

void MessageWindow::Close() {
  for (zyvUIComponent* control :
       {m_pPopup, m_pText, static_cast<zyvUIComponent*>(m_pOk), static_cast<zyvUIComponent*>(m_pCancel)})
    if (control != nullptr) control->m_bVisible = 0;
}

int MessageWindow::OnEvent(const VYREVENT& event, HWND edit) {
  if (!IsOpen()) return 0;
  const float x = static_cast<float>(event.a), y = static_cast<float>(event.b);
  zyvUICButton* buttons[2] = {m_pOk, m_pCancel};
  for (zyvUICButton* button : buttons) {
    if (!button->m_bVisible) continue;
    if (event.code == WM_MOUSEMOVE) button->OnMouseMove(x, y);
    if (event.code == WM_LBUTTONDOWN) button->OnLButtonDown(x, y);
  }
  if (event.code != WM_LBUTTONUP) return 1;
  // Cancel is tried first, and only while visible, so a received text leaves OK as the one button
  // that closes.
  if (m_pCancel->m_bVisible && m_pCancel->OnLButtonUp(x, y)) {
    Close();
  } else if (m_pOk->OnLButtonUp(x, y)) {
    // The text is read at the release, not kept by the window; an empty one closes the window
    // without sending.
    const WideString text = EditWindowText(edit, kTextCharacters);
    if (m_nMode == kWriting && !text.IsEmpty() && g_pGameClient != nullptr)
      g_pGameClient->Messenger().SendMessengerChat(m_szName, text, kWhisper);
    Close();
  }
  return 1;
}

void MessageWindow::Render(float elapsed, HWND edit) {
  if (!IsOpen()) return;
  if (m_nMode == kWriting) {
    const WideString shown = m_Caret.Mirror(edit, kTextCharacters, elapsed);
    m_pText->SetWrappedText(shown.text != nullptr ? shown.text : u"", 1);
  }
  for (zyvUIComponent* control :
       {m_pPopup, m_pText, static_cast<zyvUIComponent*>(m_pOk), static_cast<zyvUIComponent*>(m_pCancel)})
    if (control->m_bVisible) control->Render(elapsed);
}

void MessageWindow::WrapText(WideString& text, int max_width, HDC dc) {
  if (text.text == nullptr) return;
  WideString wrapped;
  WideString rest(text);
  // With 10-pixel characters and a width of 35, eight characters measure 80 and three fit, giving
  // lines of 3, 3 and 2. The test is strict, so a remainder exactly as wide as the limit is still
  // cut and followed by a break.
  for (DWORD length = rest.GetLength(); length > 0; length = rest.GetLength()) {
    int fit = 0;
    SIZE size = {0, 0};
    GetTextExtentExPointW(dc, rest.text, static_cast<int>(length), max_width, &fit, nullptr, &size);
    if (size.cx < max_width) break;
    const DWORD taken = static_cast<DWORD>(std::clamp(fit, 1, static_cast<int>(length)));
    wrapped.Append(rest.Left(taken)).AppendWide(u"\n");
    rest = rest.Right(length - taken);
  }
  wrapped.Append(rest);
  text = wrapped;
}
