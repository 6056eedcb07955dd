/*
 * Builds, fills and draws a panel that describes one item; the base class does the shared work,
 * and two subclasses supply the look, a font and the text of one line. Create has to run before
 * anything can be seen, because ShowContent and Render return while there is no panel. Show turns
 * an item index into a code for Fill, which gathers the texts, display mode, grade cell and line
 * into members and loads the preview, and ShowContent then copies the members into the controls.
 * Render draws what the controls hold. Nothing here lowers the visible flag after construction, so
 * the owner has to do it before the next Show.
 */
#include "shop/zyvtooltip.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/itemcodes.h"
#include "avatar/parttables.h"
#include "screen/basemodule.h"
#include "shell/textformat.h"
#include "shell/texttable.h"
#include "shell/uicmodelview.h"
#include "vyr.h"

namespace {

const char kTooltipSection[] = "ToolTip";
// Price-list kinds: an item shown with its two icons, and the two line colours.
const INT kIconPriceKind = 100;
const INT kFirstPriceKind = 102;
const INT kSecondPriceKind = 103;

const D3DCOLOR kFirstPriceColor = D3DCOLOR_ARGB(255, 230, 200, 30);
const D3DCOLOR kGreenLineColor = D3DCOLOR_ARGB(255, 80, 200, 80);

const int kGradeWidth = 31;
const int kGradeLeft = 100;

// A missing table reads as an empty text, so the formatting functions need no null checks of their
// own.
WideString Text(const TextTable* table, const char* section, const std::string& key) {
  return table != nullptr ? table->GetText(section, key.c_str()) : WideString();
}

const char* Ansi(WideString& text) {
  const char* ansi = text.UpdateAnsi(text.text);
  return ansi != nullptr ? ansi : "";
}

const char kCubeFolder[] = ".\\Meshs\\Cube\\";
const char kAvatarPreviewMotionArchive[] = ".\\Animations\\avatar_select_motions.zga";
const char kAvatarPreviewMotionFile[] = ".\\Animations\\A_select_motions.van";
const char kMechroPreviewMotionArchive[] = ".\\Animations\\eggro_result_body.zga";
const char kMechroPreviewMotionFile[] = ".\\Animations\\eggro_result_body.van";
const float kFigurePreviewScale = 50;
const float kItemPreviewScale = 80;
const float kFontPreviewScale = 30;
const float kUsePreviewScale = 15;
const float kBoxPreviewScale = 25;

// The avatar preview's motion by avatar model number; -1 sets none.
int AvatarPreviewMotion(int avatar) {
  // The bound follows the array, so another avatar needs only another entry. With these 13
  // entries, number 12 gives motion 8 and number 13 gives -1.
  static const int kMotions[] = {2, 8, 2, 6, 2, 4, 6, 6, 2, 6, 4, 6, 8};
  return avatar >= 0 && avatar < static_cast<int>(sizeof(kMotions) / sizeof(kMotions[0])) ? kMotions[avatar] : -1;
}

// Body and head are separate models. Both have to be in the view before AttachPart ties the head
// to the body's neck node, and the head is handed to the view without being deleted here.
void PreviewAvatar(int avatar, zyvUICModelView* view) {
  zyvActor* body =
      view->LoadModel(AvatarArchive, CharacterMeshPath(AvatarMeshName(avatar)).c_str(), CharacterMeshFolder,
                      kAvatarPreviewMotionArchive, kAvatarPreviewMotionFile, kFigurePreviewScale, 0, 0, 0);
  auto* head = new HelmetModel();
  head->LoadVariant(avatar, 0);
  view->AddModel(head, kFigurePreviewScale, 0, 0, 0);
  view->AttachPart(body, "avatar_Bip01_HeadNub", head, "avatar_Bone01", 0);
  const int motion = AvatarPreviewMotion(avatar);
  if (motion >= 0) view->SetAnimation(motion, 0, 1);
}

// Works like PreviewAvatar, but the hands are loaded with the same motion archive and file as the
// body, so motion 0 is taken from one source for both parts.
void PreviewMechro(int mechro, zyvUICModelView* view) {
  zyvActor* body =
      view->LoadModel(BodyArchive, CharacterMeshPath(BodyMeshName(mechro).c_str()).c_str(), CharacterMeshFolder,
                      kMechroPreviewMotionArchive, kMechroPreviewMotionFile, kFigurePreviewScale, 0, 0, 0);
  auto* hand = new HandModel();
  hand->Load(mechro, kMechroPreviewMotionArchive, kMechroPreviewMotionFile);
  view->AddModel(hand, kFigurePreviewScale, 0, 0, 0);
  view->AttachPart(body, "Head", hand, "Head", 0);
  view->SetAnimation(0, 0, 1);
  body->LoadCellShading();
}

bool IsLeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days counted from a fixed origin, so two dates subtract to the days between them.
// Months outside 1 to 12 count no month lengths beyond the year's twelve.
long long DayNumber(long long year, long long month, long long day) {
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The terms add up to 365 days and the leap days for each year before this one, then the day, so
  // day 1 of month 1 of year 1 is number 1. The loop adds the full months before the date: 28
  // February to 1 March is 2 days in 2024 and 1 day in 2023.
  long long days = 365 * year + (year - 1) / 400 + (year - 1) / 4 - (year - 1) / 100 - 365 + day;
  for (long long m = 1; m < month && m <= 12; ++m) days += kMonthDays[m - 1] + (m == 2 && IsLeapYear(year) ? 1 : 0);
  return days;
}

const D3DCOLOR kWhite = D3DCOLOR_ARGB(255, 255, 255, 255);
const D3DCOLOR kFirstTextColor = D3DCOLOR_ARGB(255, 100, 240, 255);
const DWORD kCentred = 5;
const DWORD kLeftCentred = 4;
const char kShopArchive[] = ".\\Textures\\Shop.zga";
const char kPreviewArchive[] = ".\\avatar_idle1.zga";
// The controls' depth factors: a flat control at 1 lies 925 units in front of the
// camera; the preview's models stand halfway, in front of the panel.
const float kControlDepth = 1.0f;
const float kPreviewDepth = 0.5f;

zyvUIComponent* MakePicture(float width, float height, const char* archive, const char* picture, __KZRECT source,
                            int is2D) {
  auto* picture_control = new zyvUIComponent();
  picture_control->CreateFrame(0, 0, width, height, kControlDepth, archive, picture, &source, is2D);
  picture_control->m_bBlend = 1;
  picture_control->m_bVisible = 1;
  return picture_control;
}

// The control gets no picture and its quad is switched off, so only the text is drawn. ShowContent
// sets the position and the final text later.
zyvUIComponent* MakeLabel(float width, float height, FontResource* font, D3DCOLOR colour, DWORD format,
                          const WCHAR* text) {
  auto* label = new zyvUIComponent();
  label->CreateFrame(0, 0, width, height, kControlDepth, WideString(), WideString(), nullptr, 1);
  label->m_bDrawQuad = 0;
  label->SetFont(font, colour, 0, format);
  label->m_dwTextFormat = format;
  label->SetWrappedText(text, 1);
  label->m_bVisible = 1;
  return label;
}

}  // namespace

