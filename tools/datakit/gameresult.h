// The result screen's map backdrops (".\Textures\ResultScene.zga",
// "ui_result_map_<map>.jpg"): the screen shows the top 1024 x 768 texels of the map's
// backdrop behind its panels.
#pragma once

#include <cstdint>

#include "imagegen.h"

// The backdrop of the maps from `map_number` on (0 temple, 5 treasure, 8 ghost, 11 ice,
// 14 toy): an arena at dusk in the screens' navy, its sky tinted by the map's own
// colour (kResultMapTints), stacks of cubes on the skyline and a tiled floor.
imagegen::Pixels ResultMapBackdrop(int map_number);

struct ResultMapTint {
  int first_map;
  uint32_t colour;
};
constexpr ResultMapTint kResultMapTints[] = {
    {0, 0xFFB4965Au}, {5, 0xFFC8A03Cu}, {8, 0xFF7A5AA0u}, {11, 0xFF78B4D2u}, {14, 0xFFC86E96u}};
