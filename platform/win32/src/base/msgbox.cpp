// Message boxes over SDL's message box, which needs no window or SDL_Init.
#include <SDL.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "text_convert.h"
#include "win32/bxplatform.h"
#include "win32/msgbox.h"
#include "win32/winbase.h"

namespace {

void WriteAll(const char* text) {
  size_t size = strlen(text);
  // write() may take only part of the text, so the loop goes on from where it stopped. Any error
  // drops the rest, since there is nowhere left to report it.
  while (size > 0) {
    ssize_t written = write(STDERR_FILENO, text, size);
    if (written <= 0) return;
    text += written;
    size -= static_cast<size_t>(written);
  }
}

// Headless: the box is reported on standard error and answered with its default
// button. Only write() is used, so the crash handler may come through here.
int ReportHeadless(const char* caption_utf8, const char* text_utf8, UINT type) {
  WriteAll("[MessageBox] ");
  WriteAll(caption_utf8 ? caption_utf8 : "");
  WriteAll(": ");
  WriteAll(text_utf8 ? text_utf8 : "");
  WriteAll("\n");
  // The low four bits of the type choose the button set. MB_YESNO is answered IDYES; the others,
  // MB_OKCANCEL among them, get IDOK.
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

Uint32 SdlFlagsOf(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONERROR:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

// Shows the box and waits for the answer. The button ids given to SDL are the ID values
// themselves, so the pressed id is returned without translation. A button set not listed here gets
// a single OK button that answers to both Return and Escape.
int ShowBox(const std::string& caption, const std::string& text, UINT type) {
  // Two slots are enough because no case below adds more than two buttons; a set with three needs
  // a larger array.
  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  switch (type & 0xF) {
    case MB_OKCANCEL:
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
      break;
    case MB_YESNO:
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
      break;
    default:
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
                          "OK"};
      break;
  }
  SDL_MessageBoxData data{};
  data.flags = SdlFlagsOf(type);
  // SDL is handed pointers into the caller's strings, which must stay unchanged until
  // SDL_ShowMessageBox returns.
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int pressed = 0;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    // No display to show it on: say so where someone may read it, and fail as the real call does.
    ReportHeadless(caption.c_str(), text.c_str(), type);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return pressed;
}

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  const char* shown_caption = caption ? caption : "Error";
  const char* shown_text = text ? text : "";
  // Plain ASCII is already valid UTF-8, so this way out builds no strings and opens no converter,
  // which keeps the crash handler's path down to write(). Other text has to be converted first,
  // even when headless.
  if (BxIsHeadless() && bxwin::IsAscii(shown_caption) && bxwin::IsAscii(shown_text))
    return ReportHeadless(shown_caption, shown_text, type);
  std::string caption_utf8 = bxwin::AnsiToUtf8(shown_caption);
  std::string text_utf8 = bxwin::AnsiToUtf8(shown_text);
  if (BxIsHeadless()) return ReportHeadless(caption_utf8.c_str(), text_utf8.c_str(), type);
  return ShowBox(caption_utf8, text_utf8, type);
}

// Wide text is always converted, so unlike MessageBoxA there is no route here that avoids building
// strings.
int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::string caption_utf8 = caption ? bxwin::WideToUtf8(caption) : std::string("Error");
  std::string text_utf8 = text ? bxwin::WideToUtf8(text) : std::string();
  if (BxIsHeadless()) return ReportHeadless(caption_utf8.c_str(), text_utf8.c_str(), type);
  return ShowBox(caption_utf8, text_utf8, type);
}
