// The inventory's reading of the item and present lists the server sends: any entries
// (codes, states, ids, values, senders with no terminator) fill item and present cells
// from inside the lists only, answer presents only with ids the list holds, and give
// sender names within their field.
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/shoprecords.h"
#include "shop/inventoryrules.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

INT Word(const uint8_t* at) {
  INT value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

// The entries as the client keeps them, read from `count` wire entries after `at`.
std::vector<OwnedItem> Items(const uint8_t* data, size_t size, size_t* at, size_t count) {
  std::vector<OwnedItem> items;
  for (; items.size() < count && *at + sizeof(ItemListEntry) <= size; *at += sizeof(ItemListEntry)) {
    ItemListEntry entry;
    std::memcpy(&entry, data + *at, sizeof(entry));
    OwnedItem item{};
    item.itemCode = entry.itemCode;
    std::memcpy(item.itemBytes, entry.itemBytes, sizeof(item.itemBytes));
    std::memcpy(item.stateBytes, entry.stateBytes, sizeof(item.stateBytes));
    items.push_back(item);
  }
  return items;
}

std::vector<ReceivedPresent> Presents(const uint8_t* data, size_t size, size_t* at) {
  std::vector<ReceivedPresent> presents;
  for (; *at + sizeof(PresentEntry) <= size; *at += sizeof(PresentEntry)) {
    PresentEntry entry;
    std::memcpy(&entry, data + *at, sizeof(entry));
    ReceivedPresent present{};
    present.firstValue = entry.firstValue;
    present.keptFlag = entry.keptFlag;
    present.itemCode = entry.itemCode;
    present.thirdValue = entry.thirdValue;
    present.fourthValue = entry.fourthValue;
    std::memcpy(present.sender, entry.sender, sizeof(present.sender));
    present.openedValue = entry.openedValue;
    present.sixthValue = entry.sixthValue;
    std::memcpy(present.words, entry.words, sizeof(present.words));
    presents.push_back(present);
  }
  return presents;
}

bool Listed(const std::vector<ReceivedPresent>& presents, int id) {
  for (const ReceivedPresent& present : presents)
    if (inventory::PresentId(present) == id) return true;
  return false;
}

}  // namespace

// The input: the page, the answer's choices and values (12 bytes), the item count, then
// item entries, then present entries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 13) return 0;
  const int page = static_cast<int8_t>(data[0]);
  const bool accept = (data[1] & 1) != 0, choiceMode = (data[1] & 2) != 0;
  const int choice = data[2] % 3;
  const INT valueA = Word(data + 4), valueB = Word(data + 8);
  size_t at = 13;
  const std::vector<OwnedItem> items = Items(data, size, &at, data[12]);
  const std::vector<ReceivedPresent> presents = Presents(data, size, &at);

  const std::vector<int> indexes = inventory::ItemPageIndexes(items);
  Check(indexes.size() <= items.size());
  for (size_t i = 0; i < indexes.size(); ++i) Check(static_cast<long long>(indexes[i]) + 1 == items[i].itemCode);

  for (int shown : {page, 0, 1}) {
    for (const inventory::PresentCell& cell : inventory::PresentPageCells(presents, shown)) {
      Check(cell.entry < presents.size() && shown >= 0);
      Check(static_cast<long long>(cell.itemIndex) + 1 == presents[cell.entry].itemCode);
    }
    inventory::HasNextPresentPage(presents, shown);
  }
  const inventory::PresentReply reply = inventory::AnswerPresent(presents, accept, choiceMode, choice, valueA, valueB);
  Check(reply.answers.size() <= 2);
  for (const inventory::PresentAnswer& answer : reply.answers)
    Check((answer.action == 1 || answer.action == 2) && Listed(presents, answer.id));
  for (const ReceivedPresent& present : presents) Check(inventory::SenderName(present.sender).size() <= 20);
  return 0;
}
