// The D3DX font resource, for the parts that draw text.
#pragma once

#include "shell/resourceobject.h"
#include "vyrdxfont.h"
