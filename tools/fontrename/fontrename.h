// Renames the family of a TrueType or OpenType font: the copy the game ships of a
// free font carries the face name the game asks for (the fonts' licence also wants a
// modified copy to drop the original's reserved names).
#pragma once

#include <string>

// The font file `font` renamed to the family `family`: every Unicode record that names
// the font carries the new name (IDs 1, 16 and 21 the family; 3, 4 and 18 the family,
// then the style unless it is "Regular"; 6 the same as a PostScript name, each
// character outside ASCII as uXXXX), and any other record that spells an old family or
// PostScript name has it replaced, except the copyright and trademark notices (IDs 0
// and 7), which stay as they are on every platform. The other Macintosh records (in
// encodings that cannot spell most families) and the CID font name (ID 20) are dropped. Every other table keeps its
// bytes; the table checksums and the file's checksum adjustment are recomputed. Throws std::runtime_error for a file
// that is no single sfnt font.
std::string RenameFontFamily(const std::string& font, const std::u16string& family);

// UTF-8 text as UTF-16; throws std::runtime_error on malformed text.
std::u16string Utf16FromUtf8(const std::string& text);
