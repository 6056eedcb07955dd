// A stage map model with only its root frame: tests and fuzz targets add the spawn, point
// and event frames they place things by.
#pragma once

#include "modelwriter.h"

inline modelwriter::Model MapWithRootOnly() {
  modelwriter::Model model;
  model.name = "Map";
  model.resources = {modelwriter::Resource{}};
  modelwriter::Frame root;
  root.name = "Map_Root";
  root.id = 1;
  root.type = 1;
  model.frames = {root};
  return model;
}
