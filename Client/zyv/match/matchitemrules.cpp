// The match's rules for the world items and the event objects: an item the server
// places, one a player took (the local player's goes to his item bar), one a player used
// or whose effect ended, and an event object's trigger.
#include "match/matchrules.h"
#include "net/gameclient.h"
#include "net/matchlink.h"
#include "net/msgmatch.h"

// Kind 0 or id 0 names no item.
void MatchRules::OnItemCreate(const WorldItemRecord& item) {
  MatchLink* world = m_Client.Match().GetMatchLink();
  if (item.kind == 0 || item.id == 0 || world == nullptr) return;
  if (MatchItems* items = world->Items()) items->CreateItem(item.x, item.y, item.z, item.kind, item.id);
}

void MatchRules::OnItemTaken(const WorldItemRecord& item) {
  MatchLink* world = m_Client.Match().GetMatchLink();
  MatchItems* items = world == nullptr ? nullptr : world->Items();
  if (items == nullptr) return;
  MatchItemBar* bar = world->ItemBar();
  if (item.takerId == m_Client.Session().ownRecord.user.playerId && bar != nullptr) {
    bar->AddItem(item.kind, item.x, item.y, item.z, item.id);
  }
  items->RemoveItem(item.id);
}

// The local player's item takes effect only with his item bar, whose first item it uses.
void MatchRules::OnItemUsed(const PlayerValueRecord& used) {
  MatchLink* world = m_Client.Match().GetMatchLink();
  if (world == nullptr) return;
  if (used.playerId == m_Client.Session().ownRecord.user.playerId) {
    MatchCharacter* local = world->LocalCharacter();
    MatchItemBar* bar = world->ItemBar();
    if (local == nullptr || bar == nullptr) return;
    local->ApplyItem(used.value);
    CharacterPose pose = {};
    local->GetPose(&pose);
    bar->UseFirst(pose.x, pose.y, pose.z);
    return;
  }
  if (MatchCharacter* character = Find(used.playerId, MatchMessages::kRemoteOnly)) character->ApplyItem(used.value);
}

void MatchRules::OnItemEnd(const PlayerValueRecord& ended) {
  if (MatchCharacter* character = Find(ended.playerId, MatchMessages::kOwnOrRemote)) character->EndItem(ended.value);
}

void MatchRules::OnEventObject(const EventObjectRecord& trigger) {
  MatchLink* world = m_Client.Match().GetMatchLink();
  MatchEventGroup* group = world == nullptr ? nullptr : world->EventGroup();
  if (group != nullptr) group->Trigger(trigger.playerId, trigger.index, trigger.crackCount);
}
