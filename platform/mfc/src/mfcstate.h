// The framework's inside: window records, the message loop, drawing, fonts, pictures
// and resources. Everything here belongs to the UI thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <afxwin.h>
#include <bxresource.h>

namespace bxmfc {

// ---- text ----
std::u16string WideFromAnsi(LPCSTR text);
std::string AnsiFromWide(const std::u16string& text);
std::u16string WideFromUtf8(const char* text);
std::string Utf8FromWide(const std::u16string& text);

// ---- pictures ----
struct Image {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top down
};

// Decodes PNG data; null when it is not a picture libpng can read.
std::unique_ptr<Image> DecodePng(const BYTE* pData, size_t nSize);
// The picture of a resource, decoded once and kept for the program's life.
Image* ResourceImage(UINT nType, UINT nID);
Image* ImageFromBitmap(HBITMAP hBitmap);
Image* ImageFromIcon(HICON hIcon);

// ---- resources ----
const BxDialogTemplate* FindDialogTemplate(UINT nID);
const BxImageResource* FindImageResource(UINT nType, UINT nID);

// ---- drawing ----
class Font;

// Drawing into a window's picture: coordinates are the current window's client
// coordinates, and nothing lands outside its clip rectangle.
struct Canvas {
  SDL_Surface* pSurface;  // ARGB8888
  POINT origin;           // the window's (0, 0) in the surface
  RECT clip;              // in the surface

  // The same canvas limited to a rectangle of the current window.
  Canvas Clipped(const RECT& rect) const;
  // The canvas of a child window at rect (in the current window's coordinates).
  Canvas ForChild(const RECT& rect) const;
  void Fill(const RECT& rect, COLORREF color);
  void Frame(const RECT& rect, COLORREF color);
  // Two-pixel 3D edges: raised for buttons, sunken for fields and bars.
  void Edge(const RECT& rect, bool bRaised);
  void Blend(int x, int y, COLORREF color, int nAlpha);
  void DrawImage(const Image& image, int x, int y);
  // One line of text whose top lies at `top`.
  void DrawText(Font& font, const std::u16string& text, int x, int top, COLORREF color);
};

// System colours of the controls.
constexpr COLORREF kColorFace = RGB(240, 240, 240);
constexpr COLORREF kColorWindow = RGB(255, 255, 255);
constexpr COLORREF kColorText = RGB(0, 0, 0);
constexpr COLORREF kColorGrayText = RGB(109, 109, 109);
constexpr COLORREF kColorFrame = RGB(100, 100, 100);
constexpr COLORREF kColorLight = RGB(255, 255, 255);
constexpr COLORREF kColorShadow = RGB(160, 160, 160);
constexpr COLORREF kColorDarkShadow = RGB(64, 64, 64);
constexpr COLORREF kColorHighlight = RGB(0, 120, 215);

// A brush: a colour, or nothing at all.
struct Brush {
  bool bNull;
  COLORREF color;
};
Brush* BrushFromHandle(HBRUSH hBrush);
HBRUSH FaceBrush();

// ---- fonts ----
class Font {
 public:
  // The face's font at an em height in pixels; null when no font file can be read.
  static std::unique_ptr<Font> Create(LPCSTR pszFaceName, int nPixelHeight);
  ~Font();

  int Height() const { return m_nAscent + m_nDescent; }
  // The dialog base unit width: the rounded average width of the 52 letters.
  int AverageCharWidth();
  int Width(const std::u16string& text);
  // Draws code points, with surrogate pairs joined.
  void Draw(Canvas& canvas, int x, int top, const std::u16string& text, COLORREF color);

 private:
  struct Glyph {
    int nLeft = 0;
    int nTop = 0;
    int nAdvance = 0;
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> coverage;
  };
  explicit Font(void* face);
  const Glyph& GlyphOf(char32_t code);

  void* m_pFace;  // FT_Face
  int m_nAscent = 0;
  int m_nDescent = 0;
  struct Cache;
  std::unique_ptr<Cache> m_pCache;
};

Font* FontFromHandle(HFONT hFont);
HFONT HandleFromFont(Font* pFont);
// Pixels of an em for a point size at 96 pixels to the inch.
int PixelHeightOfPoints(int nPoints);

// Breaks text into the lines a static control shows: at line breaks ("\n", "\r\n")
// and, with bWrap, between words where a line would grow wider than nWidth.
std::vector<std::u16string> BreakLines(Font& font, const std::u16string& text, int nWidth, bool bWrap);

// ---- windows ----
enum class Kind { kDialog, kButton, kEdit, kStatic, kProgress };

struct Window {
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Lets go of the attached object first, so that objects the record owns never reach
  // back into it while it goes (as when the program ends with windows still open).
  ~Window() {
    if (pWnd != nullptr) pWnd->m_hWnd = nullptr;
    if (pFrame != nullptr) SDL_FreeSurface(pFrame);
  }

