// Placeholder until merged; the lead deletes this file.
#include "match/zyvpc.h"

// These bodies read no argument and change no field, so a caller sees no effect from calling them.
void zyvPC::SetShield(INT, INT) {}
void zyvPC::SetCubeDisguise(INT) {}
void zyvPC::SetFreeze(INT) {}
void zyvPC::SetChicken(INT) {}
void zyvPC::SetBurning(INT) {}
void zyvPC::SetTransform(INT, INT) {}
void zyvPC::SetScale(INT, INT) {}
void zyvPC::SetRadarAlert(INT) {}
void zyvPC::SetSpecialAttackState(INT) {}
void zyvPC::PlayHitVoice() {}
void zyvPC::PlayHitVoiceAlt() {}
void zyvPC::PlayCriticalSound() {}
