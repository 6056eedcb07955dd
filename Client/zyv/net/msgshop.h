// The shop's messages: the price list pages, buying and confirming a purchase, sending a
// present, coupons and the money values. The protocol client owns the one object and
// hands it the messages it registers; the shop screens read its records.
#pragma once

#include <windows.h>

#include <vector>

#include "net/messagedispatch.h"
#include "net/messagefamily.h"
#include "net/shoprecords.h"

class GameClient;

class ShopMessages : public MessageFamily<ShopRecords> {
 public:
  using MessageFamily::MessageFamily;

  static void RegisterHandlers(MessageDispatch<GameClient>& handlers);

  void SendMsg8127(BYTE page, BYTE category);  // nothing above page 100
  void SendMsg8129(BYTE option, INT priceId);
  void SendMsg8131(INT id, BYTE mode, INT firstValue, const char* text);
  void SendMsg8178(const char* recipient, INT priceId, BYTE option);
  void SendMsg9419(const char* coupon);

  // A fresh copy for a screen; the family's own list stays as it is.
  std::vector<ShopPriceEntry> CopyShopPriceList() const { return m_Records.shopPriceList; }
  // The inventory's records, which the shop's item tooltips read beside the shop's.
  const InventoryRecords& Owned() const;

 private:
  void OnShopList(const BYTE* packet, UINT length);
  void OnPurchaseInfo(const BYTE* packet, UINT length);
  void OnMoney(const BYTE* packet, UINT length);
};
