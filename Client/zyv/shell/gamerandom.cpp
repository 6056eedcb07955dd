/*
 * Draws from the pinned function when one is set, otherwise from rand().
 */
#include "shell/gamerandom.h"

#include <cstdlib>

namespace {
int (*g_pRandomSource)() = nullptr;
}  // namespace

int GameRandom() { return g_pRandomSource != nullptr ? g_pRandomSource() : rand(); }

void SetGameRandomSource(int (*source)()) { g_pRandomSource = source; }
