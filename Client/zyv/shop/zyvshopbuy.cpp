// The shop's buying and presents: the buy window, the purchase question, the server's
// period confirmation, the present panel, the result pictures and the money texts.

#include <cstring>

#include "avatar/itemcodes.h"
#include "frontend/zyvmessenger.h"
#include "net/gameclient.h"
#include "net/msgshop.h"
#include "shell/texttable.h"
#include "shop/shopmodels.h"
#include "shop/zyvshop.h"
#include "shop/zyvtooltip.h"

namespace {

// The recipient field's caret blinks at this period, in seconds.
const int kRecipientCharacters = 12;
// Only the ceiling for reading the edit window back. Typing is already limited to the 12
// characters of kRecipientCharacters in ShowPresentPanel.
const int kTypedCharacters = 42;

void SetNumber(zyvUIComponent* control, const char* format, int value) {
  WideString text;
  text.Format(format, value);
  control->SetWrappedText(text.text, 0);
}

// Reduces a flag to exactly 0 or 1, so callers may pass any nonzero value or a negated one.
void Show(zyvUIComponent* control, int show) { control->m_bVisible = show ? 1 : 0; }

// Where the item model stands in each panel, by item index: figures, mechros, items.
int ModelAxis(int itemIndex, int avatar, int mechro, int item13, int item16) {
  // The tests run in ascending order, so each needs only its upper bound: index 13500 gets item13,
  // while 16000 already gets item16.
  if (itemIndex < MECHRO_CODE_BASE) return avatar;
  if (itemIndex < 13000) return mechro;
  return itemIndex < 16000 ? item13 : item16;
}

}  // namespace

// The flag doubles as the window's mode: 0 buys, 1 makes a present. An item whose first price
// entry is undecided gets a message and no window, and m_nBuyMode keeps its old value. An item
// with no entry at all still opens the window.
void ShopScene::OnBuyOrPresent(int present) {
  m_pToolTip->visible = 0;
  if (g_pGameClient == nullptr) return;
  const std::vector<ShopPriceEntry> list = g_pGameClient->Shop().CopyShopPriceList();
  const int first = FirstEntryOf(list, g_pGameClient->Shop().Records().shopCount, ItemCodeOfIndex(m_nSelectedItem));
  if (first >= 0 && list[first].priceKind == kPriceUndecided) {
    ShowMessage(ShopText(present ? "ERSendPresent2" : "ERBuyItem1").text, 1, messageCommand);
    return;
  }
  ShowBalancePanel(1, present, 0);
  m_nBuyMode = present;
}

void ShopScene::ShowBalancePanel(int show, int mode, int hideModel) {
  // With no item selected or no client nothing changes, not even on a call that hides the window.
  if (m_nSelectedItem == 0 || g_pGameClient == nullptr) return;
  Show(m_pSelectFrame, !show);
  const UserRecord& own = g_pGameClient->Session().ownRecord.user;
  // The order must match the controls from kBalanceNow on: game money from money3, real money from
  // money1, then beans.
  const int now[3] = {ShownBalance(own.money3), ShownBalance(own.money1), own.beans};
  for (int i = 0; i < 3; ++i) {
    SetNumber(Control(kBalanceNow + i), "%d", now[i]);
    // Every after-balance starts equal to the current one. Only the row of the currency being
    // spent is overwritten below, so the other two read as unchanged.
    SetNumber(Control(kBalanceAfter + i), "%d", now[i]);
  }
  const std::vector<ShopPriceEntry> list = g_pGameClient->Shop().CopyShopPriceList();
  const int code = ItemCodeOfIndex(m_nSelectedItem);
  const int first = FirstEntryOf(list, g_pGameClient->Shop().Records().shopCount, code);
  if (first >= 0 && list[first].priceKind == kPriceRealMoney)
    SetNumber(Control(kBalanceAfter + 1), "%d", BalanceAfter(own.money1, m_nSelPrice));
  else
    SetNumber(Control(kBalanceAfter), "%d", BalanceAfter(own.money3, m_nSelPrice));
  // Runs over controls 22 to 27, which relies on the two balance groups being adjacent in the
  // enum.
  for (size_t i = kBalanceNow; i < kBalanceAfter + 3; ++i) Show(Control(i), show);
  Show(Control(kBuyOk), show);
  Show(Control(kBuyCancel), show);
  Control(kBuyItemName)->SetWrappedText(ItemName(m_nSelectedItem).text, 0);
  Control(kItemDescription)
      ->SetWrappedText(texts->GetText(ItemTextSection, ItemTextKey(code, ITEM_TEXT_DESCRIPTION1).c_str()).text, 0);
  Show(Control(kBuyItemName), show);
  Show(Control(kItemDescription), show);

  // The rows go on hiding too, but m_nOption is left alone, because the question and the requests
  // sent later still read it.
  m_pOptionCombo->ClearItems();
  if (show) {
    // One row is added per entry of this item, in list order, so the row number can serve as the
    // option number.
    for (const ShopPriceEntry& entry : list)
      if (entry.itemCode == code) m_pOptionCombo->AddItem(PriceText(entry, entry.priceKind == kPriceRealMoney).text);
    m_nOption = PreselectedOption(list, code);
    m_pOptionCombo->Select(m_nOption, 1);
  }
  m_pOptionCombo->SetShown(show);
  if (show) {
    LoadShopModel(ItemModel(), m_nSelectedItem, SHOP_PLACE_BUY_WINDOW);
    Show(ItemModel(), 1);
  }
  // Separate from show: closing with hideModel 0 leaves the model visible for a following panel to
  // reuse.
  if (hideModel) Show(ItemModel(), 0);
  Show(Control(kBuyWindow), show);
  Show(Control(kPresentTitle), mode == 1 && show);
}

