// The shared cell-shading effect of the scene objects: loaded once from its archive
// for the whole program, with each actor's ramp texture on stage 1 of its model.
#include <cstring>

#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/resourceobject.h"
#include "shell/zyvactor.h"

// Shared by all actors: the first successful load fills it, and CloseCellShading ends it for every
// one of them, not just for the actor it is called on.
VYRISHADER* CellShadingEffect = nullptr;
D3DXHANDLE CellShadingTechnique = nullptr;
float CellShadingFactor = 2.5f;

namespace {

const char kArchiveName[] = ".\\Effects\\CellShading.zga";
const char kEffectName[] = ".\\Effects\\CellShading.fx";
const char kRampName[] = ".\\Effects\\t_toon.bmp";

struct CellShadingHandles {
  D3DXHANDLE matVP, matW, matWVP, vLightPos, vEyePos, vCommon;
};
// Parameter handles belong to the loaded effect, so they are looked up right after it loads and
// cleared when it closes.
CellShadingHandles g_handles{};

int LoadSharedEffect(__KZZGA* archive) {
  // Later actors stop here and reuse the effect; they open the archive only for their ramp
  // texture.
  if (CellShadingEffect != nullptr) return 1;
  void* effect = nullptr;
  if (!VYRLoadShader(&effect, archive, kEffectName, VYRSHADERPROFILE_FX)) return 0;
  CellShadingEffect = static_cast<VYRISHADER*>(effect);
  CellShadingTechnique = VYRShaderGetTechnique(CellShadingEffect, "CellShading");
  g_handles.matVP = VYRShaderGetEffect(CellShadingEffect, "matVP");
  g_handles.matW = VYRShaderGetEffect(CellShadingEffect, "matW");
  g_handles.matWVP = VYRShaderGetEffect(CellShadingEffect, "matWVP");
  g_handles.vLightPos = VYRShaderGetEffect(CellShadingEffect, "vLightPos");
  g_handles.vEyePos = VYRShaderGetEffect(CellShadingEffect, "vEyePos");
  g_handles.vCommon = VYRShaderGetEffect(CellShadingEffect, "vCommon");
  return 1;
}

const D3DXMATRIX* AsD3DX(const __KZMATRIX* m) { return reinterpret_cast<const D3DXMATRIX*>(m); }

}  // namespace

int zyvActor::LoadCellShading() {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchiveName);
  if (!LoadSharedEffect(archive)) {
    // The archive is closed on this path too, since the normal close at the end is not reached.
    KZCloseZGA(archive);
    return 0;
  }
  // A second load on the same actor replaces its ramp rather than leaking it.
  if (m_pToonTexture != nullptr) m_pToonTexture->Release();
  m_pToonTexture = TextureResource::CreateFromFile(archive, kRampName, 0);
  // A missing ramp does not fail the load: stage 1 is then left as it was, and the result is still
  // that of closing the archive.
  if (m_pToonTexture != nullptr) VYRVMHSetTexStageTexture(Model(), 1, m_pToonTexture->GetHandle());
  return KZCloseZGA(archive);
}

void zyvActor::CloseCellShading() {
  KZInterfaceClose(CellShadingEffect);
  CellShadingEffect = nullptr;
  CellShadingTechnique = nullptr;
  g_handles = {};
}

int zyvActor::CellShadingCallback(__VYRVMHFRAME*, __KZMATRIX* world) {
  const D3DXVECTOR4 light(50.0f, 100.0f, 50.0f, 0.0f);
  // The eye and the common values start with fixed defaults, which stay in use when no scene
  // camera is set. A controller without a camera resource replaces only the aspect and the width.
  D3DXVECTOR4 eye(0.0f, 0.0f, -5.0f, 0.0f);
  D3DXVECTOR4 common(CellShadingFactor, 1.3f, 1024.0f, 0.0f);
  if (g_pCamera != nullptr) {
    if (g_pCamera->m_pCamera != nullptr) {
      const Vec3& e = g_pCamera->m_pCamera->m_vEye;
      eye = D3DXVECTOR4(e.x, e.y, e.z, 0.0f);
    }
    common.y = g_pCamera->m_fAspect;
    common.z = static_cast<float>(g_pCamera->m_nWidth);
  }
  Matrix projection, view, world_view, world_view_projection, view_projection;
  // Projection and view are read back from the device, so the shader works with the transforms now
  // set there, such as those from the camera controller's Apply.
  VYRGetProjTransform(reinterpret_cast<D3DMATRIX*>(&projection));
  VYRGetViewTransform(reinterpret_cast<D3DMATRIX*>(&view));
  // The products run world, then view, then projection, the order for row vectors; swapping the
  // operands would give a different transform.
  MatrixMultiply(&world_view, world, &view);
  MatrixMultiply(&world_view_projection, &world_view, &projection);
  MatrixMultiply(&view_projection, &view, &projection);

  VYRShaderEffectSetMatrix(CellShadingEffect, g_handles.matVP, AsD3DX(&view_projection));
  VYRShaderEffectSetMatrix(CellShadingEffect, g_handles.matW, AsD3DX(world));
  VYRShaderEffectSetMatrix(CellShadingEffect, g_handles.matWVP, AsD3DX(&world_view_projection));
  VYRShaderEffectSetVector4(CellShadingEffect, g_handles.vLightPos, &light);
  VYRShaderEffectSetVector4(CellShadingEffect, g_handles.vEyePos, &eye);
  VYRShaderEffectSetVector4(CellShadingEffect, g_handles.vCommon, &common);
  // The commit comes last, after all six parameters hold this call's values, and its result is
  // what the callback returns.
  return VYRShaderCommit(CellShadingEffect);
}
