/*
 * Pure tests on the match clock that decide when play stops and when the results open.
 */
#include "gamescreen/gamerules.h"

namespace {

bool EndedEarly(int64_t elapsed, int64_t limit, int game_over) {
  return game_over != 0 && limit - elapsed >= kEarlyEndSeconds;
}

}  // namespace

int MatchTimedOut(int64_t elapsed, int64_t limit, int game_over) {
  return elapsed >= limit || EndedEarly(elapsed, limit, game_over) ? 1 : 0;
}

int MatchResultsDue(int64_t elapsed, int64_t limit, int game_over) {
  if (game_over == 0) return 0;
  // With a limit of 300, an ended match leaves at 290 or earlier, or from 306.
  return elapsed > limit + kLateEndSeconds || EndedEarly(elapsed, limit, game_over) ? 1 : 0;
}

int64_t ElapsedFromRemaining(int64_t limit, int64_t remaining) {
  const int64_t elapsed = limit - remaining;
  return elapsed > 0 ? elapsed : 0;
}
