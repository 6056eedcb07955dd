/*
 * Answers collision and ray questions by passing them on to registered actors: the map, static
 * objects, cube field, players and others. Init and SetPlayer store those pointers without taking
 * ownership, and a missing provider counts as no hit. The combined collision tests stop at the
 * first hit that blocks the mover, so the order of the calls decides the answer. Ray tests pass
 * one `nearest` pointer from provider to provider, and a later hit generally overrides an earlier
 * one. MeshFrameCollision stands apart and tests a point against the frames of one model.
 */
#include "shell/worldquery.h"

#include <algorithm>

WorldQuery* g_pWorldQuery = nullptr;

namespace {

// Moving cubes meet the cube field with this size whatever their own.
constexpr float kCubeFieldSize = 1.7f;

zyvActor* Collide(zyvActor* provider, zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                  void* extra) {
  return provider != nullptr ? provider->CollisionTest(mover, position, size, out_normal, extra) : nullptr;
}

}  // namespace

void WorldQuery::Init(zyvActor* map, zyvActor* static_objects, zyvActor* cube_field, zyvActor* extra_provider,
                      zyvActor* local_player, zyvActor* item_manager, zyvActor* event_group) {
  m_pMap = map;
  m_pStaticObjects = static_objects;
  m_pCubeField = cube_field;
  // Null here means "keep the current one", as with the event group below; the other providers are
  // replaced even by null.
  if (extra_provider != nullptr) m_pExtraProvider = extra_provider;
  m_pLocalPlayer = local_player;
  m_pItemManager = item_manager;
  if (event_group != nullptr) m_pEventGroup = event_group;
  void* ray = m_pPickRay;
  // A ray left from an earlier Init is reused, so repeated calls create only one. If creation
  // fails, the providers are already stored but the ray stays null.
  if (ray == nullptr && !VYRCreatePickray(&ray)) return;
  m_pPickRay = static_cast<VYRIPICKRAY*>(ray);
  __KZRECT client{0, 0, 0, 0};
  VYRGetClientRect(&client);
  // Puts the ray at the middle of the client area: 1024 by 768 gives 512, 384.
  VYRPickraySetLocation(m_pPickRay, (client.right - client.left) / 2, (client.bottom - client.top) / 2);
}

// Storing a player does not change m_nPlayerCount, and the loops visit only slots below that
// count, so it has to be kept in step separately. An index out of range is ignored.
void WorldQuery::SetPlayer(INT index, zyvActor* player) {
  if (index >= 0 && index < WORLD_QUERY_MAX_PLAYERS) m_apPlayers[index] = player;
}

void WorldQuery::Close() {
  if (m_pPickRay != nullptr) VYRClosePickray(m_pPickRay);
  // Nulling the pointer makes a second Close harmless and lets a later Init create a new ray.
  m_pPickRay = nullptr;
}

// Bounds the count to the array: a negative count means no slots, and one too large stops at the
// last slot.
INT WorldQuery::PlayerSlots() const { return std::clamp<INT>(m_nPlayerCount, 0, WORLD_QUERY_MAX_PLAYERS); }

// Without a map the answer is -10000, an ordinary height to the caller and not an error flag.
float WorldQuery::GetGroundHeight(float x, float z) {
  return m_pMap != nullptr ? m_pMap->GetGroundHeight(x, z) : -10000.0f;
}

zyvActor* WorldQuery::ExplosionTest(zyvActor* mover, INT* out_word, __KZVECTOR* position, __KZVECTOR* out_vector,
                                    float size, __KZVECTOR* out_normal) {
  if (m_pStaticObjects == nullptr) return nullptr;
  return m_pStaticObjects->AreaTest(mover, out_word, position, out_vector, size, out_normal, 0);
}

zyvActor* WorldQuery::CubeCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                    void* extra) {
  return Collide(m_pCubeField, mover, position, size, out_normal, extra);
}

zyvActor* WorldQuery::LocalPlayerCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal) {
  return Collide(m_pLocalPlayer, mover, position, size, out_normal, nullptr);
}

zyvActor* WorldQuery::ItemCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal) {
  return Collide(m_pItemManager, mover, position, size, out_normal, nullptr);
}

zyvActor* WorldQuery::EventObjectCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal) {
  return Collide(m_pEventGroup, mover, position, size, out_normal, nullptr);
}

zyvActor* WorldQuery::ExtraCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal) {
  return Collide(m_pExtraProvider, mover, position, size, out_normal, nullptr);
}

void WorldQuery::NotifyCubeNeighbours(zyvActor* actor, INT word) {
  if (m_pCubeField != nullptr) m_pCubeField->NotifyNeighbours(actor, word);
}

int WorldQuery::GetCubeCellInfo(zyvActor* actor, void* info) {
  return m_pCubeField != nullptr ? m_pCubeField->GetCellInfo(actor, info) : 0;
}

