// The arenas of the data kit: the stage scripts of ".\Misc\vst.zga" and one map archive
// per theme (".\Maps\MAP_<theme>.zga") with the map mesh, the ground, the map motion and
// the static objects' meshes. Every arena is small and reads in a screenshot: a floor
// and walls in the theme's colour, the static objects as coloured blocks, and helper
// frames where characters, static objects, cubes and the 100-ton blocks stand.
#pragma once

#include <string>
#include <vector>

#include "modelwriter.h"
#include "zgawriter.h"

namespace arenas {

// One stage script of the level table.
struct StageScriptEntry {
  std::string member;  // under ".\Misc\", e.g. "M_spc01.vst"
  std::string theme;   // spc, treasure, ghost, ice, toy
  bool push = false;
  bool map_motion = true;        // false: AnimName(0)
  int static_objects = 3;        // placed on "SOpt01".. (at most kStaticPoints)
  std::vector<int> cube_counts;  // per kind 0..10
};
const std::vector<StageScriptEntry>& StageScripts();
const std::vector<std::string>& Themes();

constexpr int kCubeKinds = 11;
constexpr int kStaticPoints = 4;
constexpr int kCubeSpawnsPerKind = 40;

// The members of ".\Meshs\Cube\cube_motion.zga" the scripts name for cube kind `kind`.
std::string CubeMeshName(int kind);    // ".\Meshs\Cube\cube00.vmh"
std::string CubeMotionName(int kind);  // ".\Meshs\Cube\cube00.van"
// The seven-character spawn point name of cube kind `kind` ("Cube_00"); the map holds
// its frames "<name>001" .. "<name>040".
std::string CubePointName(int kind);
// The centre of the n-th (0-based) spawn frame of a kind: a cell centre at floor level.
void CubeSpawnPosition(int kind, int n, float out[3]);

std::string MapArchivePath(const std::string& theme);  // ".\Maps\MAP_spc.zga"
std::string MapMeshName(const std::string& theme);     // ".\Maps\MAP_spc.vmh"
std::string MapMotionName(const std::string& theme);   // ".\Maps\MAP_spc.van"
// Where the static-object point "SOpt0<n>" (n from 1) stands, and its object's height.
void StaticPointPosition(int n, float out[3]);
constexpr float kStaticObjectHeight = 4.0f;
// The floor's checker: squares as wide as two cube cells, from the floor's corner.
constexpr float kFloorSquare = 4.0f;

// The script's text in the stage syntax.
std::string StageScriptText(const StageScriptEntry& entry);
// The map mesh, the ground and the static object of a theme.
modelwriter::Model MapModel(const std::string& theme);
modelwriter::Model GroundModel(const std::string& theme);
modelwriter::Model StaticObjectModel(const std::string& theme, int n);
// Every stage script as members of the "Misc" folder.
std::vector<ZgaNode> StageScriptMembers();
// Writes every theme's map archive below `folder`.
void WriteMapArchives(const std::string& folder);

}  // namespace arenas
