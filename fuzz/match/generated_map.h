// A map model the match fuzz targets make: a root frame (id 1) and the frames given,
// loaded as the game loads a map's model; null when the engine refuses it.
#pragma once

#include <string>
#include <vector>

#include "modelwriter.h"
#include "vyr.h"

inline __VYRVMHMODEL* LoadGeneratedMap(const std::vector<modelwriter::Frame>& frames) {
  modelwriter::Model model;
  model.resources = {modelwriter::Resource{}};
  modelwriter::Frame root;
  root.name = "Root";
  root.id = 1;
  root.type = 1;
  model.frames = {root};
  model.frames.insert(model.frames.end(), frames.begin(), frames.end());
  const std::string bytes = modelwriter::WriteVmh(model);
  void* loaded = nullptr;
  if (!VYRCreateVMH(&loaded, bytes.data(), static_cast<DWORD>(bytes.size()), 0)) return nullptr;
  return static_cast<__VYRVMHMODEL*>(loaded);
}
