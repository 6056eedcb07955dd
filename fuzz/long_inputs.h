// The length options of the targets whose inputs grow past their seeds: the match
// targets, whose seeds hold a whole match's calls, and the texture target, whose pictures
// may be larger than any seed. libFuzzer makes inputs no longer than its longest seed at
// first and lifts that cap only after -len_control times the logarithm of the cap runs
// without new coverage, which at a few inputs a second hardly ever comes: a ten-minute run
// never tried a longer input. These targets take a cap of their own, several times their
// longest seed, and try inputs up to it from the start (-len_control=0); flags given on
// the command line come later and win. The fuzz_lengths test holds each cap at or above
// its target's longest seed: libFuzzer cuts a longer seed to the cap without a word.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline void UseLongInputs(int* argc, char*** argv, size_t longest) {
  static std::vector<std::string> defaults = {"-max_len=" + std::to_string(longest), "-len_control=0"};
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + 1);
  for (std::string& option : defaults) arguments.push_back(option.data());
  arguments.insert(arguments.end(), *argv + 1, *argv + *argc);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
}
