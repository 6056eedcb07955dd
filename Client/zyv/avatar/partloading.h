// The load steps the part models share: meshes and motions out of an archive that is
// open just around the loads, held in the loading object's archive handle meanwhile.
#pragma once

#include "shell/zyvactor.h"

// Opens the archive at `path` into the holder's handle for the length of a scope (a
// failed open leaves the handle null, and the loads read the disk).
class PartArchive {
 public:
  PartArchive(zyvObject* holder, const char* path);
  ~PartArchive();
  PartArchive(const PartArchive&) = delete;
  PartArchive& operator=(const PartArchive&) = delete;

  __KZZGA* Get() const { return m_pHolder->m_hArchive; }

 private:
  zyvObject* m_pHolder;
};

// Loads `mesh_path` from `archive` (pictures from the character folder) into the
// actor's holder; a null or empty path empties the holder. 1 when a mesh loaded.
int LoadPartMesh(zyvActor* actor, const char* archive, const char* mesh_path);
// Loads the motion file of `archive` into the actor's holder; nothing for a null
// archive or file. 1 when a motion loaded.
int LoadPartMotion(zyvActor* actor, const char* archive, const char* motion_file);
// Hangs `part`'s frame on `base`'s: it follows that frame's world matrix and takes its
// palette matrix, which is a copy and has to be taken again whenever the base has moved.
// Nothing without either actor or when either model lacks its frame.
void LinkPartFrame(zyvActor* part, const char* part_frame, zyvActor* base, const char* base_frame);
// Makes `part`'s frame a child of `base`'s: its own matrix stays relative, so it stands
// where the base frame stands. Nothing without either actor or frame.
void BindPartFrame(zyvActor* part, const char* part_frame, zyvActor* base, const char* base_frame);
// The application clock in seconds, 0 before there is an application.
double ApplicationClock();