// The null pointers matter: Create begins with Release, and Render tests the panel, so both work
// on a tooltip that has no controls yet. The grade rectangle starts as the cell of grade 1.
ItemToolTip::ItemToolTip()
    : visible(0),
      displayMode(TOOLTIP_ICONS),
      m_fX(0),
      m_fY(0),
      m_nCode(0),
      m_GradeRect{kGradeLeft, 380, kGradeLeft + kGradeWidth, 411},
      m_nFirstTextFont(TOOLTIP_OWN_FONT),
      m_dwLineColor(kGreenLineColor),
      m_bPresentView(0),
      m_pFontA(nullptr),
      m_pFontB(nullptr),
      m_pHost(nullptr),
      m_pItemTexts(nullptr),
      m_pTooltipTexts(nullptr),
      m_pOwnTexts(nullptr),
      m_pPanel(nullptr),
      m_pGradeIcon(nullptr),
      m_pIconLeft(nullptr),
      m_pIconRight(nullptr),
      m_pPreview(nullptr),
      m_pNameLabel(nullptr),
      m_pLineLabel(nullptr),
      m_pFirstTextLabel(nullptr),
      m_pSecondTextLabel(nullptr) {}

// Release calls no virtual method, so it can run here, where the derived part is already gone.
ItemToolTip::~ItemToolTip() { Release(); }