zyvActor* WorldQuery::PlayerCollision(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                      void* extra) {
  // The lowest slot that reports a hit wins, even if a player in a later slot is closer.
  for (INT i = 0; i < PlayerSlots(); ++i)
    if (zyvActor* hit = Collide(m_apPlayers[i], mover, position, size, out_normal, extra)) return hit;
  return nullptr;
}

zyvActor* WorldQuery::StaticAreaTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal) {
  // ExplosionTest has two more outputs that collision callers do not use; these locals take them
  // and are dropped.
  INT word = 0;
  __KZVECTOR vector{0.0f, 0.0f, 0.0f};
  return ExplosionTest(mover, &word, position, &vector, size, out_normal);
}

zyvActor* WorldQuery::CollideAll(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                 void* extra) {
  if (m_nPlayerCount != 0)
    if (zyvActor* hit = PlayerCollision(mover, position, size, out_normal, nullptr)) return hit;
  // The local player's test gets a copy, so any change it makes to the position reaches neither
  // the later tests nor the caller. The cube field, static objects and map share the caller's
  // vector. `extra` goes to the cube field only.
  __KZVECTOR copy = *position;
  if (zyvActor* hit = Collide(m_pLocalPlayer, mover, &copy, size, out_normal, nullptr)) return hit;
  if (zyvActor* hit = Collide(m_pCubeField, mover, position, size, out_normal, extra)) return hit;
  if (zyvActor* hit = StaticAreaTest(mover, position, size, out_normal)) return hit;
  return Collide(m_pMap, mover, position, size, out_normal, nullptr);
}

zyvActor* WorldQuery::CollideFromCube(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                      void* extra, CubeStopTest stops) {
  // Only this first test uses the fixed size; the tests after it use the caller's `size`.
  if (zyvActor* hit = Collide(m_pCubeField, mover, position, kCubeFieldSize, out_normal, extra)) return hit;
  __KZVECTOR copy = *position;
  if (zyvActor* hit = Collide(m_pLocalPlayer, mover, &copy, size, out_normal, nullptr)) {
    // `stops` decides whether the player blocks the mover. If not, the player is still told of the
    // hit, with a zero vector, and the search goes on as if nothing were in the way. It is called
    // without a test, so a callable one must be passed.
    if (stops(m_pLocalPlayer)) return hit;
    const __KZVECTOR still{0.0f, 0.0f, 0.0f};
    m_pLocalPlayer->OnHit(mover, position, &still);
  }
  if (zyvActor* hit = StaticAreaTest(mover, position, size, out_normal)) return hit;
  if (zyvActor* hit = Collide(m_pMap, mover, position, size, out_normal, nullptr)) return hit;
  // Only the first player hit is put to `stops`. The normal is not asked for, so a player who lets
  // the mover through leaves none behind for the item and extra tests.
  zyvActor* player = PlayerCollision(mover, position, size, nullptr, nullptr);
  if (player != nullptr && stops(player)) return player;
  if (zyvActor* hit = ItemCollision(mover, position, size, out_normal)) return hit;
  return ExtraCollision(mover, position, size, out_normal);
}

zyvActor* WorldQuery::CollideCubeFieldFirst(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                            void* extra) {
  // Players and items are not asked here; only the cube field, static objects and map can stop the
  // mover.
  if (zyvActor* hit = Collide(m_pCubeField, mover, position, size, out_normal, extra)) return hit;
  if (zyvActor* hit = StaticAreaTest(mover, position, size, out_normal)) return hit;
  return Collide(m_pMap, mover, position, size, out_normal, nullptr);
}

zyvActor* WorldQuery::LocalPlayerProximity(zyvActor* mover, const __KZVECTOR* point, float radius, __KZVECTOR* value) {
  if (m_pLocalPlayer == nullptr) return nullptr;
  __KZVECTOR position;
  m_pLocalPlayer->GetPosition(&position);
  // A distance of exactly `radius` is outside. Inside it the query also acts: the player's OnHit
  // is called with `value`, not with `point`.
  if (Vec3Distance(point, &position) >= radius) return nullptr;
  const __KZVECTOR still{0.0f, 0.0f, 0.0f};
  m_pLocalPlayer->OnHit(mover, value, &still);
  return m_pLocalPlayer;
}

zyvActor* WorldQuery::AskRay(zyvActor* provider, float ox, float oy, float oz, float dx, float dy, float dz,
                             float* nearest, zyvActor* skip, __KZVECTOR* out_normal) {
  if (provider == nullptr) return nullptr;
  return provider->RayHit(m_pPickRay, ox, oy, oz, dx, dy, dz, nearest, skip, out_normal);
}

