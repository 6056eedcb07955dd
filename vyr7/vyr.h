// The render engine library.
#pragma once

#include "vyrdef.h"
#include "vyrframework.h"
#include "vyrinput.h"
#include "vyrdevice.h"
#include "vyrstate.h"
#include "vyrbuffer.h"
#include "vyrdeclaration.h"
#include "vyrpixel.h"
#include "vyrtransform.h"
#include "vyrdraw.h"
#include "vyrtexture.h"
#include "vyrofftexture.h"
#include "vyranimtexture.h"
#include "vyrdxfont.h"
#include "vyrfont.h"
#include "vyrfreetype.h"