int ItemToolTip::Create(ScreenHost* host) {
  // Drops the controls and texts of an earlier Create, which would otherwise leak when the
  // pointers are overwritten.
  Release();
  m_pHost = host;
  m_pOwnTexts = new TextTable();
  m_pOwnTexts->LoadCommons();
  m_pOwnTexts->LoadSection(ItemTextSection);
  SetTexts(m_pOwnTexts, host != nullptr ? host->TooltipTexts() : nullptr);
  m_pFontA = host != nullptr ? host->VerdanaFont(13) : nullptr;
  m_pFontB = host != nullptr ? host->VerdanaFont(12) : nullptr;

  // GetLook and LineFont are pure virtual in this class, which is why the controls are built here
  // and not in the constructor.
  const Look& look = GetLook();
  m_pPanel = MakePicture(256, 325, look.panelArchive, look.panelPicture, {0, 0, 256, 325}, look.panel2D);
  m_pGradeIcon = MakePicture(31, 31, look.panelArchive, look.panelPicture, m_GradeRect, 0);
  m_pIconLeft = MakePicture(39, 38, kShopArchive, look.panelPicture, {0, 350, 39, 388}, 0);
  m_pIconRight = MakePicture(39, 38, kShopArchive, look.panelPicture, {0, 350, 39, 388}, 0);
  m_pPreview = new zyvUICModelView();
  m_pPreview->CreateFrame(0, 0, look.previewWidth, look.previewHeight, kPreviewDepth, kPreviewArchive, WideString(),
                          nullptr, 0);
  m_pPreview->m_bVisible = 1;
  m_pNameLabel = MakeLabel(202, 33, m_pFontA, kWhite, kCentred, u"");
  m_pLineLabel = MakeLabel(98, 80, LineFont(), kWhite, look.lineFormat, u"");
  m_pFirstTextLabel = MakeLabel(239, 75, m_pFontA, kFirstTextColor, kCentred, u"Item");
  m_pSecondTextLabel = MakeLabel(239, 52, m_pFontA, kGreenLineColor, kCentred, u"Special");
  return 1;
}

void ItemToolTip::Release() {
  UIDestroy(&m_pPanel);
  UIDestroy(&m_pGradeIcon);
  UIDestroy(&m_pIconLeft);
  UIDestroy(&m_pIconRight);
  UIDestroy(&m_pPreview);
  UIDestroy(&m_pNameLabel);
  UIDestroy(&m_pLineLabel);
  UIDestroy(&m_pFirstTextLabel);
  UIDestroy(&m_pSecondTextLabel);
  // The item texts may be the own table or one given through SetTexts. Only a pointer to the own
  // table is cleared, before the delete would leave it dangling; a borrowed table stays set and is
  // not deleted.
  if (m_pItemTexts == m_pOwnTexts) m_pItemTexts = nullptr;
  delete m_pOwnTexts;
  m_pOwnTexts = nullptr;
}

