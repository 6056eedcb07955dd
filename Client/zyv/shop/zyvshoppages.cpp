// The shop's catalogue: tabs and pages, the cells filled from the price list, the hover
// of a cell and the selection.
#include <algorithm>

#include "avatar/itemcodes.h"
#include "net/gameclient.h"
#include "net/msgshop.h"
#include "shell/meshresource.h"
#include "shell/textformat.h"
#include "shell/texttable.h"
#include "shop/shopmodels.h"
#include "shop/zyvshop.h"
#include "shop/zyvtooltip.h"

namespace {

const D3DCOLOR kGamePriceColor = 0xFF3CFF00;
const D3DCOLOR kRealPriceColor = 0xFFF8E643;
const D3DCOLOR kUndecidedColor = 0xFFF5F5F5;
// Both rectangles are 18 by 19, so SetCell can swap one icon for the other by its texture
// rectangle alone.
const __KZRECT kGameMoneyIcon = {560, 90, 578, 109};
const __KZRECT kRealMoneyIcon = {580, 90, 598, 109};
// The axis position of a dipping model at rest. AnimateHover writes the same 170, and the 160 it
// dips to, as literals, so a new rest value has to be changed there too.
const int kDipRest = 170;

}  // namespace

// Tabs count from 1 while their buttons start at kFirstTab, hence the minus one. The request only
// asks for page 0 of the tab; its cells come later, through OnPageArrived and FillCells.
void ShopScene::ChooseTab(int tab) {
  if (tab == 1 || tab == kTabs) {
    m_pSelectFrame->m_bVisible = 0;
    m_nSelectedItem = 0;
  }
  if (tab == kTabs)
    for (int k = 0; k < kShopCells; ++k) HideCell(k);
  for (int t = 0; t < kTabs; ++t) Button(kFirstTab + t)->SetState(kButtonNormal);
  Button(kFirstTab + tab - 1)->SetState(kButtonDisabled);
  m_nCategory = tab;
  m_nPage = 0;
  if (g_pGameClient != nullptr) g_pGameClient->Shop().SendMsg8127(0, static_cast<BYTE>(tab));
}

// The flag is cleared on every call, so it holds back a single forward step: when page 4 comes
// back empty the counter returns to 3, the next forward step is swallowed, and the one after it
// asks for page 4 again.
void ShopScene::TurnPage(int step) {
  const bool turn = step < 0 ? m_nPage > 0 : !m_bNoMorePages;
  if (turn) {
    m_nPage += step;
    // A page past what the request carries is not asked for; the counter moves anyway.
    if (g_pGameClient != nullptr && m_nPage >= 0 && m_nPage <= 0xFF)
      g_pGameClient->Shop().SendMsg8127(static_cast<BYTE>(m_nPage), static_cast<BYTE>(m_nCategory));
  }
  m_bNoMorePages = 0;
}

// With items in the answer the cells are emptied here and loaded later by FillCells, from cell 0
// on. Without items the counter steps back, undoing the turn that asked for the page.
void ShopScene::OnPageArrived() {
  if (g_pGameClient != nullptr && g_pGameClient->Shop().Records().shopCount != 0) {
    m_bNoMorePages = 0;
    for (int k = 0; k < kShopCells; ++k) {
      m_apCellView[k]->ClearModels();
      HideCell(k);
    }
    m_bRefreshCells = 1;
    m_nCellsFilled = 0;
  } else {
    --m_nPage;
    m_bNoMorePages = 1;
  }
  m_pSelectFrame->m_bVisible = 0;
  m_nSelectedItem = 0;
}

void ShopScene::HideCell(int cell) {
  for (zyvUIComponent* part :
       {static_cast<zyvUIComponent*>(m_apCellView[cell]), m_apCellName[cell], m_apCellPrice[cell],
        static_cast<zyvUIComponent*>(m_apCellButton[cell]), m_apCellIcon[cell]})
    part->m_bVisible = 0;
}

