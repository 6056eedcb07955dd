// Placeholder until merged; the lead deletes this file.
#include "match/zyvpc.h"

int zyvPC::RunStartSequence(float) { return 0; }