void ItemToolTip::Render(float seconds) {
  if (visible == 0 || m_pPanel == nullptr) return;
  const Look& look = GetLook();
  // With depth testing off, the order of the list decides what lies on top, so the panel comes
  // first. The preview's models need depth testing for their own surfaces, so it is switched on
  // again before Render3D.
  if (look.depthOff) VYRTurnZBuffer(0);
  for (zyvUIComponent* control :
       {m_pPanel, m_pGradeIcon, m_pNameLabel, m_pLineLabel, m_pFirstTextLabel, m_pSecondTextLabel})
    control->Render(seconds);
  if (displayMode == TOOLTIP_ICONS) {
    m_pIconLeft->Render(seconds);
    m_pIconRight->Render(seconds);
  } else if (displayMode == TOOLTIP_PREVIEW) {
    VYRTurnZBuffer(1);
    m_pPreview->Render3D(seconds, 1);
  }
  if (look.depthOff) VYRTurnZBuffer(1);
}

void ItemToolTip::ShowContent() {
  if (m_pPanel == nullptr) return;
  const float x = m_fX, y = m_fY;
  m_pPanel->SetPosition(x, y);
  m_pNameLabel->SetWrappedText(m_Content.name.text != nullptr ? m_Content.name.text : u"", 1);
  m_pNameLabel->SetPosition(x + 45, y + 15);
  m_pGradeIcon->SetTextureRect(m_GradeRect);
  m_pGradeIcon->SetPosition(x + 7, y + 15);
  // A font item shows its first description in the face it sells. Without a host there is no face
  // to ask for, and the tooltip's own font is used.
  FontResource* first =
      m_nFirstTextFont != TOOLTIP_OWN_FONT && m_pHost != nullptr ? m_pHost->FaceFont(m_nFirstTextFont) : m_pFontA;
  m_pFirstTextLabel->SetFont(first, kFirstTextColor, 0, kCentred);
  m_pFirstTextLabel->SetWrappedText(m_Content.firstText.text != nullptr ? m_Content.firstText.text : u"", 1);
  m_pFirstTextLabel->SetPosition(x + 9, y + 193);
  m_pSecondTextLabel->SetWrappedText(m_Content.secondText.text != nullptr ? m_Content.secondText.text : u"", 1);
  m_pSecondTextLabel->SetPosition(x + 9, y + 270);
  m_pLineLabel->SetFont(LineFont(), m_dwLineColor, 0, GetLook().lineFormat);
  m_pLineLabel->SetWrappedText(m_LineText.text != nullptr ? m_LineText.text : u"", 1);
  m_pLineLabel->SetPosition(x + 150, y + 90);
  if (displayMode == TOOLTIP_ICONS) {
    m_pIconLeft->SetPosition(x + 54, y + 112);
    m_pIconRight->SetPosition(x + 180, y + 112);
    return;
  }
  const Look& look = GetLook();
  const bool figure = m_nCode <= 13000;
  // The float goes through int first because converting a negative float straight to DWORD is
  // undefined. In the shop, a figure in column 0 lands at 208 + 30 = 238 and 150 + 85 = 235.
  m_pPreview->MoveTo(static_cast<int>(x + (figure ? look.figureX : look.itemX)),
                     static_cast<DWORD>(static_cast<int>(y + (figure ? look.figureY : look.itemY))));
}

void ItemToolTip::SetTexts(const TextTable* itemTexts, const TextTable* tooltipTexts) {
  m_pItemTexts = itemTexts;
  m_pTooltipTexts = tooltipTexts;
}

void ItemToolTip::Show(int column, int itemIndex, const ShopRecords& shop, const InventoryRecords& inventory) {
  if (visible != 0) return;
  visible = 1;
  Fill(ShowLeft(column), TOOLTIP_TOP, ItemCodeOfIndex(itemIndex), shop, inventory);
}

