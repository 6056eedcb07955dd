/*
 * Builds the shop's requests and takes up the server's answers. Each builder fills a WireWriter
 * and passes the packet to the framework's SendGame, which sends nothing while the game connection
 * is down; its result is ignored here, so the caller learns nothing of it. The handlers, bound by
 * RegisterHandlers, copy what arrives into the family's records for the screens to read. Money is
 * the exception: the balances go into the session's own user record, and only the last kind and
 * the beans gained stay here.
 */
#include "net/msgshop.h"

#include "net/gameclient.h"
#include "net/messages.h"
#include "net/msginventory.h"
#include "net/netframework.h"
#include "net/shoprecords.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

constexpr BYTE kLastShopPage = 100;
// The page byte and the count byte come before the rows, so row i starts at 2 + i *
// sizeof(ShopListEntry).
constexpr UINT kShopListHead = 2;
constexpr UINT kCouponWidth = 21;

enum MoneyKind : BYTE { kMoney1 = 1, kMoney2 = 2, kMoney3 = 3, kBeans = 4 };

// Both halves are widened unsigned before they are joined, so a low half with its top bit set does
// not spill into the high one: low 0x80000000 with high 1 gives 0x180000000.
LONGLONG Money64(const WireReader& reader) {
  return static_cast<LONGLONG>(static_cast<ULONGLONG>(reader.Dword(ZYV_AT(MoneyPayload, low))) |
                               (static_cast<ULONGLONG>(reader.Dword(ZYV_AT(MoneyPayload, high))) << 32));
}

template <void (ShopMessages::*Handler)(const BYTE*, UINT)>
constexpr MessageDispatch<GameClient>::Handler kShopHandler =
    &GameClient::HandleInFamily<ShopMessages, &GameClient::Shop, Handler>;

}  // namespace

void ShopMessages::RegisterHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_SHOP_LIST, kShopHandler<&ShopMessages::OnShopList>);
  handlers.Register(MSG_PURCHASE_INFO, kShopHandler<&ShopMessages::OnPurchaseInfo>);
  handlers.Register(MSG_MONEY, kShopHandler<&ShopMessages::OnMoney>);
}

// ---- builders ----

void ShopMessages::SendMsg8127(BYTE page, BYTE category) {
  // Page 100 still goes out; from 101 on the call returns without a message.
  if (page > kLastShopPage) return;
  WireWriter message(MSG_SHOP_LIST_REQ);
  message.Byte(0, page).Byte(1, category);
  m_pFramework->SendGame(message.Packet());
}

void ShopMessages::SendMsg8129(BYTE option, INT priceId) {
  WireWriter message(MSG_SHOP_BUY_REQ);
  message.Byte(0, option).Int(1, priceId);
  m_pFramework->SendGame(message.Packet());
}

void ShopMessages::SendMsg8131(INT id, BYTE mode, INT firstValue, const char* text) {
  WireWriter message(MSG_ITEM_CONFIRM);
  // The fields are placed by their offsets in ItemConfirmPayload, so the order of the parameters
  // and of these calls does not matter.
  message.Int(ZYV_AT(ItemConfirmPayload, firstValue), firstValue).Int(ZYV_AT(ItemConfirmPayload, id), id);
  message.Byte(ZYV_AT(ItemConfirmPayload, mode), mode);
  message.Text(ZYV_AT(ItemConfirmPayload, confirmText), text, sizeof(ItemConfirmPayload::confirmText));
  m_pFramework->SendGame(message.Packet());
}

void ShopMessages::SendMsg8178(const char* recipient, INT priceId, BYTE option) {
  WireWriter message(MSG_PRESENT_REQ);
  message.Text(ZYV_AT(PresentRequestPayload, recipient), recipient, sizeof(PresentRequestPayload::recipient));
  message.Int(ZYV_AT(PresentRequestPayload, priceId), priceId).Byte(ZYV_AT(PresentRequestPayload, option), option);
  m_pFramework->SendGame(message.Packet());
}

void ShopMessages::SendMsg9419(const char* coupon) {
  WireWriter message(MSG_COUPON);
  message.Text(0, coupon, kCouponWidth);
  m_pFramework->SendGame(message.Packet());
}

// ---- handlers ----

void ShopMessages::OnShopList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  ShopRecords& records = m_Records;
  records.shopCount = reader.Byte(1);
  // With a count of 0 the rows and the page of the last filled answer stay; only shopCount
  // changes. Go by the count, not by the size of the list.
  if (records.shopCount == 0) return;
  // As many rows as the count says, so the screens can index the list by it; rows the
  // server did not send read as 0.
  records.shopPriceList.clear();
  for (INT i = 0; i < records.shopCount; ++i) {
    UINT at = kShopListHead + static_cast<UINT>(i) * sizeof(ShopListEntry);
    ShopPriceEntry entry;
    entry.listByte = reader.Byte(at + ZYV_AT(ShopListEntry, listByte));
    entry.listValue = reader.Int(at + ZYV_AT(ShopListEntry, listValue));
    entry.itemCode = reader.Int(at + ZYV_AT(ShopListEntry, itemCode));
    entry.basePriceId = reader.Int(at + ZYV_AT(ShopListEntry, basePriceId));
    entry.priceKind = reader.Byte(at + ZYV_AT(ShopListEntry, priceKind));
    entry.price = reader.Int(at + ZYV_AT(ShopListEntry, price));
    entry.days = reader.Word(at + ZYV_AT(ShopListEntry, days));
    records.shopPriceList.push_back(entry);
  }
  records.shopPage = reader.Byte(0);
}

void ShopMessages::OnPurchaseInfo(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  ShopRecords& records = m_Records;
  // Each text is bounded by the size of the record's own buffer.
  reader.Text(ZYV_AT(PurchaseInfoPayload, periodText1), records.purchaseText1, sizeof(records.purchaseText1));
  reader.Text(ZYV_AT(PurchaseInfoPayload, periodText2), records.purchaseText2, sizeof(records.purchaseText2));
  reader.Text(ZYV_AT(PurchaseInfoPayload, confirmText), records.confirmText, sizeof(records.confirmText));
}

void ShopMessages::OnMoney(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // Stored before the switch, so a kind without a case is recorded too, while the balances stay as
  // they are.
  m_Records.lastMoneyKind = reader.Byte(ZYV_AT(MoneyPayload, kind));
  UserRecord& own = m_pClient->Session().ownRecord.user;
  switch (m_Records.lastMoneyKind) {
    case kMoney1:
      own.money1 = Money64(reader);
      break;
    case kMoney2:
      own.money2 = reader.Int(ZYV_AT(MoneyPayload, low));
      break;
    case kMoney3:
      own.money3 = Money64(reader);
      break;
    case kBeans: {
      // The gain in whole tens, counted in unsigned 32-bit arithmetic as the servers do.
      DWORD beans = reader.Dword(ZYV_AT(MoneyPayload, low));
      // Must come before own.beans is overwritten. The message carries the new total: from 95 to
      // 128 the gain is 33, kept as 30. A drop wraps around: from 100 to 95 gives 4294967291, cut
      // to 4294967290, which is stored as -6.
      DWORD gained = beans - static_cast<DWORD>(own.beans);
      m_Records.beansGained = static_cast<INT>(gained - gained % 10);
      own.beans = static_cast<INT>(beans);
      break;
    }
    default:
      break;
  }
}

const InventoryRecords& ShopMessages::Owned() const { return m_pClient->Inventory().Records(); }
