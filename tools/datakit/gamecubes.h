// The cubes' data: ".\Meshs\Cube\cube_motion.zga" with each cube kind's mesh and motion
// set (members ".\Meshs\Cube\cubeNN.vmh" and ".vmh" for kinds 0 to 10 but the unused
// kind 4) and every texture the kinds load by prefix and number at the archive's root,
// and ".\Effects\qube_spark.zga" with the spark under a sliding cube.
#pragma once

#include <string>
#include <vector>

#include "zgawriter.h"

// How many motions each cube's set holds: idle, crack, break, two bounces, slide.
constexpr int kCubeMotionCount = 6;

// The texture members the cube kind `kind` (0 to 10) loads from the archive.
std::vector<std::string> CubeTextureNames(int kind);
// The colour the kind's cubes are painted in (ARGB).
uint32_t CubeKindColour(int kind);

void WriteCubeArchives(const std::string& folder);

