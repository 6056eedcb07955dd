// The world query hub asks its providers in fixed orders; recording providers log each
// call and answer as each case sets them up.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/worldquery.h"

namespace {

// Checks which providers the hub asks, in what order, with which arguments, and whose answer it
// returns. Each test wires recording providers into a hub, sets the fields that steer their
// answers, runs a query and compares the shared log with the expected calls. The log is global and
// every provider appends to it, so it has to be emptied before a query whose calls are compared.
// Collision and ray queries run from case tables; the last test stands apart and checks the frame
// lookup on a loaded box model.
std::vector<std::string> g_calls;

// Stands in for each role the hub knows, so the log tells the roles apart by name alone. A call is
// logged before the answer is decided, which puts misses in the log as well as hits.
class Provider : public zyvActor {
 public:
  explicit Provider(std::string name) : name_(std::move(name)) {}

  // The arguments are stored before the test of collides, so a provider that misses still shows
  // what it was handed. On a hit the normal is a fixed (0, 1, 0), not the normal field that RayHit
  // uses.
  zyvActor* CollisionTest(zyvActor*, __KZVECTOR* position, float size, __KZVECTOR* out_normal, void* extra) override {
    g_calls.push_back(name_ + ".Collision");
    last_size = size;
    last_extra = extra;
    last_position = position;
    if (!collides) return nullptr;
    if (out_normal != nullptr) *out_normal = {0.0f, 1.0f, 0.0f};
    return this;
  }
  // Besides answering, this checks what the caller hands in: the output word and vector must point
  // at real storage that is already zeroed, and kind must be 0. It shares the collides flag with
  // CollisionTest.
  zyvActor* AreaTest(zyvActor*, INT* out_word, __KZVECTOR*, __KZVECTOR* out_vector, float, __KZVECTOR*,
                     INT kind) override {
    g_calls.push_back(name_ + ".Area");
    EXPECT_EQ(*out_word, 0);
    EXPECT_FALSE(Vec3(out_vector->x, out_vector->y, out_vector->z).NotEqual(Vec3()));
    EXPECT_EQ(kind, 0);
    return collides ? this : nullptr;
  }
  zyvActor* RayHit(VYRIPICKRAY*, float, float, float, float, float, float, float* nearest, zyvActor* skip,
                   __KZVECTOR* out_normal) override {
    g_calls.push_back(name_ + ".Ray");
    // Equal distance counts as a miss, so whoever was asked earlier keeps the hit: with *nearest
    // at 5, a provider at 5 returns null and one at 3 wins. A miss leaves *nearest and the normal
    // untouched.
    if (skip == this || ray_distance < 0.0f || ray_distance >= *nearest) return nullptr;
    *nearest = ray_distance;
    if (out_normal != nullptr) *out_normal = normal;
    return this;
  }
  // The hit vector is checked on every notification, so a case that leads to OnHit also proves
  // that the hub sends a zero one.
  void OnHit(zyvActor*, __KZVECTOR*, const __KZVECTOR* vector) override {
    g_calls.push_back(name_ + ".OnHit");
    EXPECT_FALSE(Vec3(vector->x, vector->y, vector->z).NotEqual(Vec3()));
  }
  float GetGroundHeight(float x, float z) override {
    g_calls.push_back(name_ + ".Ground");
    // The sum makes the answer depend on the arguments: 2 and 3 give 5, which cannot be mistaken
    // for the -10000 of a hub without a map.
    return x + z;
  }
  // The word becomes part of the log entry, so comparing the log checks the call and its argument
  // together: word 7 is logged as cubes.Notify7.
  void NotifyNeighbours(zyvActor*, INT word) override { g_calls.push_back(name_ + ".Notify" + std::to_string(word)); }
  int GetCellInfo(zyvActor*, void*) override {
    g_calls.push_back(name_ + ".Cell");
    return 42;
  }

