// The class registry: IsKindOf walks from an object's nearest registered class up to
// the root; unregistered subclasses answer as their nearest registered ancestor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/gamehelperobject.h"
#include "shell/zyvactor.h"
#include "testsupport/stand_ins.h"

namespace {

// A class without a record of its own.
class UnregisteredEffect : public MeshEffectLike {};

// The object is named by text so that a failing row can say which one it was; expected is the 1 or
// 0 that IsKindOf returns.
struct KindCase {
  const char* object;
  const ClassInfo* target;
  int expected;
};

TEST(ClassRegistry, IsKindOfFollowsTheParentChain) {
  PlayerLike player;
  CubeLike cube;
  UnregisteredEffect effect;
  ButtonLike button;
  zyvActor actor;
  GameHelperObject helper;
  // The return type is spelled out because the branches yield pointers to different classes. A
  // name that is not listed falls through to the helper, so a misspelt row would quietly test that
  // object.
  auto object = [&](const std::string& name) -> zyvObject* {
    if (name == "player") return &player;
    if (name == "cube") return &cube;
    if (name == "effect") return &effect;
    if (name == "button") return &button;
    if (name == "actor") return &actor;
    return &helper;
  };
  const KindCase cases[] = {
      {"player", &classzyvPC, 1},
      {"player", &classzyvCharacter, 1},
      {"player", &classzyvDynamicObject, 1},
      {"player", &classzyvActor, 1},
      {"player", &classzyvObject, 1},
      {"player", &classzyvCubeObj, 0},
      {"player", &classzyvNPC, 0},
      {"player", nullptr, 0},
      {"cube", &classzyvCubeObj, 1},
      {"cube", &classzyvDynamicObject, 1},
      {"cube", &classzyvCharacter, 0},
      {"cube", &classzyvCubeObjBomb1, 0},
      {"effect", &classzyvMeshEffect, 1},
      {"effect", &classzyvEffect, 1},
      {"effect", &classzyvActor, 1},
      {"effect", &classzyvObject, 1},
      {"effect", &classzyvCubeExploIce, 0},
      {"effect", &classzyvDynamicObject, 0},
      {"button", &classzyvUICButton, 1},
      {"button", &classzyvUIComponent, 1},
      {"button", &classzyvObject, 1},
      {"button", &classzyvActor, 0},
      {"button", &classzyvUICCombo, 0},
      {"actor", &classzyvActor, 1},
      {"actor", &classzyvMap, 0},
      {"helper", &classzyvObject, 1},
      {"helper", &classzyvActor, 0},
  };
  for (const KindCase& c : cases) {
    // The null target is a case of its own, so its name must not be read through the pointer.
    SCOPED_TRACE(std::string(c.object) + " against " + (c.target != nullptr ? c.target->name : "null"));
    EXPECT_EQ(object(c.object)->IsKindOf(c.target), c.expected);
  }
}

TEST(ClassRegistry, EveryRecordDescendsFromTheRootAndOnlyTheRootHasNoParent) {
  // A hand-kept list: a newly registered class is covered only once it is added here.
  const ClassInfo* records[] = {
      &classzyvObject,       &classzyvActor,       &classzyvOffScreen, &classzyvTeamMark,     &classzyvPCGauage,
      &classzyvSnowEffect,   &classzyvUIComponent, &classzyvChickenFx, &classzyvCubeExploM,   &classzyvDynamicObject,
      &classzyvEffect,       &classzyvEventObj,    &classzyvFreezeFx,  &classzyvGrenadeObj,   &classzyvItemObj,
      &classzyvMap,          &classzyvNPC,         &classzyvRocketArm, &classzyvSAObj,        &classzyvStaticObject,
      &classzyvCharacter,    &classzyvCubeObj,     &classzyvPC,        &classzyvCubeObjBomb1, &classzyvMeshEffect,
      &classzyvCubeExploIce, &classzyvUICButton,   &classzyvUICCombo,  &classzyvUICNumbers,   &classzyvUICScroll,
      &classzyvUICModelView, &classzyvUIProgress};
  int without_parent = 0;
  for (const ClassInfo* record : records) {
    SCOPED_TRACE(record->name);
    // Holds for the root too, since a class counts as its own kind. A record cut off from the root
    // would fail here, so together with the count below the one without a parent must be the root.
    EXPECT_EQ(record->IsA(&classzyvObject), 1);
    EXPECT_EQ(record->IsA(record), 1);
    if (record->parent == nullptr) ++without_parent;
  }
  EXPECT_EQ(without_parent, 1);
  // Direct parents are checked by name, because reaching the root does not show that a class hangs
  // under the right one.
  EXPECT_EQ(classzyvCubeExploIce.parent, &classzyvMeshEffect);
  EXPECT_EQ(classzyvCubeObjBomb1.parent, &classzyvCubeObj);
  EXPECT_EQ(classzyvUIProgress.parent, &classzyvUIComponent);
  // A null class is no kind of anything and answers 0.
  EXPECT_EQ(ClassIsA(nullptr, &classzyvObject), 0);
}

TEST(ClassRegistry, CastToGivesTheObjectOrNull) {
  CubeLike cube;
  EXPECT_EQ(cube.CastTo(&classzyvCharacter), nullptr);
  // A successful cast gives back the same object; an unrelated or null class gives null.
  EXPECT_EQ(cube.CastTo(&classzyvDynamicObject), &cube);
  EXPECT_EQ(cube.CastTo(nullptr), nullptr);
}

TEST(ZyvObject, StartsClearAndKeepsTwentyCharactersOfAName) {
  zyvObject object;
  EXPECT_EQ(object.m_nValue0, 0);
  EXPECT_EQ(object.m_hArchive, nullptr);
  EXPECT_STREQ(object.m_szName, "");
  // 25 letters go in and the first 20, a to t, are kept with a terminator after them.
  object.SetName("abcdefghijklmnopqrstuvwxy");
  EXPECT_STREQ(object.m_szName, "abcdefghijklmnopqrst");
  // A shorter name must end with its own terminator, or the tail of the longer one would still
  // show behind it.
  object.SetName("short");
  EXPECT_STREQ(object.m_szName, "short");
}

TEST(GameHelperObject, FollowTargetChangesNothingAndAnswersMinusOne) {
  GameHelperObject helper;
  zyvActor target;
  helper.Init();
  helper.Update(0.5f);
  // The answer is -1 even with a valid target, and the mode and first vector checked below are
  // still zero afterwards.
  EXPECT_EQ(helper.FollowTarget(&target, 0.5f), -1);
  EXPECT_EQ(helper.m_nMode, 0);
  EXPECT_FALSE(helper.m_avVectors[0].NotEqual(Vec3()));
  helper.Release();
}

}  // namespace
