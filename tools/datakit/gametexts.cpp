#include "gametexts.h"

#include <string>
#include <utility>
#include <vector>

namespace {

struct Entry {
  std::string key;
  std::string value;  // "|" is a line break
};

struct Section {
  std::string name;
  std::vector<Entry> entries;
};

struct ItemRange {
  int first_code;
  int count;
  const char* kind;
};

// Every item code with a model (and a few use items and one box): its name, grade and
// two description lines, under the code, code + 10000, + 30000 and + 40000.
std::vector<Entry> ItemNames() {
  const ItemRange ranges[] = {{11001, 15, "Avatar"},   {12001, 49, "Robot"},    {13001, 41, "Punch"},
                              {14001, 35, "Helmet"},   {15001, 5, "Goggles"},   {16001, 53, "Bag"},
                              {17001, 4, "Chat font"}, {18001, 10, "Use item"}, {19001, 1, "Box"}};
  std::vector<Entry> entries;
  for (const ItemRange& range : ranges) {
    for (int i = 0; i < range.count; ++i) {
      int code = range.first_code + i;
      std::string name = std::string(range.kind) + " " + std::to_string(i + 1);
      entries.push_back({std::to_string(code), name});
      entries.push_back({std::to_string(code + 10000), std::to_string(code % 15)});
      entries.push_back({std::to_string(code + 30000), "The " + name + " of the shop."});
      entries.push_back({std::to_string(code + 40000), "Item code " + std::to_string(code) + "."});
    }
  }
  return entries;
}

// Price and period values are printf formats the screens fill; the rest are plain texts.
std::vector<Section> Sections() {
  return {
      {"Commons",
       {{"NewStartCmt", "Welcome to Brallox!|Press Play to join a match."},
        {"MultiCmt", "Join a room or make your own."},
        {"RoomType1Cmt", "Normal game, every player for themselves."},
        {"RoomType2Cmt", "Normal game in teams."},
        {"RoomType3Cmt", "Push game: move the cubes to score."},
        {"ShopCmt", "Buy avatars, arms and items."},
        {"InventoryCmt", "Equip what you own."},
        {"TutorialCmt", "Learn the moves step by step."},
        {"FactoryCmt", "Upgrade your robot with beans."},
        {"SlangFilter", "(filtered)"}}},
      {"ToolTip",
       {{"PricePerDay", "%s%d coins for %d days|"},
        {"PricePerInfinity", "%s%d coins, no time limit|"},
        {"Period", "%d days %d hours left"},
        {"PeriodEnd", "Expired"},
        {"Infinity", "No time limit"}}},
      {"AvatarSelect", {{"BeName", "That name cannot be used."}}},
      {"Lobby",
       {{"1", "Come and play"},
        {"2", "Cube smashers"},
        {"3", "Fast rounds"},
        {"4", "Everyone welcome"},
        {"5", "Quick match"},
        {"Person", " players"},
        {"1Min", "1 minute"},
        {"3Min", "3 minutes"},
        {"5Min", "5 minutes"},
        {"DeleteItem", "Items that expired were removed."},
        {"ERInvalidRoom", "You cannot enter this room."},
        {"ERRoomInfo", "The room list is out of date."},
        {"ERRoomNum", "There is no room with that number."},
        {"EmptyName", "Type a room name."},
        {"EmptyPass", "Type a password."},
        {"PWError", "Wrong password."},
        {"PushMode", "Push game"},
        {"GMMessage", "[Notice]"},
        {"Playing", "Playing"},
        {"RIRoomFull", "That room is full."},
        {"RIRoomOut", "You left the room."},
        {"RecvPresent", "You received a present!"},
        {"SlangFilter", "(filtered)"},
        {"Type1", "Normal"},
        {"Type2", "Normal teams"},
        {"Type3", "Push"},
        {"Type4", "Push teams"},
        {"MapName1", "Temple"},
        {"MapName2", "Temple Steps"},
        {"MapName3", "Temple Gate"},
        {"MapName4", "Treasure Island"},
        {"MapName5", "Treasure Cave"},
        {"MapName6", "Treasure Bay"},
        {"MapName7", "Ghost House"},
        {"MapName8", "Ghost Hall"},
        {"MapName9", "Ghost Tower"},
        {"MapName10", "Ice Field"},
        {"MapName11", "Ice Lake"},
        {"MapName12", "Ice Peak"},
        {"MapName13", "Toy Box"},
        {"MapName14", "Toy Town"},
        {"MapName15", "Toy Castle"},
        {"MapName16", "Bean Push"},
        {"MapName17", "Treasure Push"},
        {"MapName18", "Ghost Push"},
        {"Waitting", "Waiting"},
        {"Full", "Full"}}},
      {"Room",
       {{"SendInvite", "Invitation sent."},
        {"GameType1", "Normal game"},
        {"ChangeGame1", "The game type changed."},
        {"ChangeGame2", "The map changed."}}},
      {"Messenger",
       {{"Offline", "That friend is offline."},
        {"CantInvite1", "You cannot invite now."},
        {"CantInvite2", "That friend cannot be invited now."},
        {"CantMove", "You cannot follow now."},
        {"CantPlay", "That friend is in a game."},
        {"FindUser", "Type a name to search for."},
        {"CantSelf", "You cannot add yourself."},
        {"AleadyResist", "Already on your list."},
        {"CantFindUser", "No player with that name."},
        {"CantRoomIn", "You cannot enter that room."},
        {"RoomIn", "Entering the room."},
        {"DeleteList", "Friend removed."},
        {"ERNowConnect", "Already connected."},
        {"ERPassword", "Wrong password."},
        {"ERPlaying", "That player is in a game."},
        {"ERUserName", "Unknown player."},
        {"CantBuyItem", "That item cannot be bought."},
        {"NotEnoughCash", "Not enough coins."},
        {"NowCantBuy", "Not on sale now."},
        {"RecvInfinityItem", "You own that item for good."},
        {"Playing", "Playing"},
        {"Watting", "Waiting"},
        {"SendInvite", "Invitation sent."},
        {"MsgInvite", " invites you to play."},
        {"MsgPop", " (new note)"},
        {"score", "%d games, %d wins"},
        {"record", "Best: %d"}}},
      {"itemname", ItemNames()},
      {"Shop",
       {{"PricePerDay", "%d coins / %d days"},
        {"PricePerInfinity", "%d coins"},
        {"RealPricePerDay", "%d cash / %d days"},
        {"RealPricePerInfinity", "%d cash"},
        {"ERBuyItem1", "That item cannot be bought."},
        {"ERSendPresent1", "You cannot give a present to yourself."},
        {"ERSendPresent2", "That item cannot be given."},
        {"SendNick", "Type who gets the present."},
        {"UndecidePrice", "Price not set"}}},
      {"Inventory",
       {{"DeleteSel", "Select an item first."},
        {"CantDelete1", "Presents cannot be deleted."},
        {"CantDelete2", "Starter avatars cannot be deleted."},
        {"CantDelete3", "Starter robots cannot be deleted."},
        {"CantDelete5", "Only expired items can be deleted."},
        {"DeleteCheck", "Delete this item?"},
        {"StopUpgrade", "That robot is being upgraded."},
        {"LevelupPresent", "Level-up present"},
        {"Present", "Present"},
        {"IventPresent", "Event present"},
        {"PresentSender", " sent you this."},
        {"Day", " days"},
        {"Infinity", "No time limit"},
        {"EventCash", "Event coins"},
        {"EventExp", "Event experience"},
        {"EventZyv", "Event zyv"},
        {"EventBean", "Event beans"},
        {"EventAlpha", "Event bonus"},
        {"ScaleTimeup", "Longer scale time"},
        {"ScaleTimedown", "Shorter scale time"},
        {"GMPresent", "From the game masters"}}},
      {"Factory",
       {{"InvalidItem", "That item cannot be upgraded."},
        {"ItemUpgrade", "Upgrading."},
        {"UpgradeStart", "Upgrade started."},
        {"AddBean", "Beans added."},
        {"CheckBean", "Add beans first."},
        {"CheckBean2", "Not enough beans yet."},
        {"SelectEggro", "Choose a robot first."},
        {"UpgradeEnd", "Upgrade finished!"},
        {"EmptyBean", "You have no beans."},
        {"CheckUpgrade", "Choose what to upgrade."},
        {"PauseUpgrade", "Upgrade paused."},
        {"BeanNumber", "Type how many beans."},
        {"NeedlessBean", "No more beans are needed."},
        {"NeedBean", "More beans are needed."},
        {"CantUpgrade", "That cannot be upgraded now."},
        {"CantCUpgrade", "That level is the highest."},
        {"CantSUpgrade", "Another upgrade is running."},
        {"CantPauseUpgrade", "This upgrade cannot be paused."},
        {"CheckEnterItem", "Put a robot in first."},
        {"EnterBean", "Put beans in."},
        {"LimitUpgrade", "No upgrades left today."},
        {"NowUpgrade", "Upgrade running."},
        {"equipeItem", "Take the robot off first."},
        {"Speedup", "Speed up by one level."},
        {"Boostup", "Booster up by one level."},
        {"HPup", "HP up by one level."},
        {"Criticalup", "Critical up by one level."},
        {"Scaleup", "Scale time up by one level; beans work at 100%%."},
        {"Iceup", "Ice time up by one level."},
        {"Fireup", "Fire resist up by one level."},
        {"Tooltip1", "Choose a robot."},
        {"Tooltip2", "Start the upgrade."},
        {"Tooltip3", "Pause the upgrade."},
        {"Tooltip4", "Add beans."},
        {"Tooltip5", "Beans in the machine."}}},
      {"Result",
       {{"Comment1", "Pick a number."},
        {"Comment2", "Well played!"},
        {"Comment3", "Try again next round."},
        {"Comment4", "Bingo!"},
        {"Comment5", "A line is done."},
        {"Comment6", "Lucky number!"},
        {"Comment7", "You won %d experience!"},
        {"Comment8", "You won %d beans!"},
        {"Comment9", "So close."},
        {"Comment10", "The board is full."},
        {"Comment11", "See you next game."}}},
  };
}

}  // namespace

std::string GameTextFile() {
  std::string file;
  for (const Section& section : Sections()) {
    file += "[" + section.name + "]\r\n";
    for (const Entry& entry : section.entries) file += entry.key + "=" + entry.value + "\r\n";
    file += "\r\n";
  }
  return file;
}

std::string GameText(const std::string& section, const std::string& key) {
  for (const Section& s : Sections()) {
    if (s.name != section) continue;
    for (const Entry& entry : s.entries)
      if (entry.key == key) return entry.value;
  }
  return {};
}