zyvActor* WorldQuery::PickAt(float ox, float oy, float oz, float dx, float dy, float dz, float* nearest, zyvActor* skip,
                             int with_local_player) {
  zyvActor* result = nullptr;
  // The last provider to answer wins, not the first. The result is therefore the nearest actor
  // only if RayHit returns an actor just when it beats `nearest` and then lowers that value.
  auto ask = [&](zyvActor* provider) {
    zyvActor* hit = AskRay(provider, ox, oy, oz, dx, dy, dz, nearest, skip, nullptr);
    if (hit != nullptr) result = hit;
    return hit;
  };
  ask(m_pCubeField);
  ask(m_pStaticObjects);
  ask(m_pEventGroup);
  ask(m_pExtraProvider);
  for (INT i = 0; i < PlayerSlots(); ++i)
    if (ask(m_apPlayers[i]) != nullptr) break;
  ask(m_pMap);
  if (with_local_player) ask(m_pLocalPlayer);
  return result;
}

zyvActor* WorldQuery::PickCubesAndPlayers(float ox, float oy, float oz, float dx, float dy, float dz, float* nearest) {
  zyvActor* cube = AskRay(m_pCubeField, ox, oy, oz, dx, dy, dz, nearest, nullptr, nullptr);
  zyvActor* placed = AskRay(m_pStaticObjects, ox, oy, oz, dx, dy, dz, nearest, nullptr, nullptr);
  // Players are asked last and returned at once, so a player takes precedence over a static
  // object, and that over a cube. The map is not asked.
  for (INT i = 0; i < PlayerSlots(); ++i)
    if (zyvActor* player = AskRay(m_apPlayers[i], ox, oy, oz, dx, dy, dz, nearest, nullptr, nullptr)) return player;
  return placed != nullptr ? placed : cube;
}

zyvActor* WorldQuery::RayTestScene(float ox, float oy, float oz, float dx, float dy, float dz, float* nearest) {
  zyvActor* cube = AskRay(m_pCubeField, ox, oy, oz, dx, dy, dz, nearest, nullptr, nullptr);
  zyvActor* placed = AskRay(m_pStaticObjects, ox, oy, oz, dx, dy, dz, nearest, nullptr, nullptr);
  zyvActor* map = AskRay(m_pMap, ox, oy, oz, dx, dy, dz, nearest, nullptr, nullptr);
  // Checked in the reverse order of asking, so the last provider that answered wins, as in PickAt.
  if (map != nullptr) return map;
  return placed != nullptr ? placed : cube;
}

__KZVECTOR* WorldQuery::RayHitNormal(__KZVECTOR* out_normal, float ox, float oy, float oz, float dx, float dy, float dz,
                                     float* nearest, zyvActor* skip) {
  *out_normal = {0.0f, 0.0f, 0.0f};
  // Each provider writes to a fresh vector, so one that misses cannot disturb the normal of an
  // earlier hit. The last provider that hits sets the result; if none does, it stays zero.
  for (zyvActor* provider : {m_pCubeField, m_pMap, m_pStaticObjects}) {
    __KZVECTOR normal{0.0f, 0.0f, 0.0f};
    if (AskRay(provider, ox, oy, oz, dx, dy, dz, nearest, skip, &normal) != nullptr) *out_normal = normal;
  }
  return out_normal;
}

int MeshFrameCollision(__VYRVMHMODEL* model, const __KZVECTOR* point, float radius, __VYRVMHFRAME** out_frame,
                       DWORD* out_index) {
  // A null model returns with the outputs untouched, whereas an ordinary miss resets them.
  if (model == nullptr) return 0;
  for (DWORD i = 0; i < model->frame_count; ++i) {
    __VYRVMHFRAME* frame = &model->frames[i];
    // Only frames whose bone_index is -1 are tested.
    if (frame->bone_index != -1) continue;
    // The fourth row of the matrix holds the translation, so this is the frame's origin after the
    // transform.
    const __KZVECTOR centre{frame->draw._41, frame->draw._42, frame->draw._43};
    const float distance = Vec3Distance(point, &centre);
    __KZVECTOR low, high;
    Vec3TransformCoord(&low, &frame->box_minimum, &frame->draw);
    Vec3TransformCoord(&high, &frame->box_maximum, &frame->draw);
    // A cheap rejection before the detailed test: half the box diagonal serves as a sphere radius
    // around the frame's origin. Corners 10 apart and `radius` 1 give 6, so a point 6 or more away
    // is skipped.
    if (Vec3HalfDistance(&low, &high) + radius <= distance) continue;
    __KZVECTOR normal;
    // The detailed test gets the point without `radius`, which only widens the rejection above.
    // The first frame that passes ends the search, even if a later one is closer.
    if (!VYRVMHFrameCollision(frame, point, &normal)) continue;
    if (out_frame != nullptr) *out_frame = frame;
    if (out_index != nullptr) *out_index = i;
    return 1;
  }
  if (out_frame != nullptr) *out_frame = nullptr;
  // Index 0 is also a possible hit, so the return value has to tell the two cases apart.
  if (out_index != nullptr) *out_index = 0;
  return 0;
}
