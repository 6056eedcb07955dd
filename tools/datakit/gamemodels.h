// Models of the data kit, written with the project's model writer.
#pragma once

#include <string>

#include "modelwriter.h"

// ".\Meshs\Test\Box.vmh": a root helper "Box_Root" over two named mesh frames, the
// cube "Box_Body" from (-1, -1, -1) to (1, 1, 1) and the flat "Box_Lid" from
// (-1, 1, -1) to (1, 1.5, 1), each with its faces, box and sphere.
modelwriter::Model BoxModel();

// Writes the kit's models below `folder`.
void WriteGameModels(const std::string& folder);
