// The fixed numbers of a player character's arms: the arm type each weapon has, the
// delays an arm type adds to its shot interval, and the timing of the extra volley shots
// of arm types 2 and 4. Pure functions, shared by the firing code and the attack state.
#pragma once

// The arm type of the constructor, kept by weapons the type table does not list.
#define ARM_TYPE_DEFAULT 1
#define ARM_TYPE_TWIN 2
#define ARM_TYPE_FOUR_SHOT 4
#define ARM_TYPE_ZOOM 6
// Weapon numbers a server may name (item code - 13000).
#define ARM_FIRST_WEAPON 1
#define ARM_LAST_WEAPON 40
// The basic shot of the right mouse button: no rounds, its own delay and speed.
#define ARM_BASIC_SHOT_DELAY 0.5f
#define ARM_BASIC_SHOT_SPEED 200.0f
// A transformed body's shot delay (form 1).
#define ARM_FORM_SHOT_DELAY 0.85f

// 1 for a weapon number the server may send (1 to 40).
int IsWeaponNumber(int weapon);
// The arm type of weapon index k (weapon number - 1): the twelve listed weapons have
// their own type; every other index keeps the default type.
int ArmTypeOfWeapon(int k);
// The seconds `m_fShotTimer` must reach before the arm of `arm_type` fires again.
float ArmShotDelay(float interval, int arm_type);
// The seconds after which the aim cursor shows the arm ready again: the shot delay while
// the attack's volley is not over, the bare interval after a basic shot.
float ArmReadyInterval(float interval, int arm_type, int volley, int extra_shot);
// The shot timer an arm change leaves, so the new arm waits out its interval.
float ArmChangeShotTimer(float interval, int arm_type);
// How many extra shots an attack of `arm_type` fires (0 for most types).
int ArmVolleyShots(int arm_type);
// The shot timer at which volley shot `volley` (counted from 0) is due; a type without
// volleys is never due.
float ArmVolleyDue(int arm_type, int volley, float interval);
