// VAN and VAX animations: key interpolation, time stepping, frame matrices after
// linking, cross-fades, clones and the readers' refusals. No device is needed.
#include <cmath>
#include <cstring>
#include <limits>

#include "model_fixture.h"
#include "vyrvan.h"
#include "vyrwriters.h"

using namespace modeltest;
using vyrwriters::AnimTrack;
using vyrwriters::AnimUnit;
using vyrwriters::Animation;

namespace {

// Sine and cosine of 45 degrees. A quaternion holds half the angle, so z = w = kHalf is a quarter
// turn about z.
constexpr float kHalf = 0.70710678f;

// Starts `out` at a non-null value, so the check on failure proves that the reader cleared it and
// did not merely leave it alone. Callers get null for a refused file.
__VYRVANANIMATION* CreateVan(const vyrwriters::Bytes& bytes, DWORD flags = 0) {
  void* out = reinterpret_cast<void*>(1);
  if (!VYRCreateVAN(&out, bytes.data(), static_cast<DWORD>(bytes.size()), flags)) {
    EXPECT_EQ(out, nullptr);
    return nullptr;
  }
  return static_cast<__VYRVANANIMATION*>(out);
}

// The VAX twin of CreateVan, with the same preset pointer; both readers produce the same animation
// type.
__VYRVANANIMATION* CreateVax(const vyrwriters::Bytes& bytes, DWORD flags = 0) {
  void* out = reinterpret_cast<void*>(1);
  if (!VYRCreateVAX(&out, bytes.data(), static_cast<DWORD>(bytes.size()), flags)) {
    EXPECT_EQ(out, nullptr);
    return nullptr;
  }
  return static_cast<__VYRVANANIMATION*>(out);
}

// Sets just the name, end and tracks; whatever else the writer's unit holds keeps its default.
AnimUnit Unit(const std::string& name, float end, std::vector<AnimTrack> tracks = {}) {
  AnimUnit unit;
  unit.name = name;
  unit.end = end;
  unit.tracks = std::move(tracks);
  return unit;
}

// Positions at 0, 100 and 200; the last two equal. Rotations from identity to a
// quarter turn about z over 0..100. One scale key.
AnimTrack Walker() {
  AnimTrack track;
  track.name = "arm";
  track.frame_id = 7;
  // Position and scale keys are {time, x, y, z}; rotation keys are {time, x, y, z, w}.
  track.positions = {{0, 0, 0, 0}, {100, 10, 20, 30}, {200, 10, 20, 30}};
  track.rotations = {{0, 0, 0, 0, 1}, {100, 0, 0, kHalf, kHalf}};
  track.scales = {{0, 2, 2, 2}};
  return track;
}

// Holds the objects a test makes and closes them in the order they were kept, so a model made
// before its animation is closed first. An object that a test closes by hand must not be passed to
// Keep, or it would be closed twice.
class VanTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (void* object : objects_) KZInterfaceClose(object);
  }
  // Null passes straight through unrecorded, which lets the refusal tests wrap a create call that
  // is expected to fail.
  template <typename T>
  T* Keep(T* object) {
    if (object != nullptr) objects_.push_back(object);
    return object;
  }
  // Goes through the file format: the description is written to VAN bytes and read back, so these
  // tests cover the writer and reader together.
  __VYRVANANIMATION* Van(const Animation& animation) {
    return Keep(CreateVan(vyrwriters::WriteVan(animation)));
  }

  // A root, "arm" (id 7) resting at (1, 2, 3) and "leg" (id 9) resting at (-1, 0, 0).
  __VYRVMHMODEL* Body() {
    Model model;
    Frame root = Helper("root", 1, 0);
    Frame arm = Helper("arm", 7, 1);
    arm.rest_position[0] = 1, arm.rest_position[1] = 2, arm.rest_position[2] = 3;
    Frame leg = Helper("leg", 9, 1);
    leg.rest_position[0] = -1;
    model.resources = {MakeResource("skin")};
    model.frames = {root, arm, leg};
    return Keep(LoadVmh(modelwriter::WriteVmh(model)));
  }

  // Counts taken from the log add up over the whole test, so a later check of the same message
  // expects the earlier ones as well.
  LogCapture log_;
  std::vector<void*> objects_;
};

