// The match's rules for the world items and the event objects: an item the server
// places, one a player took (the local player's goes to his item bar), one a player used
// or whose effect ended, and an event object's trigger.
#include "match/matchrules.h"
#include "net/sessionrecords.h"

// Kind 0 or id 0 names no item.
void MatchRules::OnItemCreate(const WorldItemRecord& item) {
  if (item.kind == 0 || item.id == 0) return;
  if (MatchItems* items = m_World.Items()) items->CreateItem(item.x, item.y, item.z, item.kind, item.id);
}

void MatchRules::OnItemTaken(const WorldItemRecord& item) {
  MatchItems* items = m_World.Items();
  if (items == nullptr) return;
  MatchItemBar* bar = m_World.ItemBar();
  if (item.takerId == OwnPlayerId() && bar != nullptr) {
    bar->AddItem(item.kind, item.x, item.y, item.z, item.id);
  }
  items->RemoveItem(item.id);
}

// The local player's item takes effect only with his item bar, whose first item it uses.
void MatchRules::OnItemUsed(const PlayerValueRecord& used) {
  if (used.playerId == OwnPlayerId()) {
    MatchCharacter* local = m_World.LocalCharacter();
    MatchItemBar* bar = m_World.ItemBar();
    if (local == nullptr || bar == nullptr) return;
    local->ApplyItem(used.value);
    PoseRecord pose = {};
    local->GetPose(&pose);
    bar->UseFirst(pose.x, pose.y, pose.z);
    return;
  }
  if (MatchCharacter* character = Find(used.playerId, kRemoteOnly)) character->ApplyItem(used.value);
}

void MatchRules::OnItemEnd(const PlayerValueRecord& ended) {
  if (MatchCharacter* character = Find(ended.playerId, kOwnOrRemote)) character->EndItem(ended.value);
}

void MatchRules::OnEventObject(const EventObjectRecord& trigger) {
  MatchEventGroup* group = m_World.EventGroup();
  if (group != nullptr) group->Trigger(trigger.playerId, trigger.index, trigger.crackCount);
}