void ShopScene::OnOptionChosen() {
  // Stored before any check, so the choice is kept even when no matching entry lets the balance be
  // updated.
  m_nOption = m_pOptionCombo->m_nSelected;
  if (g_pGameClient == nullptr) return;
  const std::vector<ShopPriceEntry> list = g_pGameClient->Shop().CopyShopPriceList();
  const int first = FirstEntryOf(list, g_pGameClient->Shop().Records().shopCount, ItemCodeOfIndex(m_nSelectedItem));
  const int chosen = OptionEntryIndex(list, first, m_nOption);
  if (chosen < 0) return;
  const UserRecord& own = g_pGameClient->Session().ownRecord.user;
  // The first entry decides the currency, as in ShowBalancePanel, so both write the same row. Only
  // the price comes from the chosen period.
  if (list[first].priceKind == kPriceRealMoney)
    SetNumber(Control(kBalanceAfter + 1), "%d", BalanceAfter(own.money1, list[chosen].price));
  else
    SetNumber(Control(kBalanceAfter), "%d", BalanceAfter(own.money3, list[chosen].price));
}

void ShopScene::ShowBuyPanel(int show, int hideModel) {
  Control(kQuestionName)->SetWrappedText(ItemName(m_nSelectedItem).text, 0);
  Show(Control(kQuestionName), show);
  if (g_pGameClient != nullptr) {
    const std::vector<ShopPriceEntry> list = g_pGameClient->Shop().CopyShopPriceList();
    int first = FirstEntryOf(list, g_pGameClient->Shop().Records().shopCount, ItemCodeOfIndex(m_nSelectedItem));
    if (first < 0) first = 0;
    const int chosen = OptionEntryIndex(list, first, m_nOption);
    if (chosen >= 0)
      Control(kQuestionPrice)
          ->SetWrappedText(PriceText(list[chosen], list[chosen].priceKind == kPriceRealMoney).text, 0);
  }
  for (size_t i = kQuestion; i <= kQuestionCancel; ++i) Show(Control(i), show);
  if (show) {
    // The model is only moved and shown here, not loaded; it is the one ShowBalancePanel loaded. A
    // figure goes to 285, an item of index 16000 or more to 190.
    ItemModel()->MoveAxis(ModelAxis(m_nSelectedItem, 285, 240, 200, 190), 0);
    Show(ItemModel(), 1);
  }
  if (hideModel) Show(ItemModel(), 0);
}

// Closes the question together with the model, then asks for the chosen period by its price id.
// The selection fields stay untouched, so SendConfirmation can build the same id again.
void ShopScene::SendBuyRequest() {
  ShowBuyPanel(0, 1);
  if (g_pGameClient != nullptr)
    g_pGameClient->Shop().SendMsg8129(static_cast<BYTE>(m_nCategory), PriceIdOf(m_nSelBasePrice, m_nOption));
  DressPreview(m_nSelectedItem);
}

void ShopScene::ShowConfirmPanel(int show) {
  Show(Control(kConfirm), show);
  if (g_pGameClient != nullptr) {
    WideString first, second;
    ItemToolTip::FormatPurchasePeriods(g_pGameClient->Shop().Records(), app != nullptr ? app->TooltipTexts() : nullptr,
                                       first, second);
    Control(kConfirmFirst)->SetWrappedText(first.text, 0);
    Control(kConfirmSecond)->SetWrappedText(second.text, 0);
  }
  // The panel picture was switched above, so this covers just the two period texts and the two
  // buttons, 35 to 38.
  for (size_t i = kConfirmFirst; i <= kConfirmCancel; ++i) Show(Control(i), show);
  if (show) ItemModel()->MoveAxis(ModelAxis(m_nSelectedItem, 300, 240, 200, 200), 0);
  // SendBuyRequest hid the model along with the question, so it has to be made visible again here.
  Show(ItemModel(), show);
}