// m_nCellsFilled carries on from its last value, so OnPageArrived must have set it to 0 for a new
// page. Entries beyond kShopCells are dropped, and cells the list does not reach stay hidden.
void ShopScene::FillCells() {
  if (g_pGameClient == nullptr || g_pGameClient->Shop().Records().shopCount == 0) return;
  const std::vector<ShopPriceEntry> list = g_pGameClient->Shop().CopyShopPriceList();
  for (const ShopCellSource& cell : ShopCellsFromList(list, g_pGameClient->Shop().Records().shopCount)) {
    if (m_nCellsFilled >= kShopCells) break;
    SetCell(m_nCellsFilled, cell.itemIndex, cell.price, cell.value, cell.basePriceId, cell.days, cell.kind);
    ++m_nCellsFilled;
  }
  m_bRefreshCells = 0;
}

void ShopScene::SetCell(int cell, int itemIndex, int price, int value, int basePriceId, int days, int kind) {
  if (cell < 0 || cell >= kShopCells) return;
  // Only the controls are hidden for an index of 0; the m_anCell values keep what they held.
  if (itemIndex == 0) {
    HideCell(cell);
    return;
  }
  m_apCellView[cell]->m_bVisible = 0;
  LoadShopModel(m_apCellView[cell], itemIndex, SHOP_PLACE_CELL);
  m_apCellView[cell]->m_bVisible = 1;
  m_apCellName[cell]->SetWrappedText(ItemName(itemIndex).text, 0);
  m_apCellName[cell]->m_bVisible = 1;

  // The price passed in is a fallback: when CellPriceEntry finds an entry, the price of that entry
  // is stored instead, so it agrees with the line built from it.
  const std::vector<ShopPriceEntry> list =
      g_pGameClient != nullptr ? g_pGameClient->Shop().CopyShopPriceList() : std::vector<ShopPriceEntry>();
  const int code = ItemCodeOfIndex(itemIndex);
  const int shown = CellPriceEntry(list, code, kind);
  m_anCellPrice[cell] = price;
  WideString line;
  if (shown >= 0) {
    line = PriceText(list[shown], kind == kPriceRealMoney);
    m_anCellPrice[cell] = list[shown].price;
  }
  m_anCellItem[cell] = itemIndex;
  m_anCellBasePrice[cell] = basePriceId;
  m_anCellValue[cell] = value;
  m_anCellDays[cell] = days;
  m_anCellKind[cell] = kind;

  D3DCOLOR color = kGamePriceColor;
  m_apCellIcon[cell]->SetTextureRect(kGameMoneyIcon);
  m_apCellIcon[cell]->m_bVisible = 1;
  if (kind == kPriceRealMoney) {
    color = kRealPriceColor;
    m_apCellIcon[cell]->SetTextureRect(kRealMoneyIcon);
  } else if (kind == kPriceUndecided) {
    m_apCellIcon[cell]->m_bVisible = 0;
    color = kUndecidedColor;
    line = ShopText("UndecidePrice");
  }
  m_apCellPrice[cell]->SetFont(font, color, 0, 0);
  m_apCellPrice[cell]->SetWrappedText(line.text, 0);
  m_apCellPrice[cell]->m_bVisible = 1;
  m_apCellButton[cell]->m_bVisible = 1;
}

// Zero days means no time limit, and that text takes the price alone: 500 for 7 days passes 500
// and 7, while 500 for 0 days passes just 500.
WideString ShopScene::PriceText(const ShopPriceEntry& entry, bool realMoney) const {
  if (entry.days != 0)
    return FormatTableText(ShopText(realMoney ? "RealPricePerDay" : "PricePerDay"), {entry.price, entry.days});
  return FormatTableText(ShopText(realMoney ? "RealPricePerInfinity" : "PricePerInfinity"), {entry.price});
}