  std::string name_;
  bool collides = false;
  float ray_distance = -1.0f;  // negative: the ray misses
  __KZVECTOR normal{0.0f, 0.0f, 0.0f};
  float last_size = 0.0f;
  void* last_extra = nullptr;
  // Kept as a pointer so that a test can tell the caller's own vector from a copy by address; the
  // contents may be gone once the query returns.
  __KZVECTOR* last_position = nullptr;
};

// A player character, which stops a moving cube when the case says so.
class Player : public Provider {
 public:
  using Provider::Provider;
  // Read through StopsCube, which casts without a check, so that test may be given nothing but
  // Player objects.
  bool stops_cubes = false;
};

// The stop test a cube's walk is given: what the case set on the character.
bool StopsCube(zyvActor* character) { return static_cast<Player*>(character)->stops_cubes; }

// Wires one provider into each role and two remote players into slots 0 and 1. The extra provider
// is left out of the hub, so a test that needs it plugs it in itself. The hub is declared before
// the providers and is therefore destroyed after them.
class WorldQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log outlives the fixture, so entries of the previous test would otherwise still be in
    // it.
    g_calls.clear();
    hub_.m_pMap = &map_;
    hub_.m_pStaticObjects = &statics_;
    hub_.m_pCubeField = &cubes_;
    hub_.m_pLocalPlayer = &local_;
    hub_.m_pItemManager = &items_;
    hub_.m_pEventGroup = &events_;
    hub_.SetPlayer(0, &remote0_);
    hub_.SetPlayer(1, &remote1_);
    // SetPlayer does not stand in for this count: the hub goes by it when it decides how many
    // slots to ask, as the case with a count of 0 shows.
    hub_.m_nPlayerCount = 2;
  }

  // The keys match the names the providers log under, so one spelling serves the setup, the
  // expected calls and the result. A name that is not listed here makes operator[] insert a null
  // pointer, so a case must spell its names exactly.
  std::map<std::string, Provider*> Named() {
    return {{"map", &map_},     {"statics", &statics_}, {"cubes", &cubes_},
            {"local", &local_}, {"items", &items_},     {"events", &events_},
            {"extra", &extra_}, {"remote0", &remote0_}, {"remote1", &remote1_}};
  }

  WorldQuery hub_;
  Provider map_{"map"}, statics_{"statics"}, cubes_{"cubes"}, items_{"items"}, events_{"events"}, extra_{"extra"};
  Player local_{"local"}, remote0_{"remote0"}, remote1_{"remote1"};
  __KZVECTOR position_{1.0f, 2.0f, 3.0f};
  __KZVECTOR normal_{0.0f, 0.0f, 0.0f};
};

// Queries on a hub with nothing plugged in have to answer "no hit" instead of reaching through
// null providers.
TEST_F(WorldQueryTest, NewHubHasNoProvidersOrPlayers) {
  WorldQuery hub;
  EXPECT_EQ(hub.m_nPlayerCount, 0);
  for (zyvActor* player : hub.m_apPlayers) EXPECT_EQ(player, nullptr);
  EXPECT_EQ(hub.m_pLocalPlayer, nullptr);
  EXPECT_EQ(hub.m_pPickRay, nullptr);
  float nearest = 100.0f;
  // The last argument asks for the local player too, so that null pointer is covered along with
  // the others.
  EXPECT_EQ(hub.PickAt(0, 0, 0, 0, 0, 1, &nearest, nullptr, 1), nullptr);
  EXPECT_EQ(hub.CollideAll(nullptr, &position_, 1.0f, &normal_, nullptr), nullptr);
  EXPECT_FLOAT_EQ(hub.GetGroundHeight(1, 2), -10000.0f);
}

struct CollisionCase {
  const char* name;
  std::vector<const char*> colliding;
  // Names listed here are cast to Player, so only local, remote0 and remote1 may appear. A name
  // has an effect only if it is in colliding too, since the stop test follows a hit.
  std::vector<const char*> stopping;
  std::function<zyvActor*(WorldQuery&, __KZVECTOR*, __KZVECTOR*)> query;
  std::vector<std::string> calls;
  const char* result;  // null: no hit
};

