// The sprite the cube and arena effects make for their children: named, with the mesh
// loaded from its archive and its pictures from ".\Effects\", or cloned from a mesh
// loaded once; and the store of such meshes a field of effects shares.
#pragma once

#include <map>
#include <string>

#include "fx/zyvspritefx.h"

// A new sprite (null when it cannot be allocated); a missing archive or mesh leaves it
// without a model.
AnimatedSprite* NewMeshSprite(const char* name, const char* archive_name, const char* mesh);
// A new sprite whose mesh is a clone of `source` (sharing its buffers and textures);
// without a source it has no model.
AnimatedSprite* NewClonedSprite(const char* name, __VYRVMHMODEL* source, const char* mesh);
// Gives `actor` a clone of `source` under `name`; 0 when there is none to clone.
int CloneActorMesh(zyvActor* actor, __VYRVMHMODEL* source, const char* name);

// Effect meshes by archive and file, each read the first time it is asked for, so
// that a thousand cubes making the same effects open their files once.
class EffectMeshStore {
 public:
  // The mesh of `mesh` in `archive_name` (pictures from `picture_folder`), or null when
  // it cannot be loaded; owned by the store.
  __VYRVMHMODEL* Mesh(const char* archive_name, const char* mesh, const char* picture_folder = ".\\Effects\\");
  // The meshes are engine objects: they go now, not when the store is freed.
  void Release();

 private:
  std::map<std::string, zyvActor> m_Meshes;
};
// The child settings of `emitter` (grow, fade mode, alpha reference, alpha) on `child`.
void TakeChildSettings(const zyvSpriteFx& emitter, AnimatedSprite* child);