TEST_F(VanTest, KeysInterpolateBetweenAtAndAroundTheirTimes) {
  __VYRVANANIMATION* animation = Van({"walk", {Unit("idle", 4800, {Walker()})}});
  ASSERT_NE(animation, nullptr);
  const __VYRVANTRACK* track = &animation->units[0].tracks[0];
  // The three kinds have different key counts here (3, 2 and 1), so they cannot share one list of
  // times.
  EXPECT_EQ(track->same_times, 0u);
  // At 25 the fraction is 25 / 100 = 0.25, giving (2.5, 5, 7.5). At -50 it is -0.5, giving (-5,
  // -10, -15): time is clamped after the last key but extrapolated before the first.
  struct Case {
    float time;
    float x, y, z;
  } cases[] = {
      {0, 0, 0, 0},      {50, 5, 10, 15},     {100, 10, 20, 30},
      {150, 10, 20, 30}, {200, 10, 20, 30},   {900, 10, 20, 30},  // past the last key: the last key
      {25, 2.5f, 5, 7.5f},
      {-50, -5, -10, -15},  // before key 0: the fraction goes negative
  };
  for (const Case& c : cases) {
    __KZVECTOR v{};
    ASSERT_EQ(VYRVANFrameGetLocation(track, c.time, &v), 1);
    EXPECT_NEAR(v.x, c.x, 1e-4) << c.time;
    EXPECT_NEAR(v.y, c.y, 1e-4) << c.time;
    EXPECT_NEAR(v.z, c.z, 1e-4) << c.time;
  }
  // One scale key holds at every time.
  for (float time : {-10.0f, 0.0f, 4000.0f}) {
    __KZVECTOR s{};
    ASSERT_EQ(VYRVANFrameGetScale(track, time, &s), 1);
    EXPECT_EQ(s.x, 2.0f);
  }
  // Halfway through a quarter turn: an eighth turn about z.
  float q[4];
  // An eighth turn has a half-angle of 22.5 degrees, so z is sin 22.5 = 0.38268 and w is cos 22.5
  // = 0.92388. A plain average of the keys would come out shorter than unit length.
  ASSERT_EQ(VYRVANFrameGetRotation(track, 50, q), 1);
  EXPECT_NEAR(q[2], 0.38268343f, 1e-5);
  EXPECT_NEAR(q[3], 0.92387953f, 1e-5);
  ASSERT_EQ(VYRVANFrameGetRotation(track, 100, q), 1);
  EXPECT_NEAR(q[2], kHalf, 1e-6);
}

TEST_F(VanTest, RotationsTakeTheShorterArcAndNearKeysBlendLinearly) {
  AnimTrack track;
  const float s5 = std::sin(0.0436332f), c5 = std::cos(0.0436332f);  // a 5-degree turn: half-angle 2.5 degrees
  // Key 1 is the quarter turn with all signs flipped, which is the same rotation. Its dot product
  // with the identity is -0.707, and that negative sign is what has to trigger the shorter arc.
  track.rotations = {{0, 0, 0, 0, 1}, {100, 0, 0, -kHalf, -kHalf}, {200, 0, 0, 0, 1}, {300, 0, 0, s5, c5}};
  __VYRVANANIMATION* animation = Van({"turns", {Unit("u", 300, {track})}});
  ASSERT_NE(animation, nullptr);
  float q[4];
  // The negated quarter turn: the same eighth turn, on the negated side.
  ASSERT_EQ(VYRVANFrameGetRotation(&animation->units[0].tracks[0], 50, q), 1);
  // The negative signs show that key 0 is the side that gets flipped: the result lies midway
  // between (0, 0, 0, -1) and key 1.
  EXPECT_NEAR(q[2], -0.38268343f, 1e-5);
  EXPECT_NEAR(q[3], -0.92387953f, 1e-5);
  // Keys 1 - d < 0.05 apart blend with weights 1 - s and s.
  ASSERT_EQ(VYRVANFrameGetRotation(&animation->units[0].tracks[0], 250, q), 1);
  // Here d = cos 2.5 degrees = 0.99905, so 1 - d is about 0.00095. The linear z is 0.021810 where
  // a spherical blend would give 0.021815, and the 1e-6 tolerance tells the two apart. The result
  // is not renormalised.
  EXPECT_NEAR(q[2], 0.5f * s5, 1e-6);
  EXPECT_NEAR(q[3], 0.5f * (1 + c5), 1e-6);
}

TEST_F(VanTest, KeysSharingATimeGiveTheEarlierValueAndMissingKindsAnswerZero) {
  AnimTrack track;
  // Keys 0 and 1 leave a span of zero length. Dividing by it would yield infinity or NaN, which
  // the checks below would catch.
  track.positions = {{0, 1, 1, 1}, {0, 5, 5, 5}, {10, 9, 9, 9}};
  __VYRVANANIMATION* animation = Van({"same", {Unit("u", 10, {track})}});
  ASSERT_NE(animation, nullptr);
  __KZVECTOR v{};
  // t = -1 falls below key 1: keys 0 and 1 share time 0, so key 0 holds.
  ASSERT_EQ(VYRVANFrameGetLocation(&animation->units[0].tracks[0], -1, &v), 1);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_FALSE(std::isnan(v.y));
  // The sevens are markers: when a track has no keys of a kind, the getter returns 0 and must
  // leave the caller's output as it was, so callers can fill in a fallback beforehand.
  __KZVECTOR untouched{7, 7, 7};
  float q[4] = {7, 7, 7, 7};
  EXPECT_EQ(VYRVANFrameGetScale(&animation->units[0].tracks[0], 0, &untouched), 0);
  EXPECT_EQ(VYRVANFrameGetRotation(&animation->units[0].tracks[0], 0, q), 0);
  EXPECT_EQ(untouched.x, 7.0f);
  EXPECT_EQ(q[0], 7.0f);
  EXPECT_EQ(VYRVANFrameGetLocation(&animation->units[0].tracks[0], 0, nullptr), 0);
}

