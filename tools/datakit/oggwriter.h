// Ogg Vorbis streams from 16-bit samples, for the game data and for test fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of an Ogg Vorbis stream holding `samples` (interleaved when `channels` is
// 2); quality from -0.1 to 1.0. Throws std::runtime_error when the encoder refuses the
// format.
std::string OggEncode(const std::vector<int16_t>& samples, int channels, long rate, float quality = 0.4f);

// A sine tone of `frequency` Hz at `amplitude` (0 to 1 of full scale), the same on
// every channel, with 5 ms fades at both ends so it starts and stops without a click.
std::vector<int16_t> ToneSamples(double frequency, double seconds, int channels, long rate, double amplitude);
