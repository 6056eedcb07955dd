// The process's one FreeType library. Creating and freeing faces goes through it and
// takes its lock; a face is used by one thread at a time (its Font's lock).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace bxfont {

FT_Library FreeTypeLibrary();
std::mutex& FreeTypeLock();

}  // namespace bxfont