// The order matters: the grade cell needs the content, the preview needs the display mode, and
// ShowContent comes last because it reads the code, the font, the line and its colour from the
// members set before it.
void ItemToolTip::Fill(float x, float y, int code, const ShopRecords& shop, const InventoryRecords& inventory) {
  m_fX = x;
  m_fY = y;
  m_nCode = code;
  m_Content = FillContent(code, m_pItemTexts);
  displayMode = GetDisplayMode(code, shop.shopPriceList);
  GradeRect(m_Content.grade, &m_GradeRect);
  m_nFirstTextFont = FirstTextFont(code);
  FillLine(code, shop, inventory);
  // In icon mode the preview keeps its earlier models, which do not show because Render draws the
  // preview only in preview mode.
  if (displayMode == TOOLTIP_PREVIEW && m_pPreview != nullptr)
    CreatePreviewModel(ItemIndexOfCode(code), m_pPreview, m_bPresentView);
  ShowContent();
}

ToolTipContent ItemToolTip::FillContent(int code, const TextTable* itemTexts) {
  ToolTipContent content;
  WideString name = Text(itemTexts, ItemTextSection, ItemTextKey(code, ITEM_TEXT_NAME));
  if (!name.IsEmpty()) content.name = name;
  WideString grade = Text(itemTexts, ItemTextSection, ItemTextKey(code, ITEM_TEXT_GRADE));
  // A missing grade text reads as 0, for which GradeRect gives an empty cell.
  content.grade = std::atoi(Ansi(grade));
  content.firstText = Text(itemTexts, ItemTextSection, ItemTextKey(code, ITEM_TEXT_DESCRIPTION1));
  content.secondText = Text(itemTexts, ItemTextSection, ItemTextKey(code, ITEM_TEXT_DESCRIPTION2));
  return content;
}

int ItemToolTip::GetDisplayMode(int code, const std::vector<ShopPriceEntry>& prices) {
  for (const ShopPriceEntry& entry : prices)
    if (entry.itemCode == code && entry.priceKind == kIconPriceKind) return TOOLTIP_ICONS;
  return TOOLTIP_PREVIEW;
}

// The first entry of the code with one of the three known kinds decides, and other kinds are
// passed over: 101, 103, 102 gives PRICE_KIND_SECOND. GetDisplayMode searches the whole list
// instead, so 103 followed by 100 gives that same kind together with the icons.
int ItemToolTip::GetPriceKind(int code, const std::vector<ShopPriceEntry>& prices) {
  for (const ShopPriceEntry& entry : prices) {
    if (entry.itemCode != code) continue;
    if (entry.priceKind == kIconPriceKind) return PRICE_KIND_NONE;
    if (entry.priceKind == kFirstPriceKind) return PRICE_KIND_FIRST;
    if (entry.priceKind == kSecondPriceKind) return PRICE_KIND_SECOND;
  }
  return PRICE_KIND_NONE;
}

// Each option's text carries the line so far through its leading "%s", so the line
// grows by one option at a time; it is built in a string of its own that grows with it.
WideString ItemToolTip::FormatPriceLine(int code, const std::vector<ShopPriceEntry>& prices,
                                        const TextTable* tooltipTexts) {
  const WideString perDay = Text(tooltipTexts, kTooltipSection, "PricePerDay");
  const WideString perInfinity = Text(tooltipTexts, kTooltipSection, "PricePerInfinity");
  WideString line("");
  for (const ShopPriceEntry& entry : prices) {
    if (entry.itemCode != code) continue;
    // The copy keeps the text so far apart from the line being assigned. With 100 for 7 days and
    // then 300 without limit, the first pass formats an empty text, 100 and 7, and the second
    // formats that result and 300.
    const std::string sofar = Ansi(line);
    line = entry.days != 0 ? FormatTableText(perDay, {sofar.c_str(), entry.price, entry.days})
                           : FormatTableText(perInfinity, {sofar.c_str(), entry.price});
  }
  return line;
}

