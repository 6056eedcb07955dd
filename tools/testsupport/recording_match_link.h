// A match world for the match's rules (match/matchlink.h) that writes
// down every call it gets, one line each ("P5151.SetHp(30)", "Hud.ShowHitWord(3)"), so a
// test compares the lines with the calls a message should make; or, counting only, a
// world that allocates nothing for the fuzz target and the benchmark. Its characters are
// a local one and a list of remote ones with empty entries, and keep the last position
// they were given; each of the other match objects can be taken away.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "match/matchlink.h"

class RecordingLink : public MatchLink,
                      public MatchCubeField,
                      public MatchItems,
                      public MatchItemBar,
                      public MatchEventGroup,
                      public MatchSpecialAttacks,
                      public MatchHudBoard {
 public:
  class Character final : public MatchCharacter {
   public:
    Character(RecordingLink* link, INT playerId, INT team, std::string label)
        : MatchCharacter(playerId), link_(link), team_(team), label_(std::move(label)) {}
    // Only the match's scene objects ask it; the rules do not.
    INT GetSizeState() const override { return PLAYER_SIZE_NORMAL; }
    INT IsLeft() const override { return left_; }
    void SetLeft(INT left) override {
      left_ = left;
      Note("SetLeft(%d)", left);
    }
    INT GetTeam() const override { return team_; }
    void GetPose(PoseRecord* pose) const override { *pose = pose_; }
    void ApplyRemoteMove(BYTE a, BYTE b, BYTE c, BYTE d, float x, float y, float z) override {
      Keep(x, y, z);
      Note("ApplyRemoteMove(%d,%d,%d,%d,%g,%g,%g)", a, b, c, d, x, y, z);
    }
    void SetPosition(float x, float y, float z) override {
      Keep(x, y, z);
      Note("SetPosition(%g,%g,%g)", x, y, z);
    }
    void SetRotation(float x, float h, float z) override { Note("SetRotation(%g,%g,%g)", x, h, z); }
    void Fire(float x, float y, float z) override { Note("Fire(%g,%g,%g)", x, y, z); }
    void SetAimPitch(float pitch) override { Note("SetAimPitch(%g)", pitch); }
    void FireRocketArm(const float v[6], INT value) override {
      Note("FireRocketArm(%g,%g,%g,%g,%g,%g,%d)", v[0], v[1], v[2], v[3], v[4], v[5], value);
    }
    void ApplyRocketArmHit(INT value, BYTE arm, WORD second, float x, float y, float z) override {
      Note("ApplyRocketArmHit(%d,%d,%d,%g,%g,%g)", value, arm, second, x, y, z);
    }
    void ApplyItem(INT kind) override { Note("ApplyItem(%d)", kind); }
    void EndItem(INT kind) override { Note("EndItem(%d)", kind); }
    void ChangeArm(INT weapon, INT slot) override { Note("ChangeArm(%d,%d)", weapon, slot); }
    void SelectArmFromSlot() override { Note("SelectArmFromSlot()"); }
    void SetRadarAlert(INT flag) override { Note("SetRadarAlert(%d)", flag); }
    void SetScale(INT kind, INT flag) override { Note("SetScale(%d,%d)", kind, flag); }
    void SetHp(INT hp) override { Note("SetHp(%d)", hp); }
    void PlayCriticalSound() override { Note("PlayCriticalSound()"); }
    void PlayHitVoice() override { Note("PlayHitVoice()"); }
    void PlayHitVoiceAlt() override { Note("PlayHitVoiceAlt()"); }
    void SetCubeDisguise(INT flag) override { Note("SetCubeDisguise(%d)", flag); }
    void SetFreeze(INT flag) override { Note("SetFreeze(%d)", flag); }
    void SetShield(INT flag, INT silent) override { Note("SetShield(%d,%d)", flag, silent); }
    void SetTransform(INT flag, INT kind) override { Note("SetTransform(%d,%d)", flag, kind); }
    void SetChicken(INT flag) override { Note("SetChicken(%d)", flag); }
    void SetBurning(INT flag) override { Note("SetBurning(%d)", flag); }
    void SetZoomView(INT flag) override { Note("SetZoomView(%d)", flag); }
    void AddAmmo(INT rounds) override { Note("AddAmmo(%d)", rounds); }
    void SetSpecialAttackState(INT state) override {
      special_ = state;
      Note("SetSpecialAttackState(%d)", state);
    }
    INT IsInSpecialAttack() const override { return special_ == 2 ? 1 : 0; }
    void SetSpecialGauge(INT value) override { Note("SetSpecialGauge(%d)", value); }
    void RequestState(INT state, INT cause) override { Note("RequestState(%d,%d)", state, cause); }
    void Contact(MatchCharacter* other, const float v[3]) override {
      Note("Contact(P%d,%g,%g,%g)", other == nullptr ? 0 : other->GetPlayerId(), v[0], v[1], v[2]);
    }
    void Flatten() override { Note("Flatten()"); }
    void ClearContactFlag() override { Note("ClearContactFlag()"); }
    void ClearAttachedFlag() override { Note("ClearAttachedFlag()"); }
    void SetAbilityFactor(float factor) override { Note("SetAbilityFactor(%g)", factor); }
    void SetHpBase(float hp) override { Note("SetHpBase(%g)", hp); }
    INT GetOwnCounter() const override { return own_; }
    void SetOwnCounter(INT value) override {
      own_ = value;
      Note("SetOwnCounter(%d)", value);
    }
    INT GetOtherCounter() const override { return other_; }
    void SetOtherCounter(INT value) override {
      other_ = value;
      Note("SetOtherCounter(%d)", value);
    }

    PoseRecord pose_ = {0, 0, 1, 2, 3, 0.5f, 0.25f, 0.125f};
    float last_[3] = {};  // the last position given
    INT left_ = 0;
    INT special_ = 0;
    INT own_ = 0;
    INT other_ = 0;

   private:
    void Keep(float x, float y, float z) {
      last_[0] = x;
      last_[1] = y;
      last_[2] = z;
    }
    template <typename... Args>
    void Note(const char* format, Args... args) {
      if (link_->countOnly) {
        ++link_->callCount;
        return;
      }
      NoteLine(format, args...);
    }
    // Apart, so that counting stays a test and an increment inside each call.
    template <typename... Args>
    __attribute__((noinline)) void NoteLine(const char* format, Args... args) {
      link_->Note((label_ + "." + format).c_str(), args...);
    }
    RecordingLink* link_;
    INT team_;
    std::string label_;
  };

  class Cube final : public MatchCube {
   public:
    explicit Cube(RecordingLink* link) : link_(link) {}
    void Name(INT key, INT id) {
      key_ = key;
      id_ = id;
    }
    void Push(MatchCharacter* by, const float h[3], const float d[3]) override {
      link_->Note("Cube%d/%d.Push(P%d,%g,%g,%g,%g,%g,%g)", key_, id_, by->GetPlayerId(), h[0], h[1], h[2], d[0], d[1],
                  d[2]);
    }
    void SetNetPosition(float x, float y, float z, BYTE value, INT own) override {
      link_->Note("Cube%d/%d.SetNetPosition(%g,%g,%g,%d,%d)", key_, id_, x, y, z, value, own);
    }

   private:
    RecordingLink* link_;
    INT key_ = 0;
    INT id_ = 0;
  };

  // Sets the local character, or adds a remote entry (playerId 0: an empty entry). Its
  // lines start with its label, "P<id>" unless given.
  Character* SetLocal(INT playerId, INT team) {
    local_ = std::make_unique<Character>(this, playerId, team, "P" + std::to_string(playerId));
    return local_.get();
  }
  Character* AddRemote(INT playerId, INT team, std::string label = "") {
    if (label.empty()) label = "P" + std::to_string(playerId);
    remotes_.push_back(playerId == 0 ? nullptr : std::make_unique<Character>(this, playerId, team, label));
    list_.push_back(remotes_.back().get());
    return remotes_.back().get();
  }

  // ---- MatchLink ----
  MatchCharacter* LocalCharacter() override { return local_.get(); }
  MatchCharacter* const* RemoteCharacters(INT* count) override {
    *count = static_cast<INT>(list_.size());
    return list_.data();
  }
  // Remote entry `index`.
  Character* Remote(size_t index) { return remotes_[index].get(); }
  MatchCubeField* CubeField() override { return hasCubes ? this : nullptr; }
  MatchItems* Items() override { return hasItems ? this : nullptr; }
  MatchItemBar* ItemBar() override { return hasItemBar ? this : nullptr; }
  MatchEventGroup* EventGroup() override { return hasEvents ? this : nullptr; }
  MatchSpecialAttacks* SpecialAttacks() override { return hasSpecialAttacks ? this : nullptr; }
  MatchHudBoard* Hud() override { return hasHud ? this : nullptr; }

  // ---- the cube field: every cube of key 7 exists ----
  MatchCube* FindCube(INT key, INT id) override {
    if (key != 7) return nullptr;
    cube_.Name(key, id);
    return &cube_;
  }
  void StartBombChain(MatchCharacter* credited) override { Note("Cubes.StartBombChain(P%d)", credited->GetPlayerId()); }
  void CountPushCubes(INT* teamOne, INT* teamTwo) const override {
    *teamOne = 3;
    *teamTwo = 9;
  }
  // ---- items and item bar ----
  void CreateItem(float x, float y, float z, INT kind, INT id) override {
    Note("Items.CreateItem(%g,%g,%g,%d,%d)", x, y, z, kind, id);
  }
  void RemoveItem(INT id) override { Note("Items.RemoveItem(%d)", id); }
  void AddItem(INT kind, float x, float y, float z, INT id) override {
    Note("Bar.AddItem(%d,%g,%g,%g,%d)", kind, x, y, z, id);
  }
  void UseFirst(float x, float y, float z) override { Note("Bar.UseFirst(%g,%g,%g)", x, y, z); }
  void PlayPickupSound(float x, float y, float z) override { Note("Bar.PlayPickupSound(%g,%g,%g)", x, y, z); }
  // ---- event objects and special attacks ----
  void Trigger(INT playerId, INT index, INT cracks) override {
    Note("Events.Trigger(%d,%d,%d)", playerId, index, cracks);
  }
  void ShowCutIn(float x, float y, float z, INT stage) override { Note("SA.ShowCutIn(%g,%g,%g,%d)", x, y, z, stage); }
  void AddPlayer(MatchCharacter* character, INT value) override {
    Note("SA.AddPlayer(P%d,%d)", character->GetPlayerId(), value);
  }
  void SetState(INT playerId, INT state) override { Note("SA.SetState(%d,%d)", playerId, state); }
  // ---- HUD ----
  void ShowPiece(INT show) override { Note("Hud.ShowPiece(%d)", show); }
  void PickRandomTip() override { Note("Hud.PickRandomTip()"); }
  void ShowModeWidgets(INT show, float progress) override { Note("Hud.ShowModeWidgets(%d,%g)", show, progress); }
  void SetSlotRect(INT index, INT cell) override { Note("Hud.SetSlotRect(%d,%d)", index, cell); }
  void SetArmSlot(INT load, INT unlimited, INT slot, float value, INT rounds) override {
    Note("Hud.SetArmSlot(%d,%d,%d,%g,%d)", load, unlimited, slot, value, rounds);
  }
  void SetArmTimer(INT rounds, INT unlimited, float interval) override {
    Note("Hud.SetArmTimer(%d,%d,%g)", rounds, unlimited, interval);
  }
  void SetSlotsVisible(INT show) override { Note("Hud.SetSlotsVisible(%d)", show); }
  void ResetCounter(INT flag) override { Note("Hud.ResetCounter(%d)", flag); }
  void SetHpMax(INT maximum) override { Note("Hud.SetHpMax(%d)", maximum); }
  void SetBoosterMax(INT maximum) override { Note("Hud.SetBoosterMax(%d)", maximum); }
  void ShowHitWord(INT word) override { Note("Hud.ShowHitWord(%d)", word); }
  void ShowStateWord(INT word) override { Note("Hud.ShowStateWord(%d)", word); }
  void SetSpecialGauge(INT value, INT form) override { Note("Hud.SetSpecialGauge(%d,%d)", value, form); }
  void OnScoreGained(INT difference) override { Note("Hud.OnScoreGained(%d)", difference); }
  void SetCounter(INT value) override { Note("Hud.SetCounter(%d)", value); }
  void AddKillLine(const char* first, const char* second, INT icon) override {
    Note("Hud.AddKillLine(%s,%s,%d)", first, second, icon);
  }

  // Every call so far, and a reset.
  std::vector<std::string> calls;
  // Only counts the calls (no line is written, so nothing is allocated).
  bool countOnly = false;
  size_t callCount = 0;
  bool hasCubes = true, hasItems = true, hasItemBar = true, hasEvents = true, hasSpecialAttacks = true, hasHud = true;

  template <typename... Args>
  void Note(const char* format, Args... args) {
    ++callCount;
    if (countOnly) return;
    char line[256];
    if constexpr (sizeof...(Args) == 0) {
      std::snprintf(line, sizeof(line), "%s", format);
    } else {
      std::snprintf(line, sizeof(line), format, args...);
    }
    calls.push_back(line);
  }

 private:
  std::unique_ptr<Character> local_;
  std::vector<std::unique_ptr<Character>> remotes_;
  std::vector<MatchCharacter*> list_;  // the same entries, as the match keeps them
  Cube cube_{this};
};
