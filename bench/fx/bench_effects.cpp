// One frame of 500 mesh effects (fade 3, ping-pong scale, each following a moving
// actor) and 20 emitters of 10 billboard sprites, updated and drawn, against a plain
// loop that computes the same alphas, scales and places, sets the same states and
// draws the same models through the engine, in the same run on the same device. A
// frame is a clear, the drawing and a read of one pixel, which waits for the frame.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine_frame.h"
#include "fx/zyvmesheffect.h"
#include "fx/zyvspritefx.h"
#include "fxwriters.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "zgawriter.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The i-th effect follows actor i % kFollowed, so with 500 effects and 50 actors ten effects share
// each actor's place.
constexpr int kEffects = 500;
constexpr int kFollowed = 50;
constexpr int kEmitters = 20;
constexpr int kSprites = 10;
constexpr float kFrame = 0.016f;
constexpr float kLife = 2.0f;
constexpr float kPi = 3.14159265f;
const char kPlane[] = "plane.vmh";

// Builds the plane, its texture and the still picture into one archive in the temp folder and
// returns its path. The unnamed stream closes at the end of its statement, so the file is complete
// before anyone opens it.
std::string EffectArchive() {
  ZgaWriteOptions options;
  options.dot_entries = true;
  const std::string bytes =
      ZgaBuildArchive({ZgaFile(kPlane, modelwriter::WriteVmh(fxwriters::UnitPlane())),
                       ZgaFile(fxwriters::kSolidTextureName, fxwriters::SolidTexture()),
                       ZgaFile("still.vxt", fxwriters::WriteVxt({{fxwriters::kSolidTextureName}, 1.0f}))},
                      options);
  const std::string path = (std::filesystem::temp_directory_path() / "bench_effects.zga").string();
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The i-th followed actor's place at `time`: a slow circle.
Vec3 Place(int i, float time) {
  // The 0.3 per index keeps neighbours out of step on their circles. The circle's centre is a grid
  // cell ten to a row: i = 23 gives column 3 - 4.5 = -1.5 and, by integer division, row 2 - 2 = 0.
  const float angle = time + static_cast<float>(i) * 0.3f;
  return Vec3(static_cast<float>(i % 10) - 4.5f + 0.2f * std::cos(angle),
              static_cast<float>(i / 10) - 2.0f + 0.2f * std::sin(angle), 12.0f);
}

// Members are destroyed in reverse order, so the archive path, the camera and the followed actors
// outlast the effects and emitters that are given pointers to them.
struct Scene {
  std::string archive_path = EffectArchive();
  CameraController camera;
  std::vector<std::unique_ptr<zyvActor>> followed;
  std::vector<std::unique_ptr<zyvMeshEffect>> effects;
  std::vector<std::unique_ptr<zyvSpriteFx>> emitters;
  // The plain loop's own models and their curves.
  std::vector<__VYRVMHMODEL*> models;
  // One entry per mesh effect, by the same index as the first kEffects models; the sprites' models
  // after those have none. The sign of speed is the direction the scale is moving.
  std::vector<float> elapsed, scale, speed;
  // Shared by both sides: whichever frame runs moves the actors on from where the last one left
  // them.
  float time = 0.0f;

  Scene() {
    bench::CreateEngineDevice(u"effects", kWidth, kHeight);
    camera.Init();
    camera.m_pCamera->SetView({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    __KZZGA* zga = nullptr;
    if (!KZOpenZGA(&zga, archive_path.c_str())) bench::Fail("no archive");
    for (int i = 0; i < kFollowed; ++i) followed.push_back(std::make_unique<zyvActor>());
    for (int i = 0; i < kEffects; ++i) {
      auto effect = std::make_unique<zyvMeshEffect>();
      if (!effect->LoadMesh(zga, kPlane, "")) bench::Fail("no plane");
      effect->SetAlpha(0, 255, 3);
      effect->SetScaleAnim(0.5f, 1.0f, 3, 2.0f, 1, 1, 1);
      effect->m_pFollow = followed[static_cast<size_t>(i % kFollowed)].get();
      effect->Launch(0, 0, 0, 0, 0, 0, kLife, 0, 0);
      // Effect 250 starts 1.0 s into its life. With a life of 125 frames, about four of the 500
      // end in each frame instead of all at once.
      effect->m_fElapsed = kLife * static_cast<float>(i) / kEffects;  // spread over the life
      effects.push_back(std::move(effect));
      models.push_back(LoadModel(zga));
      elapsed.push_back(kLife * static_cast<float>(i) / kEffects);
      // The start and speed given to SetScaleAnim above; DirectFrame carries them on from here.
      scale.push_back(0.5f);
      speed.push_back(2.0f);
    }
    KZCloseZGA(zga);
    for (int e = 0; e < kEmitters; ++e) {
      auto emitter = std::make_unique<zyvSpriteFx>();
      emitter->m_pszMeshArchive = emitter->m_pszTextureArchive = archive_path.c_str();
      emitter->m_fChildFps = 1.0f;
      emitter->m_bBillboard = 1;
      emitter->m_pCameraController = &camera;
      emitter->SetFiles(kPlane, "still.vxt");
      emitter->SetScale(0.5f, 0.5f, 0.5f);
      for (int s = 0; s < kSprites; ++s) {
        // Sprites take places by a running index: emitter 3's sprite 4 is number 34 with a roll of
        // 0.4. DirectFrame gets the same roll back from 34 % kSprites.
        const Vec3 at = Place(e * kSprites + s, 0.0f);
        if (emitter->Spawn(WideString(), at.x, at.y - 1.0f, at.z + 2.0f, 0, 0, 0.1f * s) == nullptr)
          bench::Fail("no sprite");
      }
      emitter->m_bActive = 1;
      emitters.push_back(std::move(emitter));
    }
    zga = nullptr;
    if (!KZOpenZGA(&zga, archive_path.c_str())) bench::Fail("no archive");
    // These must come after the effects' models, since DirectFrame finds sprite i at kEffects + i.
    for (int i = 0; i < kEmitters * kSprites; ++i) models.push_back(LoadModel(zga));
    KZCloseZGA(zga);
  }

  static __VYRVMHMODEL* LoadModel(__KZZGA* zga) {
    void* model = nullptr;
    if (!VYRLoadVMH(&model, zga, kPlane, 0)) bench::Fail("no model");
    auto* vmh = static_cast<__VYRVMHMODEL*>(model);
    VYRVMHLoadTexture(vmh, zga, "");
    VYRVMHSetSysVertexDeclaration(vmh, 4);
    VYRVMHCreateBuffer(vmh, VYRVMHBLEND_SOFTWARE, 0);
    return vmh;
  }

  void BeginFrame() {
    camera.Apply(0.0f);
    VYRTurnLighting(0);
    bench::BeginEngineFrame();
  }

  // Both frames call this first, so the cost of moving the actors falls on each side alike and the
  // places are current before they are read.
  void MoveFollowed() {
    time += kFrame;
    for (int i = 0; i < kFollowed; ++i) {
      const Vec3 at = Place(i, time);
      followed[static_cast<size_t>(i)]->SetPosition(at.x, at.y, at.z);
    }
  }

  void EffectsFrame() {
    MoveFollowed();
    BeginFrame();
    for (auto& effect : effects) {
      effect->Update(kFrame);
      // A finished effect is launched again before it is drawn, which keeps all 500 in the frame.
      // DirectFrame does the same by setting its elapsed time back to zero.
      if (effect->m_bFinished) effect->Launch(0, 0, 0, 0, 0, 0, kLife, 0, 0);
      effect->Render(kFrame);
    }
    // Without depth writes, overlapping blended sprites don't cut each other out. They are turned
    // on again below for the next frame's effects.
    VYRTurnZWrite(0);
    for (auto& emitter : emitters) {
      emitter->Update(kFrame);
      emitter->Render(kFrame);
    }
    VYRTurnZWrite(1);
    bench::EndEngineFrame();
  }

  // The same work written out: the fade and scale curves, the followed place, the
  // node and its states, the draw; then the sprites turned to the camera. Like the
  // effects and sprites, whose actors have no camera, the models are placed without a
  // frustum test.
  void DirectFrame() {
    MoveFollowed();
    BeginFrame();
    for (int i = 0; i < kEffects; ++i) {
      float& t = elapsed[static_cast<size_t>(i)];
      float& s = scale[static_cast<size_t>(i)];
      float& v = speed[static_cast<size_t>(i)];
      t += kFrame;
      if (t >= kLife) t = 0.0f;
      // A step is 0.016 * 0.5 * 2 = 0.016, so the way from 0.5 to 1.0 takes 32 frames. The clamp
      // puts the scale exactly on the limit before the speed turns, so the next step leads back
      // inside the range.
      s += kFrame * 0.5f * v;
      if (s >= 1.0f || s <= 0.5f) {
        s = s >= 1.0f ? 1.0f : 0.5f;
        v = -v;
      }
      // A quarter cosine from 255 down towards 0: halfway through the life, t = 1, it gives 180.
      const int alpha = static_cast<int>(std::cos(t / kLife * kPi / 2) * 255.0f);
      __VYRVMHMODEL* model = models[static_cast<size_t>(i)];
      // The cast relies on the model's memory beginning with its VYRIDEPICT part.
      VYRDEPICTFIELDS* node = &reinterpret_cast<VYRIDEPICT*>(model)->depict;
      node->position = followed[static_cast<size_t>(i % kFollowed)]->m_vPosition;
      node->local._11 = node->local._22 = node->local._33 = s;
      // Position and scale have to be written before the two updates, and both come before the
      // draw.
      VYRDepictUpdate(model);
      VYRVMHUpdate(model);
      VYRTurnAlphaTestCmp(1, 0, 7);
      VYRTurnAlphaBlend(1);
      VYRTurnAlphaBlendTransparent(static_cast<DWORD>(alpha < 0 ? 0 : alpha));
      VYRVMHDraw(model, nullptr);
      VYRTurnAlphaBlendTransparent(255);
      VYRTurnAlphaBlend(0);
      VYRTurnAlphaTest(0);
    }
    VYRTurnZWrite(0);
    Vec3 view;
    // One reading of the camera's angles serves every sprite in the frame.
    camera.m_pCamera->GetAngles(&view);
    for (int i = 0; i < kEmitters * kSprites; ++i) {
      __VYRVMHMODEL* model = models[static_cast<size_t>(kEffects + i)];
      VYRDEPICTFIELDS* node = &reinterpret_cast<VYRIDEPICT*>(model)->depict;
      const Vec3 at = Place(i, 0.0f);
      node->position = Vec3(at.x, at.y - 1.0f, at.z + 2.0f);
      // The first two angles are the camera's, which turns the sprite to it; the third is the
      // sprite's own roll.
      node->second_vector = Vec3(view.x, view.y, 0.1f * static_cast<float>(i % kSprites));
      MatrixRotationYawPitchRoll(&node->parent, &node->second_vector);
      node->local._11 = node->local._22 = node->local._33 = 0.5f;
      VYRDepictUpdate(model);
      VYRVMHUpdate(model);
      VYRTurnAlphaBlend(1);
      // The reference is 1 here and 0 for the effects: compare 7 is greater-or-equal, so a
      // sprite's pixels with alpha 0 are dropped, while an effect's all pass.
      VYRTurnAlphaTestCmp(1, 1, 7);
      VYRVMHDraw(model, nullptr);
      VYRTurnAlphaBlendTransparent(255);
      VYRTurnAlphaTest(0);
      VYRTurnAlphaBlend(0);
    }
    VYRTurnZWrite(1);
    bench::EndEngineFrame();
  }
};

// The initializer does the registering before main runs; the value itself is not read.
[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_DirectEngine", &Scene::DirectFrame, "BM_Effects", &Scene::EffectsFrame);

}  // namespace

BX_BENCHMARK_MAIN_INTERLEAVED()
