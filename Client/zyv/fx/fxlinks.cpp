/*
 * Keeps one borrowed hit counter pointer, null until it is registered and handed back as it
 * stands.
 */
#include "fx/fxlinks.h"

namespace {

AimHitCounter* g_pAimHitCounter = nullptr;

}  // namespace

void SetAimHitCounter(AimHitCounter* counter) { g_pAimHitCounter = counter; }

AimHitCounter* GetAimHitCounter() { return g_pAimHitCounter; }
