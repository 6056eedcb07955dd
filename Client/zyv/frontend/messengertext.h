// The messenger's texts from the servers: fixed-width byte fields in the system code
// page that a server may fill to the last byte, without a terminator, and cut inside a
// double-byte character.
#pragma once

#include <cstddef>
#include <string>

#include "shell/bytetext.h"
#include "shell/widestring.h"

// The width of a player's name field.
const size_t kMessengerNameBytes = 21;

// The same as wide text, without a line break at its end.
WideString NameText(const char* field, size_t width);
