// The HP bar over a remote character's head: a back plate and a bar, both turned to the
// camera's yaw, the bar's width following the character's HP.
#pragma once

#include "kzdef.h"
#include "shell/zyvmath.h"
#include "shell/zyvobject.h"

class CameraController;
class TextureResource;
class zyvActor;

// Where the gauge's two models sit for a head point, the camera's yaw and the HP: the back
// plate at the point, the bar beside it, turned with the yaw, scaled by the HP's share.
struct PcGaugePlacement {
  Vec3 back;
  Vec3 bar;
  float bar_scale;
};
PcGaugePlacement PcGaugePlace(const Vec3& point, float yaw, float hp, float hp_max);

// The gauge's pictures, in the order they load.
enum PcGaugePicture : INT {
  PC_GAUGE_BACK = 0,
  PC_GAUGE_TEAM_ONE = 1,   // "Gauge01.jpg"
  PC_GAUGE_TEAM_ZERO = 2,  // "Gauge02.jpg"
  PC_GAUGE_PICTURES = 3,
};

class zyvPCGauage : public zyvObject {
 public:
  zyvPCGauage() = default;
  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  ~zyvPCGauage() override;                               // slot 1

  // The pictures and the two models from the gauge's archive; 0 when a model is missing.
  int Load();
  void Place(float x, float y, float z, float hp, float hp_max);
  void Render(float seconds);
  void Release();
  // The bar's picture by team: "Gauge01.jpg" for team 1, "Gauge02.jpg" otherwise.
  void SetTeam(INT team);

  TextureResource* m_pTex[PC_GAUGE_PICTURES] = {};
  zyvActor* m_pBar = nullptr;
  zyvActor* m_pBack = nullptr;
  INT m_nTeam = 0;
  zyvActor* m_pOwner = nullptr;
  CameraController* m_pCamera = nullptr;
  INT m_bVisible = 0;
};
