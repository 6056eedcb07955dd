// DrawText's layout: lines from line breaks and word wrapping, placed in the
// rectangle by the alignment flags.
#include <algorithm>

#include "bxfont.h"

namespace bxfont {
namespace {

bool IsSpace(char32_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

// Scripts written without spaces between words break between any two characters.
bool BreaksAround(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Each glyph keeps the text offsets on both sides of its NextCodePoint call, so later steps can
// work in glyph indices and still report positions in `text`. A character that took two units has
// end = start + 2.
void Decode(Font& font, const char16_t* text, int count, std::vector<LaidGlyph>* glyphs) {
  int index = 0;
  while (index < count) {
    int start = index;
    char32_t character = NextCodePoint(text, count, &index);
    glyphs->push_back(LaidGlyph{start, index, character, font.Advance(character)});
  }
}

// Blanks at the front still count, and a range of blanks alone is 0 wide. Alignment uses this
// width, so "ab  " is centred as "ab".
int WidthOf(const std::vector<LaidGlyph>& items, size_t from, size_t to) {
  while (to > from && IsSpace(items[to - 1].character)) --to;  // trailing blanks take no room
  int width = 0;
  for (size_t i = from; i < to; ++i) width += items[i].advance;
  return width;
}

// Appends lines to the caller's vector from half-open ranges of glyph indices. It holds a
// reference to the glyphs, so they must outlive it and stay unchanged meanwhile.
class LineBuilder {
 public:
  LineBuilder(const std::vector<LaidGlyph>& items, std::vector<LaidLine>* lines, int text_end)
      : items_(items), lines_(lines), text_end_(text_end) {}

  void Add(size_t from, size_t to) {
    LaidLine line;
    line.start = from < items_.size() ? items_[from].start : text_end_;
    // An empty range still becomes a line, with end equal to start and width 0, so a blank
    // paragraph takes its line height.
    line.end = to > from ? items_[to - 1].end : line.start;
    line.first_glyph = static_cast<int>(from);
    line.end_glyph = static_cast<int>(to);
    line.width = WidthOf(items_, from, to);
    lines_->push_back(line);
  }

  // One paragraph broken into lines no wider than `limit` where it can be.
  void AddWrapped(size_t from, size_t to, int limit) {
    // The loop below would not run for an empty paragraph, and its blank line would be lost.
    if (from == to) return Add(from, to);
    size_t position = from;
    while (position < to) {
      int width = 0;
      size_t last_break = position;
      size_t next = position;
      for (; next < to; ++next) {
        const LaidGlyph& item = items_[next];
        // The first glyph is taken whatever its width, so each pass moves on. Blanks may run past
        // the limit because WidthOf drops them at the end. With advances of 10 and a limit of 50,
        // "aaa bbb" stops at the second b (60) and goes back to the break after the blank: "aaa "
        // and "bbb".
        if (next > position && !IsSpace(item.character) && width + item.advance > limit) break;
        width += item.advance;
        // Only the last blank of a run is a break, which keeps the whole run on the line before
        // it.
        bool space_ends = IsSpace(item.character) && (next + 1 >= to || !IsSpace(items_[next + 1].character));
        if (space_ends || BreaksAround(item.character) || (next + 1 < to && BreaksAround(items_[next + 1].character)))
          last_break = next + 1;
      }
      if (next >= to) return Add(position, to);
      // A word wider than the line breaks between its characters; each line takes one.
      size_t end = last_break > position ? last_break : next;
      Add(position, end);
      position = end;
      while (position < to && IsSpace(items_[position].character)) ++position;
    }
  }

 private:
  const std::vector<LaidGlyph>& items_;
  std::vector<LaidLine>* lines_;
  int text_end_;
};

}  // namespace

void LayOutText(Font& font, const char16_t* text, int count, const RECT& rect, DWORD format, TextLayout* laid) {
  TextLayout& layout = *laid;
  layout.glyphs.clear();
  layout.lines.clear();
  layout.bounds = RECT{};
  layout.result = 0;
  if (text == nullptr) return;
  if (count < 0) {
    count = 0;
    while (text[count] != 0) ++count;
  }
  Decode(font, text, count, &layout.glyphs);
  const std::vector<LaidGlyph>& items = layout.glyphs;
  const bool single = (format & DT_SINGLELINE) != 0;
  // DT_SINGLELINE wins over DT_WORDBREAK, and it also leaves line break characters in the line as
  // ordinary glyphs.
  const bool wrap = (format & DT_WORDBREAK) != 0 && !single;
  const int limit = rect.right - rect.left;
  LineBuilder builder(items, &layout.lines, count);

  size_t paragraph = 0;
  // Runs one step past the last glyph, so the final paragraph is closed by the same code as the
  // others.
  for (size_t i = 0; i <= items.size(); ++i) {
    bool at_end = i == items.size();
    bool line_break = !at_end && !single && (items[i].character == u'\r' || items[i].character == u'\n');
    if (!at_end && !line_break) continue;
    if (at_end && paragraph == items.size() && !layout.lines.empty()) break;  // nothing after a final break
    if (at_end && items.empty()) break;
    wrap ? builder.AddWrapped(paragraph, i, limit) : builder.Add(paragraph, i);
    // CR LF counts as one break: stepping onto the LF makes the next paragraph start after both.
    if (line_break && items[i].character == u'\r' && i + 1 < items.size() && items[i + 1].character == u'\n') ++i;
    paragraph = i + 1;
  }

  const int line_height = font.height();
  const int total = static_cast<int>(layout.lines.size()) * line_height;
  int top = rect.top;
  // DT_BOTTOM wins over DT_VCENTER. Text taller than the rectangle then starts above its top.
  if (format & DT_BOTTOM) {
    top = rect.bottom - total;
  } else if (format & DT_VCENTER) {
    top = rect.top + (rect.bottom - rect.top - total) / 2;
  }
  layout.bounds = RECT{rect.left, top, rect.left, top + total};
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    LaidLine& line = layout.lines[i];
    line.y = top + static_cast<int>(i) * line_height;
    if (format & DT_CENTER) {
      line.x = rect.left + (limit - line.width) / 2;
    } else if (format & DT_RIGHT) {
      line.x = rect.right - line.width;
    } else {
      line.x = rect.left;
    }
    // The first line replaces the starting bounds instead of widening them, since centred or
    // right-aligned text may not touch rect.left.
    if (i == 0 || line.x < layout.bounds.left) layout.bounds.left = line.x;
    if (i == 0 || line.x + line.width > layout.bounds.right) layout.bounds.right = line.x + line.width;
  }
  // With vertical alignment the result runs from the rectangle's top to the text's bottom. For a
  // rectangle from 0 to 100 and two lines of 20, DT_VCENTER gives top 30 and result 70; without it
  // the result is 40.
  layout.result = (format & (DT_VCENTER | DT_BOTTOM)) ? top + total - rect.top : total;
}

}  // namespace bxfont