void ShopScene::SendConfirmation() {
  if (g_pGameClient != nullptr) {
    ShopMessages& shop = g_pGameClient->Shop();
    // One byte longer than the record's field and zero-filled, so the copy stays terminated even
    // when the text fills the whole field.
    char text[sizeof(ShopRecords::confirmText) + 1] = {};
    std::memcpy(text, shop.Records().confirmText, sizeof(ShopRecords::confirmText));
    shop.SendMsg8131(PriceIdOf(m_nSelBasePrice, m_nOption), 1, 0, text);
  }
  ShowConfirmPanel(0);
}

void ShopScene::ShowPresentPanel(int show) {
  // Hidden on closing as well as on opening; this panel has no place for the model.
  Show(ItemModel(), 0);
  for (size_t i = kPresentPanel; i <= kSend; ++i) Show(Control(i), show);
  HWND edit = app != nullptr ? app->EditWindow() : nullptr;
  if (show) {
    Control(kRecipient)->SetWrappedText(u"", 0);
    if (edit != nullptr) {
      // The hidden edit window collects the keystrokes, so it is emptied of the previous name,
      // limited in length and given the focus.
      SetWindowTextW(edit, u"");
      SendMessageW(edit, EM_LIMITTEXT, kRecipientCharacters, 0);
      SetFocus(edit);
      SetAlphanumericInput(edit);
    }
    caret.Restart();
  } else {
    SetAlphanumericInput(VYRGetHWND());
    // Hands the keyboard back; otherwise further keys would still land in the hidden edit window.
    SetFocus(VYRGetHWND());
  }
}

WideString ShopScene::TypedRecipient() const {
  return EditWindowText(app != nullptr ? app->EditWindow() : nullptr, kTypedCharacters);
}

void ShopScene::RenderRecipient(float dt) {
  caret.Advance(dt);
  // The text is read afresh on each call and the caret is added only to the displayed copy, so
  // TypedRecipient never returns it as part of the name.
  Control(kRecipient)->SetWrappedText(caret.WithCaret(TypedRecipient()).text, 0);
}

void ShopScene::SendPresent() {
  WideString wide = TypedRecipient();
  const char* ansi = wide.UpdateAnsi(wide.text);
  const std::string name = PresentRecipient(ansi);
  // The panel closes before the name is checked, so a refused name leaves only the message and the
  // player must open the panel again.
  ShowPresentPanel(0);
  if (g_pGameClient == nullptr) return;
  if (name.empty()) {
    ShowMessage(ShopText("SendNick").text, 1, messageCommand);
    return;
  }
  const char* own = g_pGameClient->Session().ownRecord.user.profile.nickname;
  // An exact, case-sensitive comparison bounded by the nickname field: "Bob" and "bob" count as
  // different players here.
  if (strncmp(name.c_str(), own, sizeof(g_pGameClient->Session().ownRecord.user.profile.nickname)) == 0) {
    ShowMessage(ShopText("ERSendPresent1").text, 1, messageCommand);
    return;
  }
  g_pGameClient->Shop().SendMsg8178(name.c_str(), PriceIdOf(m_nSelBasePrice, m_nOption),
                                    static_cast<BYTE>(m_nCategory));
}

// One picture control serves all results; the cell picks which part of its texture is shown.
void ShopScene::ShowResultPicture(int show, const __KZRECT& cell) {
  Show(Control(kResult), show);
  Show(Control(kResultOk), show);
  Control(kResult)->SetTextureRect(cell);
}

void ShopScene::OnResult() {
  ShowBuyPanel(0, 1);
  __KZRECT cell{};
  // A result code without a picture just closes the question.
  if (g_pGameClient != nullptr && ResultPictureCell(g_pGameClient->Session().resultCode, &cell))
    ShowResultPicture(1, cell);
}

void ShopScene::ShowMoney(int withCommonBar) {
  // The refresh after a money message carries a trailing space; the load's texts none.
  const char* format = withCommonBar ? "%d " : "%d";
  if (g_pGameClient == nullptr) return;
  const UserRecord& own = g_pGameClient->Session().ownRecord.user;
  SetNumber(Control(kMoneyGame), format, ShownBalance(own.money3));
  SetNumber(Control(kMoneyReal), format, ShownBalance(own.money1));
  // The load stops after the shop's own two fields. A money message goes on to the shared texts,
  // each of which may be absent.
  if (!withCommonBar) return;
  if (beansText != nullptr) SetNumber(beansText, format, own.beans);
  if (money3Text != nullptr) SetNumber(money3Text, format, ShownBalance(own.money3));
  if (money1Text != nullptr) SetNumber(money1Text, format, ShownBalance(own.money1));
}
