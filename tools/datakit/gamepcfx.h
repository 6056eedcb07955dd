// The player character's own pictures and overlays: the start signs ".\Textures\TextSign.zga"
// ("start01.png" to "start03.png") and the HP bar ".\Effects\PC_Gauge.zga" (the meshes
// "PC_Gauge.vmh" and "PC_Gauge_Back.vmh", "Gauge_Back.png", "Gauge01.jpg", "Gauge02.jpg").
#pragma once

#include <cstdint>
#include <string>

#include "imagegen.h"

// Start sign n (1 "READY", 2 "WAIT", 3 "GO!"): its word in the colour below, at the size of
// the quad the match draws it on.
constexpr int kStartSignWidth = 512;
constexpr int kStartSignHeight = 128;
imagegen::Pixels StartSignPicture(int n);
// The colour of start sign n (1 to 3) and of the gauge's pictures, for the drawing tests.
uint32_t StartSignColour(int n);
constexpr uint32_t kGaugeBackColour = 0xFF202020u;
constexpr uint32_t kGaugeTeamOneColour = 0xFFE02020u;
constexpr uint32_t kGaugeTeamZeroColour = 0xFF2040E0u;

void WritePcFxArchives(const std::string& folder);
