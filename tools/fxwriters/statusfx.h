// Writers of the status effects' and screen overlays' archives: the freeze's ice
// blocks and their motions, the chicken and its puff, the transformation whirl, the
// state word's picture and the special-attack cut-in's pictures. Every mesh is a plane
// painted with a picture of its own colour and every picture is one flat colour, so a
// drawn test tells by colour which member an effect read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zgawriter.h"

namespace fxwriters {

// ".\Effects\q_e_icemesh.zga": "q_e_icemesh.vmh" (the normal block, a unit plane),
// "q_e_icebroken.vmh", "q_u_icemesh.vmh" (the large block, kLargeIceSide wide) and
// "q_e_iceline.vmh"; `extra` members join them (the HUD's ice warning).
constexpr uint32_t kIceColour = 0xFFA0E0FFu;
constexpr uint32_t kBrokenIceColour = 0xFF60A0FFu;
constexpr uint32_t kLargeIceColour = 0xFF2060C0u;
constexpr uint32_t kIceLineColour = 0xFFE0FFFFu;
constexpr float kLargeIceSide = 2.5f;
std::string IceMeshArchive(std::vector<ZgaNode> extra = {});
// ".\Effects\q_e_icemesh_any.zga": "q_e_ice_motions.van" and "q_u_ice_motions.van"
// (one unit each, a second long) and "q_e_icebroken.van" (one unit, kIceBreakSeconds).
constexpr float kIceBreakSeconds = 0.4f;
std::string IceMotionArchive();

// ".\Effects\ch_e_mesh.zga": "ch_e_mesh.vmh" (the chicken) and "ch_e_cloud.vmh".
constexpr uint32_t kChickenColour = 0xFFFFFFC0u;
constexpr uint32_t kChickenCloudColour = 0xFFC8C8C8u;
std::string ChickenMeshArchive();
// ".\Effects\ch_e_motions.zga": "ch_e_mesh_motions.van" with the units 0 (appearing),
// 1 (idle) and 2 (reaction), each as long as its entry here.
extern const float kChickenMotionSeconds[3];
std::string ChickenMotionArchive();

// ".\Effects\ch_seen.zga": "ch_wind01.vmh", "ch_wind02.vmh" and "ch_light.vmh".
constexpr uint32_t kWindColour1 = 0xFF80FF80u;
constexpr uint32_t kWindColour2 = 0xFF40C040u;
constexpr uint32_t kTransformLightColour = 0xFFFFFF80u;
std::string TransformWhirlArchive();

// ".\Textures\SceneEffect.zga": "Textures/HPup.png", 150 x 150, the status pictures
// "Reaction.tga" and "Dead.tga", and the `extra` members (the HUD's words).
constexpr uint32_t kHpUpColour = 0xFFFF4060u;
// The status pictures of the character: the hit reaction and the down state.
constexpr uint32_t kReactionColour = 0xFFFF8080u;
constexpr uint32_t kDeadColour = 0xFF404040u;
std::string SceneEffectArchive(std::vector<ZgaNode> extra = {});

// ".\Textures\S_attack_UI.zga": the cut-in's sixteen pictures by picture index (file
// names after ".\Textures\"; 0 is the caption, 512 x 256, the others 128 x 128), the
// strip "S_attack_back01.png" (1024 x 512) and the corner picture "SpecialDT.png"
// (188 x 225), each of its own colour.
const std::vector<std::string>& SpecialAttackPictures();
uint32_t SpecialAttackColour(size_t index);
constexpr uint32_t kAttackStripColour = 0xFF2040A0u;
constexpr uint32_t kAttackCornerColour = 0xFFE08020u;
std::string SpecialAttackArchive();

// Writes every one of them below `folder` ("Effects/..." and "Textures/...").
void WriteStatusFxArchives(const std::string& folder);

}  // namespace fxwriters
