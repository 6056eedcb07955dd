// The game's run-time class registry: one record per class that other code must
// recognise at run time, each naming its parent. Classes are told apart by the
// identity of their records; the names are there for people reading a debugger.
#pragma once

struct ClassInfo {
  // Constant-initialised, so every record is complete before any other static
  // initialiser (of any translation unit) can ask about it.
  constexpr ClassInfo(const char* class_name, const ClassInfo* parent_record)
      : name(class_name), parent(parent_record) {}

  // 1 when this record is `target` or one of its ancestors is; 0 for a null target.
  int IsA(const ClassInfo* target) const;

  const char* name;
  const ClassInfo* parent;  // null for zyvObject only
};

// 1 when `record` is `target` or descends from it; 0 when `record` is null.
int ClassIsA(const ClassInfo* record, const ClassInfo* target);

// The registered classes. A class without a record of its own answers as its
// nearest registered ancestor does.
extern const ClassInfo classzyvObject;
extern const ClassInfo classzyvActor;
extern const ClassInfo classzyvOffScreen;
extern const ClassInfo classzyvTeamMark;
extern const ClassInfo classzyvPCGauage;
extern const ClassInfo classzyvSnowEffect;
extern const ClassInfo classzyvUIComponent;
extern const ClassInfo classzyvChickenFx;
extern const ClassInfo classzyvCubeExploM;
extern const ClassInfo classzyvDynamicObject;
extern const ClassInfo classzyvEffect;
extern const ClassInfo classzyvEventObj;
extern const ClassInfo classzyvFreezeFx;
extern const ClassInfo classzyvGrenadeObj;
extern const ClassInfo classzyvItemObj;
extern const ClassInfo classzyvMap;
extern const ClassInfo classzyvNPC;
extern const ClassInfo classzyvRocketArm;
extern const ClassInfo classzyvSAObj;
extern const ClassInfo classzyvStaticObject;
extern const ClassInfo classzyvCharacter;
extern const ClassInfo classzyvCubeObj;
extern const ClassInfo classzyvPC;
extern const ClassInfo classzyvCubeObjBomb1;
extern const ClassInfo classzyvMeshEffect;
extern const ClassInfo classzyvCubeExploIce;
extern const ClassInfo classzyvUICButton;
extern const ClassInfo classzyvUICCombo;
extern const ClassInfo classzyvUICNumbers;
extern const ClassInfo classzyvUICScroll;
extern const ClassInfo classzyvUICModelView;
extern const ClassInfo classzyvUIProgress;
