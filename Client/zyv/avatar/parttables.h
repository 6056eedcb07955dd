// The file names the figure's part models load, by index, each table written once:
// avatar bodies with their face pictures and expressions, helmets, back items,
// goggles, hands and weapons, and the motion sets. Mesh names are stored without their
// folder, CharacterMeshFolder; the lookups answer null (or an empty text) for an index
// outside a table, so a model given a bad index from an equipment record loads nothing.
#pragma once

#include <string>

#include "kzdef.h"

#define AVATAR_COUNT 15
#define FACE_ROW_COUNT 10
#define AVATAR_HELMET_COUNT 15
#define ITEM_HELMET_COUNT 35
#define BAG_COUNT 53
#define GOGGLE_COUNT 5
#define HAND_BODY_COUNT 49
#define WEAPON_COUNT 40
#define HAND_TABLE_COUNT (HAND_BODY_COUNT + WEAPON_COUNT)
#define MOTION_SET_COUNT 3

// Rows of an avatar's face pictures.
enum FaceRow : int {
  FACE_HI = 0,
  FACE_SMILE = 1,
  FACE_DANCE = 2,
  FACE_EYEMOTION = 3,
  FACE_LOVE = 4,
  FACE_SCALE = 5,
  FACE_CRY = 6,
  FACE_SLEEP = 7,
  FACE_PLAIN = 8,
  FACE_FIRE = 9,
};

extern const char CharacterMeshFolder[];  // ".\Meshs\Character\"
extern const char AvatarArchive[];
extern const char HelmetArchive[];
extern const char BagArchive[];
extern const char GoggleArchive[];
extern const char HandArchive[];
extern const char BodyArchive[];

// A motion archive and the motion file in it.
struct MotionFile {
  const char* archive;
  const char* file;
};

// The one motion every avatar part uses when no set is given.
extern const MotionFile AvatarMotion;
// Sets N, T and S (0 to 2) of the body, the hand and the avatar parts.
extern const MotionFile BodyMotionSets[MOTION_SET_COUNT];
extern const MotionFile HandMotionSets[MOTION_SET_COUNT];
extern const MotionFile AvatarMotionSets[MOTION_SET_COUNT];
// The null-named set for a set number outside 0 to 2.
const MotionFile* MotionSet(const MotionFile (&sets)[MOTION_SET_COUNT], int set);

// The transformation bodies, kind 0 the hero and 1 the uggro: mesh and motion.
#define CHANGE_KIND_COUNT 2
struct ChangeBody {
  const char* mesh;
  const char* motion;
};
extern const char ChangeArchive[];
extern const char ChangeMotionArchive[];
extern const ChangeBody ChangeBodies[CHANGE_KIND_COUNT];

// ".\Meshs\Character\" + name; empty for a null or empty name.
std::string CharacterMeshPath(const char* name);

// The body of a body colour (the shell's body mesh table), without its folder.
std::string BodyMeshName(int index);
const char* AvatarMeshName(int avatar);
// The frame of the avatar's mesh whose material shows the face.
const char* FaceFrameName(int avatar);
// The face picture of `row` for `avatar`, with its folder.
std::string FaceTextureName(int avatar, int row);
// The face row an expression shows: `type` with a held (non-zero) or passing `mode`.
int FaceRowOfExpression(int mode, int type);

// The avatar helmets (by avatar), then the item helmets: one list.
const char* HelmetMeshName(int index);
const char* BagMeshName(int index);
const char* GoggleMeshName(int index);
// Entries 0 to 48 are the hand bodies (by body colour), 49 to 88 the weapons 1 to 40.
std::string HandMeshName(int index);
// Weapons 1 to 40.
const char* WeaponMeshName(int weapon);