TEST_F(WorldQueryTest, CollisionQueriesAskInTheirFixedOrder) {
  auto all = [](WorldQuery& q, __KZVECTOR* p, __KZVECTOR* n) { return q.CollideAll(nullptr, p, 1.0f, n, nullptr); };
  // This walk takes the stop test as a callback; the character's own flag then decides whether a
  // hit ends the walk or is passed over.
  auto from_cube = [](WorldQuery& q, __KZVECTOR* p, __KZVECTOR* n) {
    return q.CollideFromCube(nullptr, p, 1.0f, n, nullptr, StopsCube);
  };
  auto field_first = [](WorldQuery& q, __KZVECTOR* p, __KZVECTOR* n) {
    return q.CollideCubeFieldFirst(nullptr, p, 1.0f, n, nullptr);
  };
  auto players = [](WorldQuery& q, __KZVECTOR* p, __KZVECTOR* n) {
    return q.PlayerCollision(nullptr, p, 1.0f, n, nullptr);
  };
  // The full walk when nothing is hit. A hit in this query ends the walk, so the other cases for
  // it expect a leading part of this list.
  const std::vector<std::string> everyone_all = {"remote0.Collision", "remote1.Collision", "local.Collision",
                                                 "cubes.Collision",   "statics.Area",      "map.Collision"};
  // Seen from a cube the order differs: the cube field comes first, remote players follow the map,
  // and the items are asked last.
  const std::vector<std::string> everyone_cube = {"cubes.Collision", "local.Collision",   "statics.Area",
                                                  "map.Collision",   "remote0.Collision", "remote1.Collision",
                                                  "items.Collision"};
  // Passing over a remote player ends the round of remote players, not the walk: with remote0,
  // remote1 and items all colliding and no stop set, remote0 is asked, remote1 is skipped and
  // items gives the result. A passed local player gets an OnHit call, while a passed remote one
  // gets none.
  const CollisionCase cases[] = {
      {"all: nothing hit", {}, {}, all, everyone_all, nullptr},
      {"all: a player before the cube field",
       {"remote1", "cubes"},
       {},
       all,
       {"remote0.Collision", "remote1.Collision"},
       "remote1"},
      {"all: the map last", {"map"}, {}, all, everyone_all, "map"},
      {"all: static objects before the map",
       {"statics", "map"},
       {},
       all,
       {"remote0.Collision", "remote1.Collision", "local.Collision", "cubes.Collision", "statics.Area"},
       "statics"},
      {"cube: the field first", {"cubes", "local"}, {}, from_cube, {"cubes.Collision"}, "cubes"},
      {"cube: a local player it passes is told and passed over",
       {"local", "statics"},
       {},
       from_cube,
       {"cubes.Collision", "local.Collision", "local.OnHit", "statics.Area"},
       "statics"},
      {"cube: a local player the stop test accepts stops it",
       {"local", "statics"},
       {"local"},
       from_cube,
       {"cubes.Collision", "local.Collision"},
       "local"},
      {"cube: a remote player it passes is passed over",
       {"remote0", "remote1", "items"},
       {},
       from_cube,
       {"cubes.Collision", "local.Collision", "statics.Area", "map.Collision", "remote0.Collision", "items.Collision"},
       "items"},
      {"cube: a remote player the stop test accepts stops it",
       {"remote1"},
       {"remote1"},
       from_cube,
       {"cubes.Collision", "local.Collision", "statics.Area", "map.Collision", "remote0.Collision",
        "remote1.Collision"},
       "remote1"},
      {"cube: nothing hit", {}, {}, from_cube, everyone_cube, nullptr},
      {"field first: then statics, then map",
       {"map"},
       {},
       field_first,
       {"cubes.Collision", "statics.Area", "map.Collision"},
       "map"},
      {"players: the first that hits", {"remote0", "remote1"}, {}, players, {"remote0.Collision"}, "remote0"},
  };
  for (const CollisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto named = Named();
    // The cases share one fixture, so flags set by the case before must be cleared first or they
    // would add hits to this one.
    for (auto& entry : named) entry.second->collides = false;
    local_.stops_cubes = remote0_.stops_cubes = remote1_.stops_cubes = false;
    for (const char* n : c.colliding) named[n]->collides = true;
    for (const char* n : c.stopping) static_cast<Player*>(named[n])->stops_cubes = true;
    // Emptied right before the query, so that the log holds the calls of this case and no others.
    g_calls.clear();
    zyvActor* hit = c.query(hub_, &position_, &normal_);
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_EQ(hit, c.result != nullptr ? named[c.result] : nullptr);
  }
}

