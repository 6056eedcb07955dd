// The shop's bench: the screen made on the screens' bench with the player's name and
// balances set, the price-list packets a server sends, pointer clicks on controls, and
// the shop requests the game server received.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/messengerhost.h"
#include "net/gameclient.h"
#include "net/messagelist.h"
#include "net/msgroom.h"
#include "shop/zyvshop.h"
#include "testsupport/screenbench.h"

struct PriceRow {
  int code;
  int days;
  int price;
  int kind;  // 100 undecided, 102 real money, 103 game money
  int base;
};

// The text a control shows, without the line feed that ends a wrapped line.
inline std::u16string Shown(const zyvUIComponent* control) {
  std::u16string text = control->m_strText.text != nullptr ? std::u16string(control->m_strText.text) : u"";
  while (!text.empty() && text.back() == u'\n') text.pop_back();
  return text;
}

// The price-list message of a page: page and count bytes, then 26 bytes a row.
inline Bytes ShopList(int page, const std::vector<PriceRow>& rows, int count = -1) {
  Bytes payload = {static_cast<uint8_t>(page), static_cast<uint8_t>(count < 0 ? rows.size() : count)};
  for (const PriceRow& r : rows) {
    Bytes row =
        Cat({Le(r.code, 4), Le(0, 1), Le(0, 4), Le(r.base, 4), Le(r.kind, 1), Le(r.price, 4), Le(r.days, 2), Le(0, 6)});
    payload.insert(payload.end(), row.begin(), row.end());
  }
  return payload;
}

class ShopBench : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    UserRecord& own = client_->Session().ownRecord.user;
    strcpy(own.profile.nickname, "Hero");
    own.money3 = 5000;
    own.money1 = 3000000000LL;
    own.beans = 40;
    host_.verdana11 = &verdana11_;
  }
  void TearDown() override {
    if (screen != nullptr) screen->Release();
    ScreenBench::TearDown();
  }
  void Open() {
    screen = static_cast<ShopScene*>(CreateShopScene());
    ASSERT_NE(screen, nullptr);
  }
  void Frame() { ASSERT_TRUE(RunFrame(screen)); }
  void ReceivePage(int page, const std::vector<PriceRow>& rows, int count = -1) {
    Inject(NET_GAME, MSG_SHOP_LIST, ShopList(page, rows, count));
    Frame();
  }
  int Send(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return screen->OnEvent(&event);
  }
  static void Centre(const zyvUIComponent* control, float* x, float* y) {
    *x = control->m_fX + control->m_fWidth / 2;
    *y = control->m_fY + control->m_fHeight / 2;
  }
  void Click(const zyvUIComponent* control) {
    float x, y;
    Centre(control, &x, &y);
    Send(WM_MOUSEMOVE, x, y);
    Send(WM_LBUTTONDOWN, x, y);
    Send(WM_LBUTTONUP, x, y);
  }
  void Click(size_t index) { Click(screen->Control(index)); }
  // Presses and releases cell `k`: the press selects, the release takes its price.
  void ChooseCell(int k) { Click(screen->m_apCellButton[k]); }
  // The shop's requests (list, buy, confirm, present) the game server received since the
  // last call, waiting for a quit request sent as the marker that all of them arrived.
  std::vector<FramedPacket> ShopRequests() {
    client_->Room().SendQuit();
    ++markers_;
    std::vector<FramedPacket> shop;
    WaitUntil([&] {
      int quits = 0;
      for (const FramedPacket& p : servers_[NET_GAME].Packets()) quits += p.id == MSG_QUIT;
      return quits >= markers_;
    });
    for (const FramedPacket& p : servers_[NET_GAME].Packets())
      if (p.id == MSG_SHOP_LIST_REQ || p.id == MSG_SHOP_BUY_REQ || p.id == MSG_ITEM_CONFIRM || p.id == MSG_PRESENT_REQ)
        shop.push_back(p);
    shop.erase(shop.begin(), shop.begin() + static_cast<long>(std::min(seen_, shop.size())));
    seen_ += shop.size();
    return shop;
  }

  ShopScene* screen = nullptr;
  FontResource verdana11_;
  int markers_ = 0;
  size_t seen_ = 0;
};