// Only the first item with the code counts, even if the player owns several. The state byte is
// tested before the item byte, so an ended period wins over the purchased text.
WideString ItemToolTip::FormatPeriodLine(int code, const std::vector<OwnedItem>& items, const TextTable* tooltipTexts) {
  for (const OwnedItem& item : items) {
    if (item.itemCode != code) continue;
    if (item.stateBytes[0] == 2) return Text(tooltipTexts, kTooltipSection, "PeriodEnd");
    if (item.itemBytes[0] == 8) return WideString("Purchased item.");
    // The field may be filled to its last byte with no terminator; the extra zeroed byte ends the
    // text in that case.
    char expiry[sizeof(item.expiry) + 1] = {};
    std::memcpy(expiry, item.expiry, sizeof(item.expiry));
    return FormatExpiry(expiry, tooltipTexts);
  }
  return WideString();
}

WideString ItemToolTip::FormatExpiry(const char* expiry, const TextTable* tooltipTexts) {
  std::string pieces[5];
  int count = 0;
  for (const char* c = expiry != nullptr ? expiry : ""; *c != '\0'; ++c) {
    // A separator moves on only after a filled piece, so several in a row count as one, and the
    // index stops at 4 to stay inside the array. For "2030-05-06 14:30:15" the pieces are 2030,
    // 05, 06, 14 and 3015; the last one is not used below.
    if (*c == '-' || *c == ' ' || *c == ':') {
      if (!pieces[count].empty() && count < 4) ++count;
      continue;
    }
    pieces[count] += *c;
  }
  if (pieces[0].empty() || pieces[0] == "9999") return Text(tooltipTexts, kTooltipSection, "Infinity");
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  // Pieces are digits only (the separators end them); a piece longer than any date's is
  // held to six digits, so the day arithmetic cannot overflow.
  auto number = [&](int i) { return std::atoll(pieces[i].substr(0, 6).c_str()); };
  long long days = DayNumber(number(0), number(1), number(2)) - DayNumber(now.wYear, now.wMonth, now.wDay);
  long long hours = number(3) - now.wHour;
  // Borrows a day when the expiry hour is not later than the present one. From the 10th at 14 h to
  // the 12th at 9 h, 2 days and -5 hours become 1 day and 19 hours; an equal hour gives 24, not 0.
  if (hours <= 0) {
    days -= 1;
    hours += 24;
  }
  return FormatTableText(Text(tooltipTexts, kTooltipSection, "Period"),
                         {static_cast<int>(days), static_cast<int>(hours)});
}

void ItemToolTip::FormatPurchasePeriods(const ShopRecords& shop, const TextTable* tooltipTexts, WideString& first,
                                        WideString& second) {
  // One buffer serves both fields and takes its size from purchaseText1, so the two fields must
  // keep the same length. The last byte is never copied over and ends both texts.
  char text[sizeof(shop.purchaseText1) + 1] = {};
  std::memcpy(text, shop.purchaseText1, sizeof(shop.purchaseText1));
  first = FormatExpiry(text, tooltipTexts);
  std::memcpy(text, shop.purchaseText2, sizeof(shop.purchaseText2));
  second = FormatExpiry(text, tooltipTexts);
}

// The view is cleared before anything can return, so a code without a mesh path, or a box outside
// the present view, leaves it empty instead of showing the item before.
void ItemToolTip::CreatePreviewModel(int itemIndex, zyvUICModelView* view, int presentView) {
  view->ClearModels();
  const int code = ItemCodeOfIndex(itemIndex);
  const std::string mesh = ItemMeshPath(code);
  if (mesh.empty()) return;
  switch (ItemCategoryOf(code)) {
    case ITEM_AVATAR:
      PreviewAvatar(ItemModelNumber(code), view);
      break;
    case ITEM_MECHRO:
      PreviewMechro(ItemModelNumber(code), view);
      break;
    case ITEM_FONT:
      view->LoadModel(PresentArchive, mesh.c_str(), kCubeFolder, nullptr, nullptr, kFontPreviewScale, 0, 0, 0);
      break;
    case ITEM_USE:
      view->LoadModel(PresentArchive, mesh.c_str(), kCubeFolder, nullptr, nullptr, kUsePreviewScale, 0, 0, 0);
      break;
    case ITEM_BOX:
      if (presentView != 0)
        view->LoadModel(PresentArchive, mesh.c_str(), kCubeFolder, nullptr, nullptr, kBoxPreviewScale, 0, 0, 0);
      break;
    default:
      view->LoadModel(ItemMeshArchive(code), mesh.c_str(), CharacterMeshFolder, nullptr, nullptr, kItemPreviewScale, 0,
                      0, 0);
      break;
  }
}

