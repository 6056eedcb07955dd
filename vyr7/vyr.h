// The render engine library.
#pragma once

#include "vyrdef.h"
#include "vyrframework.h"
#include "vyrinput.h"
