// A flat-3D control that shows models in the UI: its actors stand at the centre of its
// rectangle in front of the default camera, turn, scale and animate together, carry
// part models hung on named frames, and are drawn with the cell-shading effect.
#pragma once

#include <vector>

#include "shell/uicomponent.h"
#include "shell/zyvactor.h"

// The draw step of a mesh effect (the effects' own Render); the effects register it,
// since they stand above the UI controls. Without one, mesh effects are not drawn.
typedef int (*ModelViewEffectRender)(zyvActor* effect, float seconds);
void SetModelViewEffectRender(ModelViewEffectRender render);

class zyvUICModelView : public zyvUIComponent {
 public:
  zyvUICModelView();
  ~zyvUICModelView() override;

  int IsKindOf(const ClassInfo* target) const override;
  void Reset() override;
  void Release() override;
  virtual void Render3D(float seconds, int cell_shading);  // slot 10

  zyvActor* LoadModel(const char* mesh_archive, const char* mesh_file, const char* texture_directory,
                      const char* animation_archive, const char* animation_file, float scale, float rx, float ry,
                      float rz);
  // The view owns the actor from then on.
  void AddModel(zyvActor* actor, float scale, float rx, float ry, float rz);
  zyvActor* GetModel(DWORD index) const;
  void ClearModels();
  void SetYaw(float angle);
  void MoveTo(int x, DWORD y);
  void MoveAxis(int coordinate, int horizontal);
  void SetAnimation(int unit, int reset, int loop);
  void AttachPart(zyvActor* base, const char* base_frame, zyvActor* part, const char* part_frame, int link);
  // Indexes outside the list are ignored.
  void AttachModels(DWORD base, const char* base_frame, DWORD part, const char* part_frame, int link);
  void ReloadModel(DWORD index, const char* mesh_archive, const char* mesh_file, const char* texture_directory,
                   const char* animation_archive, const char* animation_file, float scale, float rx, float ry,
                   float rz);

  // The middle of the flat-3D rectangle at its depth.
  void Centre(float out[3]) const;

  std::vector<zyvActor*> m_vModels;

 private:
  static void LoadInto(zyvActor* actor, const char* mesh_archive, const char* mesh_file,
                       const char* texture_directory, const char* animation_archive, const char* animation_file);
  void PlaceAtCentre(zyvActor* actor);
};