  Kind kind = Kind::kDialog;
  CWnd* pWnd = nullptr;               // the object receiving the messages
  std::unique_ptr<CWnd> pOwnWnd;      // the framework's object, while no other is attached
  Window* pParent = nullptr;
  std::vector<std::unique_ptr<Window>> children;  // creation order, later ones on top
  int nID = 0;
  DWORD dwStyle = 0;
  RECT rect{};  // in the parent's client area; for a top-level window, its client area
  std::u16string text;
  HFONT hFont = nullptr;  // WM_SETFONT; the dialog's font for its own items
  Image* pImage = nullptr;  // the face of a bitmap button, the picture of a static

  // Buttons: drawn pushed in while the mouse holds them.
  bool bPushed = false;
  // Edit fields: caret (in UTF-16 units) and how far the text is scrolled left.
  size_t nCaret = 0;
  int nScroll = 0;
  // Progress bars.
  int nLower = 0;
  int nUpper = 100;
  int nPos = 0;

  // Top-level windows.
  SDL_Window* pSdl = nullptr;
  SDL_Surface* pFrame = nullptr;
  bool bNeedsPaint = true;
  bool bShown = false;
  Window* pFocus = nullptr;
  Window* pCapture = nullptr;
  HICON hBigIcon = nullptr;
  HICON hSmallIcon = nullptr;
  std::unique_ptr<Font> pDialogFont;
  SIZE baseUnits{0, 0};
  bool bEnded = false;
  int nResult = 0;
};

HWND HandleOf(Window* pWindow);
// The live window of a handle, or null.
Window* WindowOf(HWND hWnd);
Window* TopLevelOf(Window* pWindow);
std::vector<Window*> TopLevelWindows();
// The offset of a window's client area within its top-level window.
POINT OffsetInTopLevel(const Window* pWindow);
// Rounded nValue * nNumerator / nDenominator, as dialog units are scaled.
int MulDivRound(int nValue, int nNumerator, int nDenominator);
bool IsLive(const Window* pWindow);
bool IsEnabled(const Window* pWindow);
bool IsVisible(const Window* pWindow);

// Makes a window; the framework's own object of its kind receives its messages until
// another is attached.
Window* CreateTopLevel(LPCSTR pszCaption, DWORD dwStyle, int nWidth, int nHeight);
Window* CreateChild(Window* pParent, Kind kind, int nID, DWORD dwStyle, const RECT& rect, LPCSTR pszText);
void Attach(Window* pWindow, CWnd* pWnd);
void DestroyWindowRecord(Window* pWindow);

Kind KindOfClass(LPCSTR pszClass, bool* pbKnown);

// Sends a message to the window's object; 0 for a window that is gone.
LRESULT Send(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);
// The message being handled by the window, for CWnd::Default.
bool CurrentMessage(const Window* pWindow, UINT* pMessage, WPARAM* pwParam, LPARAM* plParam);
void Post(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);
// The built-in behaviour of each kind.
LRESULT DefaultProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);
LRESULT EditProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);
LRESULT StaticProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);
LRESULT DialogProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam);

// Tells the parent that a control was clicked (WM_COMMAND, BN_CLICKED).
void NotifyClicked(Window* pControl);
void SetFocusTo(Window* pControl);
// An enabled, visible edit field or button with WS_TABSTOP.
bool CanTakeFocus(const Window* pChild);

// ---- painting ----
void Invalidate(Window* pWindow);
void PaintTopLevel(Window* pTop);
void PaintButton(Window* pWindow, Canvas& canvas);
void PaintEdit(Window* pWindow, Canvas& canvas);
void PaintStatic(Window* pWindow, Canvas& canvas);
void PaintProgress(Window* pWindow, Canvas& canvas);
// The font a control draws with: its own, else its dialog's (every top-level window
// is a dialog and has one).
Font& FontOf(Window* pWindow);
// The colours a static control paints in, asked of its object (ON_WM_CTLCOLOR_REFLECT).
HBRUSH ControlColors(Window* pWindow, CDC* pDC);
// Whether the control has the keyboard focus of its top-level window.
bool HasFocus(const Window* pWindow);

// ---- the message loop ----
bool EnsureVideo();
// Runs until the dialog has ended.
void RunModalLoop(Window* pDialog);
void PushModal(Window* pDialog);
void PopModal(Window* pDialog);
Window* ActiveModal();
void SetTimer(Window* pWindow, UINT_PTR nID, UINT nElapse);
bool KillTimer(Window* pWindow, UINT_PTR nID);
void ForgetWindow(Window* pWindow);
Window* TopLevelOfSdl(Uint32 nWindowId);
void SetIdleHook(std::function<void(CDialog*)> hook);

// Virtual keys and SDL key codes of the keys the controls answer.
SDL_Keycode SdlKeyOfVirtualKey(int nVirtKey);
int VirtualKeyOfSdlKey(SDL_Keycode key);

}  // namespace bxmfc
