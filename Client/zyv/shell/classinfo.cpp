/*
 * Defines the class records and the walk that tells whether one class descends from another. The
 * records form a tree linked by parent pointers, with classzyvObject at its root. A test climbs
 * from a record towards the root and compares addresses, so the name strings play no part in the
 * answer.
 */
#include "shell/classinfo.h"

// The walk starts at the record itself, so a class counts as its own kind. From classzyvPC with
// target classzyvActor it visits zyvPC, zyvCharacter, zyvDynamicObject and zyvActor, then returns
// 1. With target classzyvEffect it climbs on past zyvObject to the null parent and returns 0.
int ClassIsA(const ClassInfo* record, const ClassInfo* target) {
  for (; record != nullptr; record = record->parent)
    if (record == target) return 1;
  return 0;
}

int ClassInfo::IsA(const ClassInfo* target) const { return ClassIsA(this, target); }

// A constexpr object has internal linkage by default; the extern declarations in the header are
// what let other translation units link to these records, so a new record needs its line there
// too.
constexpr ClassInfo classzyvObject("zyvObject", nullptr);
constexpr ClassInfo classzyvActor("zyvActor", &classzyvObject);
constexpr ClassInfo classzyvOffScreen("zyvOffScreen", &classzyvObject);
constexpr ClassInfo classzyvTeamMark("zyvTeamMark", &classzyvObject);
constexpr ClassInfo classzyvPCGauage("zyvPCGauage", &classzyvObject);
constexpr ClassInfo classzyvSnowEffect("zyvSnowEffect", &classzyvObject);
constexpr ClassInfo classzyvUIComponent("zyvUIComponent", &classzyvObject);
constexpr ClassInfo classzyvChickenFx("zyvChickenFx", &classzyvActor);
constexpr ClassInfo classzyvCubeExploM("zyvCubeExploM", &classzyvActor);
constexpr ClassInfo classzyvDynamicObject("zyvDynamicObject", &classzyvActor);
constexpr ClassInfo classzyvEffect("zyvEffect", &classzyvActor);
constexpr ClassInfo classzyvEventObj("zyvEventObj", &classzyvActor);
constexpr ClassInfo classzyvFreezeFx("zyvFreezeFx", &classzyvActor);
constexpr ClassInfo classzyvGrenadeObj("zyvGrenadeObj", &classzyvActor);
constexpr ClassInfo classzyvItemObj("zyvItemObj", &classzyvActor);
constexpr ClassInfo classzyvMap("zyvMap", &classzyvActor);
constexpr ClassInfo classzyvNPC("zyvNPC", &classzyvActor);
constexpr ClassInfo classzyvRocketArm("zyvRocketArm", &classzyvActor);
constexpr ClassInfo classzyvSAObj("zyvSAObj", &classzyvActor);
constexpr ClassInfo classzyvStaticObject("zyvStaticObject", &classzyvActor);
constexpr ClassInfo classzyvCharacter("zyvCharacter", &classzyvDynamicObject);
constexpr ClassInfo classzyvCubeObj("zyvCubeObj", &classzyvDynamicObject);
constexpr ClassInfo classzyvPC("zyvPC", &classzyvCharacter);
constexpr ClassInfo classzyvCubeObjBomb1("zyvCubeObjBomb1", &classzyvCubeObj);
constexpr ClassInfo classzyvMeshEffect("zyvMeshEffect", &classzyvEffect);
constexpr ClassInfo classzyvCubeExploIce("zyvCubeExploIce", &classzyvMeshEffect);
constexpr ClassInfo classzyvUICButton("zyvUICButton", &classzyvUIComponent);
constexpr ClassInfo classzyvUICCombo("zyvUICCombo", &classzyvUIComponent);
constexpr ClassInfo classzyvUICNumbers("zyvUICNumbers", &classzyvUIComponent);
constexpr ClassInfo classzyvUICScroll("zyvUICScroll", &classzyvUIComponent);
constexpr ClassInfo classzyvUICModelView("zyvUICModelView", &classzyvUIComponent);
constexpr ClassInfo classzyvUIProgress("zyvUIProgress", &classzyvUIComponent);