// Size, extra pointer and position do not reach every provider unchanged; the stored arguments
// show who gets what.
TEST_F(WorldQueryTest, ArgumentsPassedOnAsTheHubPromises) {
  int extra = 0;
  hub_.CollideFromCube(nullptr, &position_, 0.5f, &normal_, &extra, StopsCube);
  // The query was given 0.5, yet the cube field receives 1.7, while the local player below still
  // gets 0.5.
  EXPECT_FLOAT_EQ(cubes_.last_size, 1.7f) << "the cube field sees a cube's own size";
  EXPECT_EQ(cubes_.last_extra, &extra);
  EXPECT_FLOAT_EQ(local_.last_size, 0.5f);
  EXPECT_NE(local_.last_position, &position_) << "the local player gets a copy of the position";
  // Unlike the local player, the map receives the caller's own pointer, so anything it wrote there
  // would reach the caller.
  EXPECT_EQ(map_.last_position, &position_);

  hub_.CollideAll(nullptr, &position_, 0.5f, &normal_, &extra);
  // This query hands the extra pointer to the cube field but gives the players null, although the
  // caller passed a real one.
  EXPECT_EQ(remote0_.last_extra, nullptr);
  EXPECT_EQ(local_.last_extra, nullptr);
  EXPECT_EQ(cubes_.last_extra, &extra);

  // The slots still hold both remote players; the count alone keeps them from being asked.
  hub_.m_nPlayerCount = 0;
  g_calls.clear();
  hub_.CollideAll(nullptr, &position_, 0.5f, &normal_, nullptr);
  EXPECT_EQ(g_calls.front(), "local.Collision") << "no remote players, none asked";

  // From here on the log is left to grow and is compared once at the end, which checks the four
  // forwarded calls and their order together.
  g_calls.clear();
  EXPECT_FLOAT_EQ(hub_.GetGroundHeight(2.0f, 3.0f), 5.0f);
  hub_.NotifyCubeNeighbours(nullptr, 7);
  EXPECT_EQ(hub_.GetCubeCellInfo(nullptr, nullptr), 42);
  // No extra provider is plugged in yet, so this returns null and adds nothing to the log; the
  // expected list has a single extra.Collision, from the second call.
  EXPECT_EQ(hub_.ExtraCollision(nullptr, &position_, 1.0f, &normal_), nullptr);
  hub_.m_pExtraProvider = &extra_;
  extra_.collides = true;
  EXPECT_EQ(hub_.ExtraCollision(nullptr, &position_, 1.0f, &normal_), &extra_);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"map.Ground", "cubes.Notify7", "cubes.Cell", "extra.Collision"}));
}

struct RayCase {
  const char* name;
  // Providers not named here keep a distance of -1 and miss.
  std::map<std::string, float> distances;
  std::function<zyvActor*(WorldQuery&, float*)> query;
  std::vector<std::string> calls;
  const char* result;
  // The distance the caller should hold afterwards: the winner's, or the starting 100 when nothing
  // is hit.
  float nearest;
};

