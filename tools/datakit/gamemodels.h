// Models of the data kit, written with the project's model writer.
#pragma once

#include <filesystem>
#include <string>

#include "modelwriter.h"

// The six faces of the box from `lo` to `hi` as triangles of `vertex_size`-byte
// vertices, each face pointing out; a 36-byte vertex carries `colour`. Without its top,
// the box takes another surface there (a floor of tiles).
std::string BoxFaces(const float lo[3], const float hi[3], uint32_t colour, uint32_t vertex_size, bool with_top = true);
// The upward face of that box alone, at the height hi[1].
std::string TopFace(const float lo[3], const float hi[3], uint32_t colour, uint32_t vertex_size);
// The frame's box and the sphere around it.
void SetBounds(modelwriter::Frame& frame, const float lo[3], const float hi[3]);

// ".\Meshs\Test\Box.vmh": a root helper "Box_Root" over two named mesh frames, the
// cube "Box_Body" from (-1, -1, -1) to (1, 1, 1) and the flat "Box_Lid" from
// (-1, 1, -1) to (1, 1.5, 1), each with its faces, box and sphere.
modelwriter::Model BoxModel();

// Writes the kit's models below `folder`.
void WriteGameModels(const std::string& folder);
