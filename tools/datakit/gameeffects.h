// The cell-shading archive: ".\Effects\CellShading.zga" holding the effect text
// ".\Effects\CellShading.fx" (kept as written in data/Effects) and its ramp
// ".\Effects\t_toon.bmp".
#pragma once

#include <string>

// Writes "Effects/CellShading.zga" below `folder`, reading the effect text from
// `data_folder` (the kit's data/ folder).
void WriteEffectArchive(const std::string& folder, const std::string& data_folder);
