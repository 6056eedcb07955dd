// The mesh holder of a scene object: a VMH model with its optional VAN animation,
// updated (animation, transform node, frame matrices culled against a linked camera)
// at most once per draw. MeshDepict reads the transform node the game writes: scale
// on the local matrix's diagonal, rotation matrix as parent, angles in the second
// vector.
#pragma once

#include <string>

#include "shell/resourceobject.h"
#include "vyr.h"
#include "vyrvan.h"

class CameraResource;

class MeshDepict {
 public:
  virtual ~MeshDepict() = default;

  // Each does nothing when there is no node or no out vector.
  // Inline: the pick test reads them for every object a pick passes.
  void GetPosition(__KZVECTOR* out) const {
    if (Node() != nullptr && out != nullptr) *out = Node()->position;
  }
  void GetRotation(__KZVECTOR* out) const;
  void GetScale(__KZVECTOR* out) const {
    if (Node() == nullptr || out == nullptr) return;
    const __KZMATRIX& local = Node()->local;
    *out = {local._11, local._22, local._33};
  }

  // The node's fields, or null without a node.
  VYRDEPICTFIELDS* Node() const {
    return m_pDepict != nullptr ? &static_cast<VYRIDEPICT*>(m_pDepict)->depict : nullptr;
  }

  void* m_pDepict = nullptr;  // an engine object that begins with a transform node
};

#define RESOURCE_KIND_MESH 0xFF761211u

class MeshResource : public ResourceObject, public MeshDepict {
 public:
  MeshResource();

  // A fresh holder through `out`; the owner calls its Create before any load.
  static int Create(MeshResource** out);

  int Create() override;
  int Close() override;

  // 1 with the model loaded, its textures, declaration and buffer made.
  int LoadMesh(__KZZGA* archive, const char* file_name, const char* texture_directory, DWORD load_flags);
  // 1 with the animation loaded (and linked to the model by name when there is one).
  int LoadAnimation(__KZZGA* archive, const char* file_name, DWORD load_flags);
  int CloneMesh(__VYRVMHMODEL* source, const char* name);
  int CloneAnimation(__VYRVANANIMATION* source, const char* name);
  // Makes unit `index` current (an index past the units keeps the current one); with
  // `reset`, the model's rest pose and the unit at its start (its end when reversed).
  void SelectAnimation(DWORD index, int reset);
  int Update(float seconds);
  // Updates first unless Update ran since the last draw.
  int Draw(float seconds, VYRVMHDRAWCALLBACK callback);
  float GetBoundingRadius() const {
    return m_pModel != nullptr && m_pModel->frame_count != 0 ? m_pModel->frames[0].sphere_radius : 0.0f;
  }
  // 1 for a non-looping unit that has run out of its start-to-end range.
  int IsAnimationOutside() const;

  __VYRVMHMODEL* Model() const { return m_pModel; }
  __VYRVANANIMATION* Animation() const { return m_pAnimation; }

  std::string m_strMeshFile;
  std::string m_strAnimFile;
  __VYRVMHMODEL* m_pModel = nullptr;
  __VYRVANANIMATION* m_pAnimation = nullptr;
  void* m_pExtra = nullptr;
  CameraResource* m_pCamera = nullptr;
  INT m_bUpdated = 0;

 private:
  void UpdateSteps(float seconds);
};