TEST_F(WorldQueryTest, RayQueriesKeepTheNearestInTheirOrder) {
  auto pick = [](WorldQuery& q, float* n) { return q.PickAt(0, 0, 0, 0, 0, 1, n, nullptr, 0); };
  // Differs from pick in the last argument alone: 1 adds the local player as the final one asked.
  auto pick_local = [](WorldQuery& q, float* n) { return q.PickAt(0, 0, 0, 0, 0, 1, n, nullptr, 1); };
  auto cubes_players = [](WorldQuery& q, float* n) { return q.PickCubesAndPlayers(0, 0, 0, 0, 0, 1, n); };
  auto scene = [](WorldQuery& q, float* n) { return q.RayTestScene(0, 0, 0, 0, 0, 1, n); };
  const std::vector<std::string> pick_order = {"cubes.Ray",   "statics.Ray", "events.Ray",
                                               "remote0.Ray", "remote1.Ray", "map.Ray"};
  // The distance shrinks as the walk goes on. With cubes at 5 and remote0 at 3, cubes lowers it
  // from 100 to 5 and remote0 to 3; that player ends the round of players, so remote1 is not
  // asked, but the map still is. In the scene cases the map is asked third and wins at 4 against
  // 5, but loses at 8.
  const RayCase cases[] = {
      {"pick: a nearer player wins",
       {{"cubes", 5.0f}, {"remote0", 3.0f}},
       pick,
       {"cubes.Ray", "statics.Ray", "events.Ray", "remote0.Ray", "map.Ray"},
       "remote0",
       3.0f},
      {"pick: a player at the cube's distance loses",
       {{"cubes", 5.0f}, {"remote1", 5.0f}},
       pick,
       pick_order,
       "cubes",
       5.0f},
      {"pick: nothing", {}, pick, pick_order, nullptr, 100.0f},
      {"pick: the local player last",
       {{"map", 9.0f}, {"local", 2.0f}},
       pick_local,
       {"cubes.Ray", "statics.Ray", "events.Ray", "remote0.Ray", "remote1.Ray", "map.Ray", "local.Ray"},
       "local",
       2.0f},
      {"cubes and players: a player at once",
       {{"statics", 4.0f}, {"remote1", 3.0f}},
       cubes_players,
       {"cubes.Ray", "statics.Ray", "remote0.Ray", "remote1.Ray"},
       "remote1",
       3.0f},
      {"cubes and players: static objects over cubes",
       {{"cubes", 6.0f}, {"statics", 4.0f}},
       cubes_players,
       {"cubes.Ray", "statics.Ray", "remote0.Ray", "remote1.Ray"},
       "statics",
       4.0f},
      {"scene: the map first",
       {{"cubes", 6.0f}, {"statics", 5.0f}, {"map", 4.0f}},
       scene,
       {"cubes.Ray", "statics.Ray", "map.Ray"},
       "map",
       4.0f},
      {"scene: a farther map loses",
       {{"cubes", 6.0f}, {"statics", 5.0f}, {"map", 8.0f}},
       scene,
       {"cubes.Ray", "statics.Ray", "map.Ray"},
       "statics",
       5.0f},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto named = Named();
    for (auto& entry : named) entry.second->ray_distance = -1.0f;
    for (const auto& d : c.distances) named[d.first]->ray_distance = d.second;
    g_calls.clear();
    // Lies beyond every distance in the table, so the first provider with a hit is always
    // accepted.
    float nearest = 100.0f;
    zyvActor* hit = c.query(hub_, &nearest);
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_EQ(hit, c.result != nullptr ? named[c.result] : nullptr);
    EXPECT_FLOAT_EQ(nearest, c.nearest);
  }
}

// Cubes answer at 6 and the map at 4; static objects at 5 are then too far, so both the distance
// and the normal must be the map's.
TEST_F(WorldQueryTest, RayHitNormalTakesTheNearestHitsNormal) {
  cubes_.ray_distance = 6.0f, cubes_.normal = {1, 0, 0};
  map_.ray_distance = 4.0f, map_.normal = {0, 1, 0};
  statics_.ray_distance = 5.0f, statics_.normal = {0, 0, 1};
  // Filled with 9s so that a normal the query failed to write would show.
  __KZVECTOR normal{9, 9, 9};
  float nearest = 100.0f;
  hub_.RayHitNormal(&normal, 0, 0, 0, 0, 0, 1, &nearest, nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"cubes.Ray", "map.Ray", "statics.Ray"}));
  EXPECT_FLOAT_EQ(normal.y, 1.0f);
  EXPECT_FLOAT_EQ(nearest, 4.0f);

  // With every provider missing, the normal left by the first query has to be cleared by the hub
  // itself, since a miss writes nothing.
  cubes_.ray_distance = map_.ray_distance = statics_.ray_distance = -1.0f;
  hub_.RayHitNormal(&normal, 0, 0, 0, 0, 0, 1, &nearest, nullptr);
  EXPECT_FALSE(Vec3(normal.x, normal.y, normal.z).NotEqual(Vec3())) << "no hit leaves a zero normal";
}

TEST_F(WorldQueryTest, ProximityHitsTheLocalPlayerInsideTheRadius) {
  local_.m_vPosition = Vec3(3.0f, 0.0f, 0.0f);
  __KZVECTOR value{};
  const __KZVECTOR point{0.0f, 0.0f, 0.0f};
  // The player stands exactly 3 away, and a distance equal to the radius is outside: no hit and no
  // OnHit call. A radius of 3.5 takes it in.
  EXPECT_EQ(hub_.LocalPlayerProximity(nullptr, &point, 3.0f, &value), nullptr);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(hub_.LocalPlayerProximity(nullptr, &point, 3.5f, &value), &local_);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"local.OnHit"}));
}