void ShopScene::HoverCells(float x, float y) {
  bool found = false;
  for (int k = 0; k < kShopCells; ++k) {
    const int under = m_apCellButton[k]->OnMouseMove(x, y);
    if (under && !found) {
      found = true;
      m_nHoverItem = m_anCellItem[k];
      if (m_bHovering && m_nHoverCell == k) break;
      m_nHoverCell = k;
      m_bHovering = 1;
      m_bHoverAnimStart = 1;
      if (!m_bToolTipShown && g_pGameClient != nullptr) {
        m_pToolTip->Show(k, m_anCellItem[k], g_pGameClient->Shop().Records(), g_pGameClient->Shop().Owned());
        m_bToolTipShown = 1;
      }
      m_bHoverAnimOn = 1;
      continue;
    }
    if (m_bHovering && m_nHoverCell == k) {
      m_bHoverAnimStart = 0;
      m_bToolTipShown = 0;
      m_bHovering = 0;
      if (m_apCellButton[k]->IsVisible()) {
        // Show does nothing while the tooltip is visible, so the flag has to be cleared here
        // before another cell can fill it.
        m_pToolTip->visible = 0;
        m_apCellView[k]->SetYaw(0);
      }
      if (m_nHoverItem < MECHRO_CODE_BASE && m_bHoverAnimOn) {
        m_bHoverAnimStart = 0;
        m_bHoverAnimOn = 0;
        m_fHoverTime = 0;
        const int idle = AvatarIdleAfterHover(ItemModelNumber(ItemCodeOfIndex(m_nHoverItem)));
        if (idle >= 0) m_apCellView[k]->SetAnimation(idle, 0, 1);
      }
    }
  }
}

void ShopScene::AnimateHover(float dt) {
  zyvUICModelView* view = m_apCellView[std::min(std::max(m_nHoverCell, 0), kShopCells - 1)];
  if (!m_bHovering) {
    // A nonzero time means the dip was under way. The model goes back to rest once, and the zero
    // set below keeps later frames from moving it again.
    if (ShopModelDips(m_nHoverItem) && m_fHoverTime != 0) view->MoveAxis(kDipRest, 0);
    m_fHoverTime = 0;
    return;
  }
  if (m_nHoverItem >= MECHRO_CODE_BASE) {
    m_fHoverTime += dt;
    if (ShopModelDips(m_nHoverItem)) {
      const float t = m_fHoverTime;
      // The model goes from 170 to 160 while the time runs from 0 to 1 and back while it runs to
      // 2, cut to whole positions: 0.5 gives 165, 1 gives 160 and 1.5 gives 165.
      view->MoveAxis(t < 1 ? static_cast<int>(170 - 10 * t) : static_cast<int>(160 + 10 * (t - 1)), 0);
      if (m_fHoverTime > 2) m_fHoverTime = 0;
    } else {
      m_fHoverTime += dt;
      view->SetYaw(m_fHoverTime);
    }
  } else if (m_bHoverAnimStart) {
    // HoverCells raises the start flag when a cell is entered. It is used up here, so the motion
    // starts once and later frames go to FollowHoverMotion.
    m_fHoverTime = 0;
    m_bHoverAnimStart = 0;
    int loop = 0;
    const int motion = AvatarHoverMotion(ItemModelNumber(ItemCodeOfIndex(m_nHoverItem)), &loop);
    if (motion >= 0) view->SetAnimation(motion, 0, loop);
  } else {
    FollowHoverMotion(view);
  }
}

// A hover motion that goes on in a loop of its own once it has played.
void ShopScene::FollowHoverMotion(zyvUICModelView* view) {
  if (m_nHoverItem >= MECHRO_CODE_BASE || !m_bHoverAnimOn) return;
  const int then = AvatarHoverFollowUp(ItemModelNumber(ItemCodeOfIndex(m_nHoverItem)));
  zyvActor* body = view->GetModel(0);
  if (then < 0 || body == nullptr || body->m_pMesh == nullptr || !body->m_pMesh->IsAnimationOutside()) return;
  view->SetAnimation(then, 0, 1);
}

// The cell must lie in 0 to kShopCells - 1, since it indexes m_anCellItem. Frames stand 195 apart:
// cell 2 gives 33 + 390 = 423.
void ShopScene::SelectCell(int cell) {
  m_pSelectFrame->SetPosition(static_cast<float>(33 + 195 * cell), 147);
  m_pSelectFrame->m_bVisible = 1;
  m_nSelectedItem = m_anCellItem[cell];
  DressPreview(m_nSelectedItem);
}