TEST_F(VanTest, TimeMovesWrapsAndStops) {
  // At 4800 ticks a second, 1.25 s is 6000 ticks, which wraps to 1200. Landing exactly on either
  // end stays there and does not wrap. With a start of 1000 the period is 2000: 1500 - 1200 = 300,
  // below the start, becomes 2300. Longer steps take off whole periods: 10800 - 2 * 4800 = 1200. A
  // NaN step leaves the time unchanged.
  struct Case {
    const char* what;
    float start, end;
    DWORD loop, reverse;
    float time, seconds, expected;
  } cases[] = {
      {"1.25 s of a 1 s loop", 0, 4800, 1, 0, 0, 1.25f, 1200},
      {"exactly onto the end", 0, 4800, 1, 0, 3600, 0.25f, 4800},
      {"past the end, not looping", 0, 4800, 0, 0, 4000, 0.5f, 4800},
      {"backwards past the start", 0, 4800, 1, 1, 1200, 0.5f, 3600},
      {"backwards onto the start", 0, 4800, 1, 1, 1200, 0.25f, 0},
      {"backwards past the start, not looping", 0, 4800, 0, 1, 1200, 0.5f, 0},
      {"backwards, unit starting at 1000", 1000, 3000, 1, 1, 1500, 0.25f, 2300},
      {"forwards, unit starting at 1000", 1000, 3000, 1, 0, 2900, 0.25f, 2100},
      {"a hitch of more than one period", 0, 4800, 1, 0, 0, 2.25f, 1200},
      {"backwards hitch of more than one period", 0, 4800, 1, 1, 1200, 2.0f, 1200},
      {"a unit of no length", 0, 0, 1, 0, 0, 0.5f, 0},
      {"not a number", 0, 4800, 1, 0, 600, std::numeric_limits<float>::quiet_NaN(), 600},
  };
  __VYRVANANIMATION* animation = Van({"walk", {Unit("idle", 4800, {Walker()})}});
  ASSERT_NE(animation, nullptr);
  __VYRVANUNIT* unit = animation->current;
  // A new animation plays its first unit without being told to.
  ASSERT_EQ(unit, &animation->units[0]);
  EXPECT_EQ(unit->loop, 1u);
  EXPECT_EQ(unit->rate, 4800.0f);
  for (const Case& c : cases) {
    // Rewrites the playback fields of the one unit before each step; the rate is left at its
    // default of 4800, on which the expected times depend.
    unit->start = c.start, unit->end = c.end, unit->loop = c.loop, unit->reverse = c.reverse, unit->time = c.time;
    ASSERT_EQ(VYRVANUpdate(animation, c.seconds), 1);
    EXPECT_NEAR(unit->time, c.expected, 1e-2) << c.what;
  }
}