TEST_F(WorldQueryTest, SetPlayerIgnoresSlotsOutsideTheSeven) {
  // Valid slots run from 0 to 6, so 7 and -1 lie just past either end and must be dropped without
  // writing beside the array.
  hub_.SetPlayer(7, &remote0_);
  hub_.SetPlayer(-1, &remote0_);
  hub_.SetPlayer(6, &remote1_);
  EXPECT_EQ(hub_.m_apPlayers[6], &remote1_);
}

TEST_F(WorldQueryTest, InitKeepsTheOptionalProvidersItIsNotGiven) {
  hub_.m_pExtraProvider = &extra_;
  // The fourth argument is the extra provider and the seventh the event group; null for either
  // leaves the one already set.
  hub_.Init(&map_, &statics_, &cubes_, nullptr, &local_, &items_, nullptr);
  EXPECT_EQ(hub_.m_pExtraProvider, &extra_);
  EXPECT_EQ(hub_.m_pEventGroup, &events_);
  ASSERT_NE(hub_.m_pPickRay, nullptr);
  VYRIPICKRAY* ray = hub_.m_pPickRay;
  // The optional two are given this time and replace the old ones. The local player is not
  // optional: its null is stored, as the check below shows.
  hub_.Init(&map_, nullptr, nullptr, &items_, nullptr, nullptr, &map_);
  EXPECT_EQ(hub_.m_pPickRay, ray) << "one pick ray for the hub's life";
  EXPECT_EQ(hub_.m_pExtraProvider, &items_);
  EXPECT_EQ(hub_.m_pEventGroup, &map_);
  EXPECT_EQ(hub_.m_pLocalPlayer, nullptr);
  hub_.Close();
  EXPECT_EQ(hub_.m_pPickRay, nullptr);
  // Closing a hub that is already closed must be harmless.
  hub_.Close();
}

// The data kit's box: a root helper over the body and the lid, all of them not bones.
TEST(MeshFrameCollision, FindsTheFirstFrameHoldingThePoint) {
  void* loaded = nullptr;
  ASSERT_EQ(VYRLoadVMH(&loaded, nullptr, ".\\Meshs\\Test\\Box.vmh", 0), 1);
  auto* model = static_cast<__VYRVMHMODEL*>(loaded);
  // The position goes into the node first, then the node is updated, then the model: the frames
  // take their place from the node, so the lookup needs both updates in this order.
  model->depict.position = {10.0f, 0.0f, 0.0f};
  VYRDepictUpdate(model);
  VYRVMHUpdate(model);

  __VYRVMHFRAME* frame = nullptr;
  // Starts at a value the lookup would not give here, so that the 0 it writes can be seen.
  DWORD index = 99;
  // Relative to the model this is (0, 1.25, 0.5), the height of the lid, yet frame 0 is the answer
  // because the helper around both parts comes first.
  const __KZVECTOR inside{10.0f, 1.25f, 0.5f};
  EXPECT_EQ(MeshFrameCollision(model, &inside, 0.1f, &frame, &index), 1);
  EXPECT_EQ(frame, &model->frames[0]);
  EXPECT_EQ(index, 0u);

  const __KZVECTOR outside{0.0f, 0.0f, 0.0f};
  EXPECT_EQ(MeshFrameCollision(model, &outside, 0.1f, &frame, &index), 0);
  EXPECT_EQ(frame, nullptr);
  // A miss also gives index 0, the same as a hit on the first frame, so callers must go by the
  // return value or the frame pointer.
  EXPECT_EQ(index, 0u);
  // Both outputs may be null when the caller needs just the yes or no.
  EXPECT_EQ(MeshFrameCollision(model, &outside, 0.1f, nullptr, nullptr), 0);
  EXPECT_EQ(MeshFrameCollision(nullptr, &inside, 0.1f, &frame, &index), 0);
  KZInterfaceClose(model);
}

}  // namespace
