// The embedded messenger window drawn bare, as a screen that embeds it draws it: the
// window (its controls, friend rows, preview, dialogs and notices, then its pop-ups),
// then its friend rows once more.
#pragma once

#include "frontend/zyvmessenger.h"
#include "screen_world.h"

namespace bench {

// Draws nothing while the panel is hidden; the panel control must exist, as its flag is read
// straight away. In each row the button goes first, so the name and the icon land on top of it.
inline void DrawFriendRowsBare(const MessengerWindow* messenger) {
  if (!messenger->ControlAt(MessengerWindow::kPanel)->m_bVisible) return;
  for (int row = 0; row < kMessengerRows; ++row)
    for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
             messenger->m_pRowButtons[row], messenger->m_pRowNames[row], messenger->m_pRowIcons[row]})
      DrawControlBare(control);
}

inline void DrawMessengerBare(const MessengerWindow* messenger, float seconds) {
  if (messenger == nullptr) return;
  VYRTurnZBuffer(0);
  // The preview is left out here because it is drawn with the depth buffer on, which is off for
  // these flat controls: they cover one another in drawing order.
  for (int i = 0; i < MessengerWindow::kControlCount; ++i)
    if (i != MessengerWindow::kInfoPreview) DrawControlBare(messenger->ControlAt(i));
  DrawFriendRowsBare(messenger);
  const auto* preview = static_cast<const zyvUICModelView*>(messenger->ControlAt(MessengerWindow::kInfoPreview));
  if (preview != nullptr && preview->m_bVisible) {
    // The depth buffer is on just for the preview's model and goes off again before the dialogs,
    // which must cover whatever was drawn earlier.
    VYRTurnZBuffer(1);
    DrawScreenViewBare(preview, seconds, true);
  }
  VYRTurnZBuffer(0);
  // Each dialog's panel comes before its name and buttons, which it would otherwise paint over.
  if (messenger->m_bFindDialogOpen)
    for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
             messenger->m_pFindPanel, messenger->m_pFindName, messenger->m_pFindOk, messenger->m_pFindCancel})
      DrawControlBare(control);
  if (messenger->m_bRequestDialogOpen)
    for (const zyvUIComponent* control :
         std::initializer_list<const zyvUIComponent*>{messenger->m_pRequestPanel, messenger->m_pRequestName,
                                                      messenger->m_pRequestRefuse, messenger->m_pRequestAccept})
      DrawControlBare(control);
  for (const zyvUIComponent* line : messenger->m_pNoticeLines) DrawControlBare(line);
  DrawScreenFrameBare(messenger);
  DrawFriendRowsBare(messenger);
}

}  // namespace bench