void ItemToolTip::GradeRect(int grade, __KZRECT* rect) {
  // Rows of the grade icons: the first grade of each row and its top.
  static const struct {
    int first;
    int last;
    LONG top;
  } kRows[] = {{1, 4, 380}, {5, 7, 411}, {8, 11, 442}, {12, 14, 473}};
  // Left equals right here, so grade 0 yields a cell with no area.
  if (grade == 0) {
    *rect = {kGradeLeft, 380, kGradeLeft, 380};
    return;
  }
  for (const auto& row : kRows) {
    if (grade < row.first || grade > row.last) continue;
    // Cells are square, so the width also serves as the height. Grade 6 is the second in the row
    // from 5 to 7: left is 100 + 31 = 131, and the cell is 131, 411, 162, 442.
    const LONG left = kGradeLeft + kGradeWidth * (grade - row.first);
    *rect = {left, row.top, left + kGradeWidth, row.top + kGradeWidth};
    return;
  }
}

float ItemToolTip::ShowLeft(int column) {
  // In the shop, columns 0 to 2 open to the right of their cell and columns 3 and 4 to the left:
  // the frame of cell 3 starts at 33 + 585 = 618, and a panel 256 wide placed at 367 ends at 623.
  // Other columns give 0.
  static const float kLefts[] = {208, 403, 597, 367, 561};
  return column >= 0 && column < 5 ? kLefts[column] : 0;
}

int ItemToolTip::FirstTextFont(int code) { return IsFontItem(code) ? FontItemFont(code) : TOOLTIP_OWN_FONT; }

void ShopToolTip::FillLine(int code, const ShopRecords& shop, const InventoryRecords& /*inventory*/) {
  switch (GetPriceKind(code, shop.shopPriceList)) {
    case PRICE_KIND_FIRST:
      m_dwLineColor = kFirstPriceColor;
      m_LineText = FormatPriceLine(code, shop.shopPriceList, m_pTooltipTexts);
      break;
    case PRICE_KIND_SECOND:
      m_dwLineColor = kGreenLineColor;
      m_LineText = FormatPriceLine(code, shop.shopPriceList, m_pTooltipTexts);
      break;
    default:
      // The colour keeps its last value, which does not show on an empty line.
      m_LineText = WideString("");
      break;
  }
}

const ItemToolTip::Look& ShopToolTip::GetLook() const {
  // The values are matched to the fields of Look by position, so a field added or moved there has
  // to be added or moved here and in the inventory's look.
  static const Look look = {kShopArchive, ".\\Textures\\Tip_shop.png", 0, 73, 172, kLeftCentred, 30, 85, 38, 45, 1};
  return look;
}

const ItemToolTip::Look& InventoryToolTip::GetLook() const {
  static const Look look = {
      ".\\Textures\\inventory.zga", ".\\Textures\\Tip_inven.png", 1, 135, 95, kCentred, 5, 125, 5, 85, 0};
  return look;
}

// The shop records are not needed: the period comes from the player's own items, and an item the
// player does not own gets an empty line.
void InventoryToolTip::FillLine(int code, const ShopRecords& /*shop*/, const InventoryRecords& inventory) {
  m_dwLineColor = kGreenLineColor;
  m_LineText = FormatPeriodLine(code, inventory.itemList, m_pTooltipTexts);
}
