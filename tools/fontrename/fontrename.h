// Renames the family of a TrueType or OpenType font: the copy the game ships of a
// free font carries the face name the game asks for (the fonts' licence also wants a
// modified copy to drop the original's reserved names).
#pragma once

#include <string>

// The font file `font` with the family name `family` in every Unicode name record of
// the family (name IDs 1, 16 and 21) and of the full name (ID 4: the family, then the
// style unless it is "Regular"). The Macintosh records of those names, which cannot
// spell most families, are dropped. Every other table keeps its bytes; the table
// checksums and the file's checksum adjustment are recomputed. Throws
// std::runtime_error for a file that is no single sfnt font.
std::string RenameFontFamily(const std::string& font, const std::u16string& family);

// UTF-8 text as UTF-16; throws std::runtime_error on malformed text.
std::u16string Utf16FromUtf8(const std::string& text);
