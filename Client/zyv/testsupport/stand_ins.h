// Stand-ins for registered classes of the match and the UI: scene objects and UI
// objects that answer IsKindOf with the record of the class they stand for.
#pragma once

#include "shell/zyvactor.h"

template <const ClassInfo& Record, class Base = zyvActor>
class StandIn : public Base {
 public:
  int IsKindOf(const ClassInfo* target) const override { return Record.IsA(target); }
};

using PlayerLike = StandIn<classzyvPC>;
using CubeLike = StandIn<classzyvCubeObj>;
using MeshEffectLike = StandIn<classzyvMeshEffect>;
using ButtonLike = StandIn<classzyvUICButton, zyvObject>;
