// Renames a font's family (see fontrename.h).
//   fontrename <input font> <output font> <family, UTF-8>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fontrename.h"

// Exits with 2 for a wrong number of arguments and with 1 for any failure, whose message goes to
// stderr.
int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: fontrename <input font> <output font> <family>\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The renaming is done completely in memory before the output is opened, so a font that is
    // refused or a malformed family leaves an existing output file as it was.
    std::string renamed = RenameFontFamily(bytes.str(), Utf16FromUtf8(argv[3]));
    std::ofstream out(argv[2], std::ios::binary);
    out.write(renamed.data(), static_cast<std::streamsize>(renamed.size()));
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    fprintf(stderr, "fontrename: %s\n", error.what());
    return 1;
  }
  return 0;
}
