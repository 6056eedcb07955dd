// The game's one source of random draws that decide what a screen shows or sends
// (result motions, automatic picks), so that a test can pin the draws.
#pragma once

// A draw in 0..RAND_MAX: the C library's rand() unless a source is pinned.
int GameRandom();
// Pins the source (null restores rand()).
void SetGameRandomSource(int (*source)());
