/*
 * Opens archives around mesh and motion loads and attaches frames of one model to another.
 * PartArchive borrows the holder's handle, so two of them must not overlap on one object. The load
 * functions wrap it for a single file; callers with several files keep one open across their
 * loads.
 */
#include "avatar/partloading.h"

#include "avatar/parttables.h"
#include "shell/application.h"

PartArchive::PartArchive(zyvObject* holder, const char* path) : m_pHolder(holder) {
  KZOpenZGA(&holder->m_hArchive, path);
}

PartArchive::~PartArchive() {
  KZCloseZGA(m_pHolder->m_hArchive);
  // Cleared so that the holder does not keep the handle of a closed archive.
  m_pHolder->m_hArchive = nullptr;
}

int LoadPartMesh(zyvActor* actor, const char* archive, const char* mesh_path) {
  if (mesh_path == nullptr || mesh_path[0] == '\0') {
    if (actor->m_pMesh != nullptr) actor->m_pMesh->Close();
    return 0;
  }
  PartArchive open(actor, archive);
  return actor->LoadMesh(open.Get(), mesh_path, CharacterMeshFolder);
}

int LoadPartMotion(zyvActor* actor, const char* archive, const char* motion_file) {
  if (archive == nullptr || motion_file == nullptr) return 0;
  PartArchive open(actor, archive);
  return actor->LoadAnimation(open.Get(), motion_file, 0);
}

void LinkPartFrame(zyvActor* part, const char* part_frame, zyvActor* base, const char* base_frame) {
  if (part == nullptr || base == nullptr) return;
  __VYRVMHFRAME* bone = zyvActor::MeshFindFrame(base->Model(), base_frame);
  __VYRVMHFRAME* hung = zyvActor::MeshFindFrame(part->Model(), part_frame);
  if (bone == nullptr || hung == nullptr) return;
  // The part keeps an address inside the base's frame, so the link holds only while that model
  // exists. Replacing the base's mesh calls for linking again.
  hung->parent_matrix = &bone->world;
  VYRVMHFrameSetPaletteTM(hung, &bone->bone_offset);
}

void BindPartFrame(zyvActor* part, const char* part_frame, zyvActor* base, const char* base_frame) {
  if (part == nullptr || base == nullptr) return;
  __VYRVMHFRAME* bone = zyvActor::MeshFindFrame(base->Model(), base_frame);
  __VYRVMHFRAME* bound = zyvActor::MeshFindFrame(part->Model(), part_frame);
  if (bone == nullptr || bound == nullptr) return;
  // Parent, id and matrix are set together so that all three name the same frame.
  bound->parent = bone;
  bound->parent_id = bone->id;
  bound->parent_matrix = &bone->world;
}

double ApplicationClock() {
  const Application* application = Application::GetInstance();
  return application != nullptr ? application->time : 0.0;
}