TEST_F(VanTest, LinkedFramesGetScaleRotationAndPositionAsTheirLocalMatrix) {
  __VYRVMHMODEL* model = Body();
  ASSERT_NE(model, nullptr);
  AnimTrack arm;
  arm.name = "arm";
  arm.frame_id = 7;
  // Half a second is 2400 ticks, midway between the keys, so the position is (2, 4, 6).
  arm.positions = {{0, 0, 0, 0}, {4800, 4, 8, 12}};
  arm.rotations = {{0, 0, 0, kHalf, kHalf}};
  arm.scales = {{0, 2, 2, 2}};
  AnimTrack leg;  // rotation only: position and scale from the frame's rest values
  leg.name = "leg";
  leg.frame_id = 9;
  leg.rotations = {{0, 0, 0, 0, 1}};
  // No frame in Body() is called "tail" or has id 40, so this track stays unbound. Linking still
  // succeeds and reports 2 of 3, and the update has to cope with the null frame.
  AnimTrack tail;
  tail.name = "tail";
  tail.frame_id = 40;
  __VYRVANANIMATION* animation = Van({"body", {Unit("swing", 4800, {arm, leg, tail})}});
  ASSERT_NE(animation, nullptr);
  // The last argument picks the lookup: 1 matches tracks to frames by name, 0 by frame id.
  ASSERT_EQ(VYRVANLinkVMH(animation, model, 1), 1);
  EXPECT_EQ(log_.Count("[+VAN] Unit#0 link found 2/3\n"), 1u) << log_.Text();
  EXPECT_EQ(log_.Count("[+VAN] Create blend unit (Frames:3)\n"), 1u);
  __VYRVMHFRAME* arm_frame = FrameNamed(model, "arm");
  EXPECT_EQ(animation->units[0].tracks[0].frame, arm_frame);
  EXPECT_EQ(animation->units[0].tracks[2].frame, nullptr);
  EXPECT_EQ(animation->model, model);

  ASSERT_EQ(VYRVANUpdate(animation, 0.5f), 1);  // 2400 ticks
  const __KZMATRIX& m = arm_frame->local;
  // Row-vector layout with the translation in the last row. The quarter turn sends x to y and y to
  // -x, and the scale of 2 doubles those rows but not the translation.
  const float expected[4][4] = {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {2, 4, 6, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-5) << r << "," << c;
  const __KZMATRIX& l = FrameNamed(model, "leg")->local;
  EXPECT_FLOAT_EQ(l._11, 1.0f);
  // The x of -1 is the leg's rest position, and the 1 above is its rest scale, since its track has
  // rotation keys alone.
  EXPECT_FLOAT_EQ(l._41, -1.0f);
  // The model's update carries the local matrix on into the world matrix.
  VYRVMHUpdate(model);
  EXPECT_NEAR(arm_frame->world._41, 2.0f, 1e-5);

  // By id, the tail's id 40 is missing as well.
  ASSERT_EQ(VYRVANLinkVMH(animation, model, 0), 1);
  EXPECT_EQ(log_.Count("[+VAN] Unit#0 link found 2/3\n"), 2u);
  // A null animation or model is refused with 0.
  EXPECT_EQ(VYRVANLinkVMH(animation, nullptr, 0), 0);
  EXPECT_EQ(VYRVANLinkVMH(nullptr, model, 0), 0);
}

TEST_F(VanTest, CrossFadeRunsFromTheShownPoseToTheTargetAndThenPlaysTheTarget) {
  __VYRVMHMODEL* model = Body();
  ASSERT_NE(model, nullptr);
  AnimTrack still;
  // The frame id is left unset, so these tracks can be bound by name alone.
  still.name = "arm";
  still.positions = {{0, 0, 0, 0}};
  AnimTrack moving;
  moving.name = "arm";
  moving.positions = {{0, 100, 0, 0}, {4800, 200, 0, 0}};
  __VYRVANANIMATION* animation = Van({"body", {Unit("stand", 4800, {still}), Unit("run", 4800, {moving})}});
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(VYRVANLinkVMH(animation, model, 1), 1);
  __VYRVMHFRAME* arm = FrameNamed(model, "arm");

  // 48 ticks or less: at once.
  ASSERT_EQ(VYRVANSetBlendUnit(animation, 0, 1, 2400, 48.0f), 1);
  EXPECT_EQ(animation->blending, 0u);
  EXPECT_EQ(animation->current, &animation->units[1]);
  EXPECT_EQ(animation->current_index, 1u);
  EXPECT_EQ(animation->units[1].time, 2400.0f);
  // A refused index must leave the current unit as it was, hence the check that follows.
  ASSERT_EQ(VYRVANSetBlendUnit(animation, 0, 2, 0, 480.0f), 0) << "no unit 2";
  EXPECT_EQ(animation->current_index, 1u);

  // Back to "stand" over 480 ticks from the pose "run" shows at 2400 (x = 150).
  ASSERT_EQ(VYRVANSetBlendUnit(animation, 0, 0, 0, 480.0f), 1);
  EXPECT_EQ(animation->blending, 1u);
  EXPECT_EQ(animation->current_index, 0u);
  ASSERT_EQ(VYRVANUpdate(animation, 0.05f), 1);  // 240 ticks: halfway
  // 0.05 s is 240 of the 480 ticks, and half of 150 is 75.
  EXPECT_NEAR(arm->local._41, 75.0f, 1e-3);
  // Frames no unit moves keep their rest pose through the blend.
  EXPECT_NEAR(FrameNamed(model, "leg")->local._41, -1.0f, 1e-5);
  EXPECT_EQ(animation->units[0].time, 0.0f) << "the target waits during the blend";
  // Another 288 ticks make 528, more than 480, so this update ends the blend and already shows the
  // target's pose.
  ASSERT_EQ(VYRVANUpdate(animation, 0.06f), 1);  // past the end of the blend
  EXPECT_EQ(animation->blending, 0u);
  EXPECT_NEAR(arm->local._41, 0.0f, 1e-5);

  // A blend from a running blend starts at the blended pose.
  ASSERT_EQ(VYRVANSetBlendUnit(animation, 0, 1, 0, 480.0f), 1);
  ASSERT_EQ(VYRVANUpdate(animation, 0.05f), 1);  // halfway from 0 to 100
  // The running blend has reached x = 50. The new one must take that as its start: halfway to 0
  // gives 25, whereas starting from a pose of "run" itself, at x = 100 or more, would give at
  // least 50.
  ASSERT_EQ(VYRVANSetBlendUnit(animation, 0, 0, 0, 480.0f), 1);
  ASSERT_EQ(VYRVANUpdate(animation, 0.05f), 1);  // halfway from 50 to 0
  EXPECT_NEAR(arm->local._41, 25.0f, 1e-3);
  // The target's start time is held to its own times for the pose.
  ASSERT_EQ(VYRVANSetBlendUnit(animation, 0, 1, 9600, 480.0f), 1);
  // 9600 lies past the last key at 4800, so the pose to blend to is the last key, x = 200. The
  // blend unit's tracks follow the model's frames (arm is index 1), and key 1 is the target end.
  EXPECT_NEAR(animation->blend->tracks[1].positions[1].x, 200.0f, 1e-3);
}

TEST_F(VanTest, ClonesAreResetUnboundAndOwnTheirKeys) {
  __VYRVMHMODEL* model = Body();
  __VYRVANANIMATION* animation = Van({"walk", {Unit("idle", 4800, {Walker()}), Unit("run", 2400)}});
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(VYRVANLinkVMH(animation, model, 1), 1);
  // Changes the playback fields to values unlike their defaults. The clone must show 4800 as its
  // end, not the 20 set here, so a plain copy of the unit would fail.
  animation->units[0].time = 1000, animation->units[0].start = 10, animation->units[0].end = 20;
  animation->units[0].reverse = 1, animation->units[0].loop = 0, animation->units[0].rate = 1;
  void* out = nullptr;
  ASSERT_EQ(VYRCloneVAN(&out, animation), 1);
  auto* clone = Keep(static_cast<__VYRVANANIMATION*>(out));
  EXPECT_STREQ(clone->name, "walk");
  ASSERT_EQ(clone->unit_count, 2u);
  const __VYRVANUNIT& unit = clone->units[0];
  EXPECT_EQ(unit.time, 0.0f);
  EXPECT_EQ(unit.start, 0.0f);
  EXPECT_EQ(unit.end, 4800.0f);
  EXPECT_EQ(unit.reverse, 0u);
  EXPECT_EQ(unit.loop, 1u);
  EXPECT_EQ(unit.rate, 4800.0f);
  EXPECT_EQ(unit.tracks[0].frame, nullptr);
  EXPECT_EQ(clone->model, nullptr);
  // The blend unit is built when linking, so a clone, which has no model, has no blend tracks
  // until it is linked itself.
  EXPECT_EQ(clone->blend->track_count, 0u);
  EXPECT_EQ(clone->current, &clone->units[0]);
  // This animation was created from memory, and its clone gets a copy of the keys. Animations
  // loaded from a file share them instead, as the loading tests check.
  EXPECT_NE(unit.tracks[0].positions, animation->units[0].tracks[0].positions);
  EXPECT_EQ(unit.tracks[0].positions[1].x, 10.0f);
  // The field is the index of the last key, not the count: three keys give 2.
  EXPECT_EQ(unit.tracks[0].last_position, 2u);
  EXPECT_EQ(VYR_van_FindUnit(clone->units, clone->unit_count, "run", &VYR_van_cbx_FindName), &clone->units[1]);
  // The name lookup is case-sensitive and returns null when nothing matches.
  EXPECT_EQ(VYR_van_FindUnit(clone->units, clone->unit_count, "Run", &VYR_van_cbx_FindName), nullptr);
}

TEST_F(VanTest, VaxTracksShareTheirKeyTimes) {
  AnimTrack track = Walker();
  track.positions = {{0, 0, 0, 0}, {100, 10, 20, 30}};
  // The second keys of rotation and scale carry time 0 in the source, yet are read back with time
  // 100: the file stores one list of times, taken here from the positions.
  track.rotations = {{0, 0, 0, 0, 1}, {0, 0, 0, kHalf, kHalf}};
  track.scales = {{0, 1, 1, 1}, {0, 3, 3, 3}};
  AnimTrack empty;
  empty.name = "nothing";
  // The name is 70 characters long, to go past the limit checked below.
  Animation source{std::string(70, 'a'), {Unit("idle", 4800, {track, empty})}};
  __VYRVANANIMATION* animation = Keep(CreateVax(vyrwriters::WriteVax(source)));
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(strlen(animation->name), 63u) << "a long name is cut to 63 characters";
  const __VYRVANTRACK& t = animation->units[0].tracks[0];
  EXPECT_STREQ(t.name, "arm");
  EXPECT_EQ(t.frame_id, 7u);
  EXPECT_EQ(t.last_position, 1u);
  EXPECT_EQ(t.last_rotation, 1u);
  EXPECT_EQ(t.last_scale, 1u);
  EXPECT_EQ(t.rotations[1].time, 100.0f);
  EXPECT_EQ(t.scales[1].time, 100.0f);
  EXPECT_EQ(t.same_times, 1u);
  __KZVECTOR s{};
  ASSERT_EQ(VYRVANFrameGetScale(&t, 50, &s), 1);
  // Halfway between scales 1 and 3.
  EXPECT_FLOAT_EQ(s.x, 2.0f);
  // The update's single search for the shared times gives what the getters give.
  __VYRVMHMODEL* model = Body();
  ASSERT_EQ(VYRVANLinkVMH(animation, model, 1), 1);
  // Sets the time directly, then updates by zero seconds, which works out the pose at 25 without
  // moving on. The position should be (2.5, 5, 7.5) and the scale 1.5.
  animation->current->time = 25;
  ASSERT_EQ(VYRVANUpdate(animation, 0.0f), 1);
  const __KZMATRIX& local = FrameNamed(model, "arm")->local;
  __KZVECTOR p{};
  float q[4];
  VYRVANFrameGetLocation(&t, 25, &p);
  VYRVANFrameGetRotation(&t, 25, q);
  VYRVANFrameGetScale(&t, 25, &s);
  EXPECT_FLOAT_EQ(local._41, p.x);
  EXPECT_FLOAT_EQ(local._43, p.z);
  // Rebuilds two matrix entries from the getters' quaternion: the turn at 25 is 22.5 degrees, so
  // _11 is 1.5 * cos 22.5 = 1.386 and _12 is 1.5 * sin 22.5 = 0.574.
  EXPECT_NEAR(local._11, s.x * (1 - 2 * q[1] * q[1] - 2 * q[2] * q[2]), 1e-6);
  EXPECT_NEAR(local._12, s.x * (2 * q[0] * q[1] + 2 * q[3] * q[2]), 1e-6);
  const __VYRVANTRACK& none = animation->units[0].tracks[1];
  EXPECT_EQ(none.positions, nullptr);
  EXPECT_EQ(none.rotations, nullptr);
  // A last index of 0 means either one key or none, so the null key pointer is what marks a
  // missing kind.
  EXPECT_EQ(none.last_scale, 0u);
}

// Byte offsets into the written files for the header cases.
vyrwriters::Bytes Patched(vyrwriters::Bytes bytes, size_t offset, std::vector<uint8_t> with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

TEST_F(VanTest, BrokenVanFilesAreRefused) {
  const Animation source{"walk", {Unit("idle", 4800, {Walker()})}};
  const vyrwriters::Bytes good = vyrwriters::WriteVan(source);
  // The unpatched file must load, or the refusals below would prove nothing.
  ASSERT_NE(Keep(CreateVan(good)), nullptr);
  Animation no_units{"none", {}};
  // The first track's key counts stand after the unit (14 + 4 bytes of name) and the
  // track's frame id and extra value.
  const size_t track_at = 18 + 4 + 14 + 4;
  struct Case {
    const char* what;
    vyrwriters::Bytes bytes;
  } cases[] = {
      {"magic", Patched(good, 2, {'M'})},
      {"signature", Patched(good, 4, {0x17})},
      {"version", Patched(good, 8, {0x04})},
      {"no units", vyrwriters::WriteVan(no_units)},
      {"more units than the file holds", Patched(good, 12, {0xff, 0xff, 0xff, 0x0f})},
      {"a name longer than the file", Patched(good, 16, {0xff, 0xff})},
      {"more tracks than the file holds", Patched(good, 22, {0xff, 0xff, 0xff, 0xff})},
      {"more position keys than the file holds", Patched(good, track_at + 8, {0xff, 0xff, 0xff, 0x7f})},
      {"more rotation keys than the file holds", Patched(good, track_at + 12, {0xff, 0xff, 0xff, 0xff})},
      {"more scale keys than the file holds", Patched(good, track_at + 16, {0x02})},
  };
  for (const Case& c : cases) EXPECT_EQ(Keep(CreateVan(c.bytes)), nullptr) << c.what;
  // Cuts the file at every length short of the whole, so each read in the parser meets the end of
  // the data at some point.
  for (size_t size = 0; size < good.size(); ++size) {
    vyrwriters::Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    // An empty vector may return a null data pointer, so length 0 is replaced by a single zero
    // byte. A size of 0 with valid data is tried below.
    EXPECT_EQ(Keep(CreateVan(cut.empty() ? vyrwriters::Bytes{0} : cut)), nullptr) << size;
  }
  void* out = nullptr;
  EXPECT_EQ(VYRCreateVAN(nullptr, good.data(), static_cast<DWORD>(good.size()), 0), 0);
  EXPECT_EQ(VYRCreateVAN(&out, good.data(), 0, 0), 0);
  EXPECT_EQ(VYRCreateVAN(&out, nullptr, 10, 0), 0);
}

TEST_F(VanTest, BrokenVaxFilesAreRefused) {
  const Animation source{"walk", {Unit("idle", 4800, {Walker()})}};
  const vyrwriters::Bytes good = vyrwriters::WriteVax(source);
  ASSERT_NE(Keep(CreateVax(good)), nullptr);
  // VAX records have a fixed size, so no name length enters the sum: 80 bytes of header, 76 of
  // unit, then 68 of the track before its key count, 224 in total.
  const size_t key_count_at = 80 + 76 + 4 + 64;
  struct Case {
    const char* what;
    vyrwriters::Bytes bytes;
  } cases[] = {
      {"magic", Patched(good, 3, {'3'})},
      {"signature", Patched(good, 4, {0x16})},
      {"version", Patched(good, 8, {0x11})},
      {"no units", Patched(good, 76, {0, 0, 0, 0})},
      {"more units than the file holds", Patched(good, 76, {2})},
      {"more tracks than the file holds", Patched(good, 80 + 64, {0xff, 0xff, 0xff, 0xff})},
      {"more keys than the file holds", Patched(good, key_count_at, {0xff, 0xff, 0xff, 0x7f})},
      {"one key too many", Patched(good, key_count_at, {4})},
  };
  for (const Case& c : cases) EXPECT_EQ(Keep(CreateVax(c.bytes)), nullptr) << c.what;
  // Starts at 1 because an empty vector might pass a null pointer, which is a different refusal.
  for (size_t size = 1; size < good.size(); ++size) {
    vyrwriters::Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(Keep(CreateVax(cut)), nullptr) << size;
  }
}

// Writes `bytes` to `path`.
void WriteFile(const std::string& path, const vyrwriters::Bytes& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  // A fatal assertion returns from this helper alone; the calling test carries on and fails at its
  // own load.
  ASSERT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

TEST_F(VanTest, LoadsOfOneFileParseItOnceAndShareOnlyTheKeys) {
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char folder[] = "/tmp/vantestXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/walk.van";
  const Animation walk{"walk", {Unit("idle", 4800, {Walker()}), Unit("run", 2400, {Walker()})}};
  WriteFile(path, vyrwriters::WriteVan(walk));
  const std::string loaded = "[+VAN] File loaded. (File name: \"" + path + "\")\n";
  const std::string shared = "[+VAN] Add reference. (File name: \"" + path + "\")\n";
  void* out = nullptr;
  ASSERT_EQ(VYRLoadVAN(&out, nullptr, path.c_str(), 0), 1);
  // Not passed to Keep, because the test closes it by hand further down.
  auto* first = static_cast<__VYRVANANIMATION*>(out);
  ASSERT_EQ(VYRLoadVAN(&out, nullptr, path.c_str(), 0), 1);
  auto* second = Keep(static_cast<__VYRVANANIMATION*>(out));
  ASSERT_EQ(VYRCloneVAN(&out, first), 1);
  auto* clone = Keep(static_cast<__VYRVANANIMATION*>(out));
  // Both loads log "File loaded", but just the second also logs a reference. Cloning logs neither.
  EXPECT_EQ(log_.Count(loaded), 2u) << log_.Text();
  EXPECT_EQ(log_.Count(shared), 1u) << log_.Text();
  for (const __VYRVANANIMATION* other : {second, clone}) {
    ASSERT_EQ(other->unit_count, 2u);
    // Units and tracks are separate arrays, as they hold the time and the bound frames; the key
    // arrays inside are the same pointers.
    EXPECT_NE(other->units, first->units);
    for (DWORD u = 0; u < 2; ++u) {
      EXPECT_NE(other->units[u].tracks, first->units[u].tracks);
      EXPECT_EQ(other->units[u].tracks[0].positions, first->units[u].tracks[0].positions);
      EXPECT_EQ(other->units[u].tracks[0].rotations, first->units[u].tracks[0].rotations);
    }
  }
  // Times and bound frames stay each animation's own.
  __VYRVMHMODEL* model = Body();
  ASSERT_EQ(VYRVANLinkVMH(first, model, 1), 1);
  first->units[0].time = 1000;
  EXPECT_NE(first->units[0].tracks[0].frame, nullptr);
  EXPECT_EQ(second->units[0].tracks[0].frame, nullptr);
  EXPECT_EQ(second->units[0].time, 0.0f);
  // The keys outlive the animation that parsed them while others read them.
  ASSERT_EQ(VYRCloseVAN(first), 1);
  __KZVECTOR at{};
  // Reads through the shared keys after their first owner is gone. Time 150 lies between two equal
  // keys, so y is 20.
  ASSERT_EQ(VYRVANFrameGetLocation(&second->units[1].tracks[0], 150, &at), 1);
  EXPECT_EQ(at.y, 20.0f);
  ASSERT_EQ(VYRVANFrameGetLocation(&clone->units[0].tracks[0], 50, &at), 1);
  EXPECT_EQ(at.x, 5.0f);
  // Other bytes under the same name are parsed anew.
  WriteFile(path, vyrwriters::WriteVan({"walk", {Unit("idle", 4800)}}));
  ASSERT_EQ(VYRLoadVAN(&out, nullptr, path.c_str(), 0), 1);
  EXPECT_EQ(Keep(static_cast<__VYRVANANIMATION*>(out))->units[0].track_count, 0u);
  EXPECT_EQ(log_.Count(loaded), 3u) << log_.Text();
  EXPECT_EQ(log_.Count(shared), 1u) << log_.Text();
  // rmdir removes empty folders only, so the file has to go first.
  remove(path.c_str());
  rmdir(folder);
}

// A clone of a loaded animation after it was linked shares its keys but none of its
// bound frames: every track of every unit starts unbound, as the clone's model is none.
TEST_F(VanTest, ACloneOfALinkedLoadedAnimationHasEveryTrackUnbound) {
  char folder[] = "/tmp/vantestXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/walk.van";
  AnimTrack leg = Walker();
  leg.name = "leg";
  leg.frame_id = 9;
  // Two tracks in one unit and a second unit make sure that unbinding reaches beyond the first
  // track of the first unit.
  WriteFile(path, vyrwriters::WriteVan({"walk", {Unit("idle", 4800, {Walker(), leg}), Unit("run", 2400, {leg})}}));
  void* out = nullptr;
  ASSERT_EQ(VYRLoadVAN(&out, nullptr, path.c_str(), 0), 1);
  auto* linked = Keep(static_cast<__VYRVANANIMATION*>(out));
  // The model is kept by the fixture, so it stays alive while the animation points at its frames.
  ASSERT_EQ(VYRVANLinkVMH(linked, Body(), 1), 1);
  ASSERT_EQ(VYRCloneVAN(&out, linked), 1);
  auto* clone = Keep(static_cast<__VYRVANANIMATION*>(out));
  EXPECT_EQ(clone->model, nullptr);
  ASSERT_EQ(clone->unit_count, 2u);
  for (DWORD u = 0; u < clone->unit_count; ++u) {
    ASSERT_EQ(clone->units[u].track_count, linked->units[u].track_count);
    for (DWORD k = 0; k < clone->units[u].track_count; ++k) {
      SCOPED_TRACE("unit " + std::to_string(u) + ", track " + std::to_string(k));
      EXPECT_NE(linked->units[u].tracks[k].frame, nullptr) << "the source is bound";
      EXPECT_EQ(clone->units[u].tracks[k].frame, nullptr);
      EXPECT_EQ(clone->units[u].tracks[k].positions, linked->units[u].tracks[k].positions) << "keys shared";
    }
  }
  remove(path.c_str());
  rmdir(folder);
}

TEST_F(VanTest, FileLoadersLogAndMarkTheirObjects) {
  char folder[] = "/tmp/vantestXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/walk.van";
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan({"walk", {Unit("idle", 4800)}});
  FILE* file = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  void* out = nullptr;
  ASSERT_EQ(VYRLoadVAN(&out, nullptr, path.c_str(), 0x12345u), 1);
  auto* animation = Keep(static_cast<__VYRVANANIMATION*>(out));
  // The low 16 bits of the caller's flags survive, 0x2345 here, and the loader adds its own mark
  // for animations that came from a file.
  EXPECT_EQ(animation->load_flags, (0x12345u & 0xFFFFu) | VYR_VAN_FROM_FILE);
  EXPECT_EQ(log_.Count("[+VAN] File loaded. (File name: \"" + path + "\")\n"), 1u) << log_.Text();
  EXPECT_EQ(VYRLoadVAN(&out, nullptr, (std::string(folder) + "/none.van").c_str(), 0), 0);
  EXPECT_EQ(log_.Count("[+VAN] File loading fail.\n"), 1u);
  // A null path is reported with a different message from a file that cannot be found.
  EXPECT_EQ(VYRLoadVAX(&out, nullptr, nullptr, 0), 0);
  EXPECT_EQ(log_.Count("[+VAX] File processing error.\n"), 1u);
  remove(path.c_str());
  rmdir(folder);
}

}  // namespace
