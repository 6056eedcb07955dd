// The demo account of the local stand-in servers, defined once: bxwebstandin offers it
// to the launcher (id, password, characters), and standinservers logs the game in with
// it (the account name of the login reply) and plays the character the game was handed.
#pragma once

namespace demo_account {

constexpr const char* kId = "demo";
constexpr const char* kPassword = "brallox";
// The launcher offers these; the first is played until the game names one.
constexpr const char* kCharacters[] = {"Eggbert", "Robotina"};

}  // namespace demo_account
