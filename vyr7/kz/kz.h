// The base library: tracked memory, errors and crash dumps, log output, arrays,
// interface objects, containers and timers, strings and code pages, critical sections
// and system information.
#pragma once

#include "kzarray.h"
#include "kzdef.h"
#include "kzerror.h"
#include "kzinterface.h"
#include "kzmemory.h"
#include "kzoutput.h"
#include "kzstring.h"
#include "kzsystem.h"
#include "kztimer.h"
