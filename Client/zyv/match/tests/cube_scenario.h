// The bench of the cube scenarios: a cube field on the real world query, a local and a
// remote player standing in for the player character, the protocol client on loopback
// servers recording what the cubes send, and frames driven by dt alone.
#pragma once

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "character_stand_in.h"
#include "fx/zyvcubeexplo.h"
#include "match/matchrules.h"
#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "match/zyvcube.h"
#include "match/zyvcubeobjactive.h"
#include "match/zyvcubeobjslide.h"
#include "net/matchwire.h"
#include "net/msgmatch.h"
#include "shell/worldquery.h"
#include "testsupport/game_messages_support.h"
#include "testsupport/stand_ins.h"

// A player: a box of 0.5 units around its position that answers collision tests while
// solid, and records every hit handed to it.
class ScenarioPlayer : public CharacterStandIn<> {
 public:
  struct Hit {
    zyvActor* hitter;
    Vec3 at;
    Vec3 vector;
  };
  ScenarioPlayer(INT id, float x, float y, float z) : CharacterStandIn(id) { SetPosition(x, y, z); }
  zyvActor* CollisionTest(zyvActor*, __KZVECTOR* position, float size, __KZVECTOR*, void*) override {
    if (!solid_) return nullptr;
    const float reach = 0.5f + size;
    const bool inside = std::fabs(position->x - m_vPosition.x) < reach &&
                        std::fabs(position->z - m_vPosition.z) < reach && std::fabs(position->y - m_vPosition.y) < 2.0f;
    return inside ? this : nullptr;
  }
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) override {
    hits.push_back({hitter, Vec3(position->x, position->y, position->z), Vec3(vector->x, vector->y, vector->z)});
  }

  bool solid_ = true;
  std::vector<Hit> hits;
};

// A rocket arm of `owner`, flying unless told otherwise.
class ScenarioArm : public StandIn<classzyvRocketArm>, public CubeRocketArm {
 public:
  explicit ScenarioArm(zyvActor* owner) : owner_(owner) {}
  INT IsBasicShot() const override { return basic_; }
  INT IsFlying() const override { return flying_; }
  zyvActor* ArmOwner() const override { return owner_; }

  INT basic_ = 1;
  INT flying_ = 1;

 private:
  zyvActor* owner_;
};

class CubeScenario : public GameMessages {
 protected:
  static constexpr INT kRemoteId = 77;

  void SetUp() override {
    GameMessages::SetUp();
    client_->Match().Records().matchRunning = 1;
    field_.m_pSender = &client_->Match();
    world_.Init(nullptr, nullptr, &field_, nullptr, &local_, nullptr, nullptr);
    world_.SetPlayer(0, &remote_);
    world_.m_nPlayerCount = 1;
  }
  void TearDown() override {
    client_->Match().SetMatchSink(nullptr);
    match_.m_pCubeField = nullptr;
    field_.Release();
    world_.Close();
    GameMessages::TearDown();
  }
  // Cube `id` of `kind` standing in (column, row, layer).
  zyvCubeObj* Cube(INT kind, INT id, INT column, INT row, UINT layer = 1) {
    const Vec3 at = CubeCellCentre(layer, column + kCubeGridSize * row);
    zyvCubeObj* cube = field_.Spawn(kind, id, at, nullptr);
    field_.SetWorldQuery(&world_);
    return cube;
  }
  // The match's rules, the client's sink, reach this field through the world's link.
  void LinkField() {
    match_.m_pCubeField = &field_;
    rules_ = std::make_unique<MatchRules>(link_, client_->Session(), client_->Match());
    client_->Match().SetMatchSink(rules_.get());
  }
  static float ColumnX(INT column) { return static_cast<float>(column * 2 - kCubeGridSize + 1); }
  void Run(float seconds, float dt = 0.02f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) field_.Update(dt);
  }
  // A touch of the local player from the side opposite `direction`.
  void Touch(zyvCubeObj* cube, zyvActor* by, float dx, float dz) {
    Vec3 hit(cube->m_vPosition.x - dx, cube->m_vPosition.y, cube->m_vPosition.z - dz);
    const Vec3 direction(dx, 0.0f, dz);
    cube->OnHit(by, &hit, &direction);
  }
  // What the cubes sent to the game server during `steps`, expecting `count` packets.
  std::vector<FramedPacket> Sent(const std::function<void()>& steps, size_t count) { return SentBy(steps, count); }
  template <typename T>
  static T Read(const FramedPacket& packet, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= packet.payload.size()) memcpy(&value, packet.payload.data() + offset, sizeof(T));
    return value;
  }
  static float ImpactFloat(const FramedPacket& packet, int index) {
    return Read<float>(packet, offsetof(CubeImpactPayload, hit) + 4 * index);
  }
  static float PositionFloat(const FramedPacket& packet, int index) {
    return Read<float>(packet, offsetof(CubePositionPayload, x) + 4 * index);
  }

  ScenarioPlayer local_{kOwnId, 0.0f, 1.0f, 60.0f};
  ScenarioPlayer remote_{kRemoteId, 0.0f, 1.0f, 62.0f};
  CubeField field_;
  WorldQuery world_;
  MatchWorld match_;
  MatchWorldLink link_{match_};
  std::unique_ptr<MatchRules> rules_;
};
