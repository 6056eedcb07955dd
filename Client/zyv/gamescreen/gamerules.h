// The match clock's rules of the game screen, on signed 64-bit seconds: the clock's
// values come from a timer and from the server, and their differences may go below 0.
#pragma once

#include <cstdint>

// Seconds left at which a match the server ended goes to the results at once.
constexpr int64_t kEarlyEndSeconds = 10;
// Seconds past the limit after which a match ended late goes to the results.
constexpr int64_t kLateEndSeconds = 5;

// 1 when the match stops the local character and shows the time-out picture: the clock
// has reached the limit, or the server ended the match with 10 or more seconds left.
int MatchTimedOut(int64_t elapsed, int64_t limit, int game_over);
// 1 when the screen goes to the results: the server ended the match and either 10 or
// more seconds were left or the clock is more than 5 seconds past the limit.
int MatchResultsDue(int64_t elapsed, int64_t limit, int game_over);
// The elapsed seconds the server's remaining seconds stand for; never below 0.
int64_t ElapsedFromRemaining(int64_t limit, int64_t remaining);
