// The base of every object placed in the 3D scene: a mesh holder with a model and an
// optional animation, placement and offsets kept apart and drawn as their sum in the
// model's transform node, drawing and updating, the box pick test, the provider queries the world query
// hub asks of every scene object, and the shared cell-shading effect.
#pragma once

#include "shell/meshresource.h"
#include "shell/zyvmath.h"
#include "shell/zyvobject.h"
#include "vyr.h"
#include "vyrshader.h"

class CameraResource;
class TextureResource;

class zyvActor : public zyvObject {
 public:
  zyvActor();
  ~zyvActor() override;  // slot 1

  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  // Slot 2: takes the model's world matrix; subclasses build their parts and call it.
  virtual zyvActor* Create();
  // Slot 3: clears the per-life state; the mesh holder stays. Returns 0.
  virtual int Release();
  // Slot 4: links the scene camera for culling, then draws the mesh holder.
  virtual int Draw(float seconds, VYRVMHDRAWCALLBACK callback);
  // Slot 5.
  virtual int Update(float seconds);
  // Slot 6: this object was hit by a moving one.
  virtual void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector);
  // Slot 7: the object hit (filling `out_normal`), or null.
  virtual zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                  void* extra);
  // Slot 8: this object when the ray meets one of its mesh frames' boxes nearer than
  // `*nearest` (which it lowers), else null.
  virtual zyvActor* RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                           zyvActor* skip, __KZVECTOR* out_normal);
  // Slot 9.
  virtual zyvActor* AreaTest(zyvActor* mover, INT* out_word, __KZVECTOR* position, __KZVECTOR* out_vector, float size,
                             __KZVECTOR* out_normal, INT kind);
  // Slot 10: -10000 where there is no ground.
  virtual float GetGroundHeight(float x, float z);
  // Slots 11 to 13.
  virtual void SetPosition(float x, float y, float z);
  virtual void SetRotation(float x, float y, float z);
  virtual void SetScale(float x, float y, float z);
  // Slots 14 to 16.
  virtual void Touch(INT word);
  virtual void NotifyNeighbours(zyvActor* object, INT word);
  virtual int GetCellInfo(zyvActor* object, void* info);

  void SetBaseScale(float x, float y, float z);
  // Where an actor is put (SetPosition, SetRotation) and its offsets are kept apart and
  // drawn as their sum: what GetPosition and GetRotation read is what the setters took,
  // so writing it back leaves the actor where it is, and an offset set before or after
  // the placement draws the same.
  void SetPositionOffset(float x, float y, float z);
  void SetRotationOffset(float x, float y, float z);
  __KZVECTOR* GetPosition(__KZVECTOR* out) const;
  __KZVECTOR* GetRotation(__KZVECTOR* out) const;
  // Where the actor is drawn: its placement plus its offset.
  __KZVECTOR* GetDrawnPosition(__KZVECTOR* out) const;
  __KZVECTOR* GetDrawnRotation(__KZVECTOR* out) const;
  __KZVECTOR* GetScale(__KZVECTOR* out) const;
  // The model's +z axis in the world, from the matrix Create took.
  __KZVECTOR* GetForward(__KZVECTOR* out) const;

  int LoadMesh(__KZZGA* archive, const char* file_name, const char* texture_directory, DWORD unused = 0);
  int LoadAnimation(__KZZGA* archive, const char* file_name, DWORD load_flags);
  void SetAnimation(DWORD unit, int reset, int loop, int restart);
  // The next draws use `texture` on stage 0 of every resource (no reference taken).
  void SetDiffuseTexture(void* texture);
  float GetBoundingRadius() const;
  float GetModelHeight() const;
  static __VYRVMHFRAME* MeshFindFrame(__VYRVMHMODEL* model, const char* name);

  // Loads the shared cell-shading effect (once for the program) and this actor's
  // ramp texture onto stage 1 of its model; the archive's close result.
  int LoadCellShading();
  // Sets the effect's matrices, light, eye and outline values for one frame.
  static int CellShadingCallback(__VYRVMHFRAME* frame, __KZMATRIX* world);
  // Closes the shared effect; the next LoadCellShading loads it again.
  static void CloseCellShading();

  __VYRVMHMODEL* Model() const { return m_pMesh != nullptr ? m_pMesh->m_pModel : nullptr; }

  float m_afFootprint[8] = {};  // four (x, z) corners; written by subclasses
  INT m_bFinished = 0;          // an effect's run is over; cleared by Release
  INT m_anState[3] = {};
  MeshResource* m_pMesh = nullptr;
  CameraResource* m_pCamera = nullptr;
  zyvActor* m_pOwner = nullptr;  // not owned; left out of the collision tests of what it launches
  TextureResource* m_pToonTexture = nullptr;
  INT m_nWord1 = 0;
  Vec3 m_vPosition;  // where it was put, its offset not in it
  Vec3 m_vRotation;  // as it was turned, its offset not in it
  Vec3 m_vScale;
  Vec3 m_vPositionOffset;
  Vec3 m_vRotationOffset;
  Vec3 m_vBaseScale;
  Vec3 m_vExtra;  // not set by the base
  Matrix m_mWorld;
  INT m_bMatrixDirty = 0;
  INT m_anWords[2] = {};

 private:
  // The node of the holder's model, or null without one.
  VYRDEPICTFIELDS* ModelNode() const;
  void WriteNodeRotation(VYRDEPICTFIELDS* node, const __KZVECTOR& angles);
  // The node takes the drawn position or rotation.
  void DrawPosition();
  void DrawRotation();
};

// The shared cell-shading state, created by the first LoadCellShading.
extern VYRISHADER* CellShadingEffect;
extern D3DXHANDLE CellShadingTechnique;
// Outline width factor: 2.5, and 4.5 while a player character exists.
extern float CellShadingFactor;
