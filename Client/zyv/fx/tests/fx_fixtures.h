// Data of the effect tests, made with the effects' own writers: a sprite archive with
// the unit plane and a four-frame texture, written into a scratch folder.
#pragma once

#include <string>

#include "fxwriters.h"
#include "imagegen.h"
#include "zgawriter.h"

// "Effects/sprites.zga": "Effects/plane.vmh", its solid picture, "Effects/spark.vxt"
// (four frames f0.png to f3.png at 8 frames per second) and "Effects/still.vxt" (one
// frame).
inline std::string SpriteArchive() {
  const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  std::vector<ZgaNode> files = {ZgaFile("plane.vmh", modelwriter::WriteVmh(fxwriters::UnitPlane())),
                                ZgaFile(fxwriters::kSolidTextureName, fxwriters::SolidTexture())};
  fxwriters::VxtScript spark;
  spark.fps = 8.0f;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "f" + std::to_string(i) + ".png";
    spark.frames.push_back(name);
    files.push_back(ZgaFile(name, imagegen::WritePng(imagegen::Pixels(8, 8, colours[i]))));
  }
  files.push_back(ZgaFile("spark.vxt", fxwriters::WriteVxt(spark)));
  files.push_back(ZgaFile("still.vxt", fxwriters::WriteVxt({{"f3.png"}, 1.0f})));
  ZgaWriteOptions options;
  options.dot_entries = true;
  return ZgaBuildArchive({ZgaDirectory("Effects", files)}, options);
}

constexpr char kSpriteArchive[] = ".\\Effects\\sprites.zga";
constexpr char kSpritePlane[] = ".\\Effects\\plane.vmh";
constexpr char kSpark[] = ".\\Effects\\spark.vxt";
