/*
 * Rebuilds an sfnt font file in memory with its family name changed. RenameFontFamily checks the
 * header and the table directory, copies the tables one by one into a new string, sends the name
 * table through RenamedNameTable on the way, and then writes the new offsets, lengths and
 * checksums into the copied directory. File bytes travel in std::string and are read as big-endian
 * numbers by Get16 and Get32, which throw when a read would pass the end. The order at the end
 * matters: the adjustment in the head table is zeroed before any checksum is taken and filled in
 * last, when nothing else changes. Utf16FromUtf8 stands apart and turns a caller's UTF-8 into the
 * UTF-16 the family name is passed in.
 */
#include "fontrename.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

const uint32_t kTrueType = 0x00010000u, kOpenType = 0x4F54544Fu /* OTTO */, kAppleTrueType = 0x74727565u /* true */;
const uint32_t kCollection = 0x74746366u /* ttcf */;
const uint32_t kNameTag = 0x6E616D65u /* name */, kHeadTag = 0x68656164u /* head */;
// The whole file, checksum adjustment included, sums to this.
const uint32_t kChecksumMagic = 0xB1B0AFBAu;
const size_t kAdjustmentOffset = 8;  // in the head table

const uint16_t kCopyrightId = 0, kFamilyId = 1, kSubfamilyId = 2, kUniqueId = 3, kFullNameId = 4, kPostScriptId = 6,
               kTrademarkId = 7, kTypographicFamilyId = 16, kCompatibleFullId = 18, kCidNameId = 20, kWwsFamilyId = 21;
const uint16_t kUnicodePlatform = 0, kMacintoshPlatform = 1, kWindowsPlatform = 3;

// Marked noreturn, so the checks that call it can go straight on with the values they have just
// validated.
[[noreturn]] void Refuse(const std::string& why) { throw std::runtime_error("not a font this tool renames: " + why); }

// The bytes go through uint8_t because char may be signed: a byte such as 0x80 would otherwise be
// sign-extended and spoil the upper half of the result.
uint16_t Get16(const std::string& bytes, size_t at) {
  if (at + 2 > bytes.size()) Refuse("cut short");
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
}

uint32_t Get32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(Get16(bytes, at)) << 16 | Get16(bytes, at + 2);
}

// Writes only the low 16 bits of `value`; add_string therefore checks its sizes before it calls
// this.
void Append16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value >> 8 & 0xFF));
  out->push_back(static_cast<char>(value & 0xFF));
}

// Overwrites four bytes that must already exist; the string does not grow.
void Put32(std::string* out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<char>(value >> (24 - 8 * i) & 0xFF);
}

// The sum of the big-endian 32-bit words, the last one padded with zeros.
uint32_t Checksum(const std::string& bytes, size_t at, size_t length) {
  // The sum wraps modulo 2^32, as the format wants. For the five bytes 01 02 03 04 05 the words
  // are 0x01020304 and 0x05000000, which add up to 0x06020304.
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    for (size_t j = 0; j < 4; ++j) word = word << 8 | (i + j < length ? static_cast<uint8_t>(bytes[at + i + j]) : 0u);
    sum += word;
  }
  return sum;
}

std::string Utf16Be(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) Append16(&out, c);
  return out;
}

// An odd byte at the end is dropped, since it makes no full unit. Surrogate pairs pass through as
// two units.
std::u16string FromUtf16Be(const std::string& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(Get16(bytes, i)));
  return text;
}

// One entry of the name table. `text` holds the raw bytes in the encoding the platform and
// encoding numbers select, so it may be decoded only after IsUnicode has said yes.
struct NameRecord {
  uint16_t platform, encoding, language, id;
  std::string text;
};

// Tells whether a record's text is UTF-16, big-endian. Windows encoding 1 covers the basic plane
// and 10 the whole of Unicode; text of other encodings is never decoded or rewritten here.
bool IsUnicode(const NameRecord& record) {
  return record.platform == kUnicodePlatform ||
         (record.platform == kWindowsPlatform && (record.encoding == 1 || record.encoding == 10));
}

// The records that name the font itself: the families, the unique identifier, the full
// name, the PostScript name and the Macintosh full name (IDs 1, 3, 4, 6, 16, 18, 21).
bool NamesTheFont(uint16_t id) {
  return id == kFamilyId || id == kUniqueId || id == kFullNameId || id == kPostScriptId || id == kTypographicFamilyId ||
         id == kCompatibleFullId || id == kWwsFamilyId;
}

// The notices that name the original as its owner's (its copyright and its trademark).
bool IsNotice(uint16_t id) { return id == kCopyrightId || id == kTrademarkId; }

// A PostScript name of the family and style: printable ASCII without spaces, each other
// character written as uXXXX.
std::u16string PostScriptName(const std::u16string& family, const std::u16string& style) {
  // Letters, digits and hyphens are copied, other ASCII characters are left out, and each UTF-16
  // unit above 0x7F becomes `u` and four hex digits. "Mono Kit" with the style "Bold" gives
  // "MonoKit-Bold"; a family ending in U+BBF8 gets "uBBF8" at its end.
  std::u16string name;
  auto add = [&name](const std::u16string& text) {
    for (char16_t c : text) {
      if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-') {
        name.push_back(c);
      } else if (c > 0x7F) {
        static const char kHex[] = "0123456789ABCDEF";
        name.push_back(u'u');
        // Takes the four hex digits from the highest down, so 0xBBF8 is written as B, B, F, 8.
        for (int shift = 12; shift >= 0; shift -= 4) name.push_back(static_cast<char16_t>(kHex[c >> shift & 0xF]));
      }
    }
  };
  add(family);
  if (!style.empty() && style != u"Regular") {
    name.push_back(u'-');
    add(style);
  }
  // PostScript names are limited to 63 characters. The text is pure ASCII by now, so units and
  // characters are the same.
  return name.substr(0, 63);
}

// The new text of a record that names the font.
std::u16string NewFontName(uint16_t id, const std::u16string& family, const std::u16string& style) {
  // "Regular" is left out of the full name and compared exactly, so a style written in another
  // language is appended like any other.
  const std::u16string full = style.empty() || style == u"Regular" ? family : family + u" " + style;
  if (id == kFullNameId || id == kCompatibleFullId || id == kUniqueId) return full;
  if (id == kPostScriptId) return PostScriptName(family, style);
  return family;
}

// `text` with every occurrence of each of `names` (longest first) replaced by `by`.
std::u16string ReplaceNames(std::u16string text, std::vector<std::u16string> names, const std::u16string& by) {
  // A long name may contain a shorter one. With "Sans" and "Sans Mono" both listed, replacing
  // "Sans" first would leave the new name followed by a stray " Mono".
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  for (const std::u16string& name : names) {
    // An empty name is found at every position, and since each replacement lengthens the text, the
    // loop below would never end.
    if (name.empty()) continue;
    // The search goes on behind the inserted text, so a new name that contains the old one, such
    // as "Sans Two" for "Sans", is not replaced again without end.
    for (size_t at = text.find(name); at != std::u16string::npos; at = text.find(name, at + by.size()))
      text.replace(at, name.size(), by);
  }
  return text;
}

// The name table with the font renamed (format 0 or 1; the language tags of format 1
// are kept). The records that name the font carry the new family; any other record
// that spells one of the old names (a description, say) has it replaced, except the
// copyright and trademark notices, which stay as they are. The other Macintosh records
// are dropped.
std::string RenamedNameTable(const std::string& table, const std::u16string& family) {
  // `storage` is where the strings begin, counted from the start of the table; the offsets in the
  // records count from there.
  const uint16_t format = Get16(table, 0), count = Get16(table, 2), storage = Get16(table, 4);
  if (format > 1) Refuse("unknown name table format");
  // Fetches a string by the length and offset a record gives. The sum is made in size_t, so 16-bit
  // values cannot wrap past the check.
  auto text_at = [&](size_t length, size_t offset) {
    if (storage + offset + length > table.size()) Refuse("name outside its table");
    return table.substr(storage + offset, length);
  };
  std::vector<NameRecord> records;
  for (size_t i = 0; i < count; ++i) {
    // The header takes 6 bytes and each record 12, so record 2 starts at byte 30.
    const size_t at = 6 + 12 * i;
    records.push_back({Get16(table, at), Get16(table, at + 2), Get16(table, at + 4), Get16(table, at + 6),
                       text_at(Get16(table, at + 8), Get16(table, at + 10))});
  }
  std::vector<std::string> language_tags;
  // In format 1 the number of language tags follows the last name record, and after it come four
  // bytes for each tag: length, then offset.
  const size_t tags_at = 6 + 12 * static_cast<size_t>(count);
  const uint16_t tag_count = format == 1 ? Get16(table, tags_at) : 0;
  for (size_t i = 0; i < tag_count; ++i)
    language_tags.push_back(text_at(Get16(table, tags_at + 2 + 4 * i), Get16(table, tags_at + 4 + 4 * i)));

  // Styles are kept for each platform, encoding and language, so that a Korean full name gets the
  // Korean style and an English one the English style.
  std::map<std::tuple<uint16_t, uint16_t, uint16_t>, std::u16string> styles;
  // All the old names are gathered before anything is rewritten, because a record that mentions
  // the family can stand ahead of the one that defines it.
  std::vector<std::u16string> old_names, old_postscript_names;
  for (const NameRecord& record : records) {
    if (!IsUnicode(record)) continue;
    const std::u16string text = FromUtf16Be(record.text);
    if (record.id == kSubfamilyId) styles[{record.platform, record.encoding, record.language}] = text;
    if (record.id == kFamilyId || record.id == kTypographicFamilyId || record.id == kWwsFamilyId)
      old_names.push_back(text);
    if (record.id == kPostScriptId) old_postscript_names.push_back(text);
  }
  // Gives an empty string when the record's language has no style of its own; the name builders
  // treat that like "Regular".
  auto style_of = [&styles](const NameRecord& record) {
    auto style = styles.find({record.platform, record.encoding, record.language});
    return style != styles.end() ? style->second : std::u16string();
  };

  std::vector<NameRecord> kept;
  for (NameRecord record : records) {
    if (IsNotice(record.id)) {
      kept.push_back(record);
      continue;
    }
    // The CID font's name is the original's own and has no use in a TrueType copy.
    if (record.id == kCidNameId) continue;
    // The Windows and Unicode records hold every name; the Macintosh ones, in their own
    // encodings, cannot be checked for the old names.
    if (record.platform == kMacintoshPlatform) continue;
    if (IsUnicode(record) && NamesTheFont(record.id)) {
      record.text = Utf16Be(NewFontName(record.id, family, style_of(record)));
    } else if (IsUnicode(record)) {
      // PostScript names are replaced before families. If the family is "Foo" and the PostScript
      // name "Foo-Bold", replacing "Foo" first would break up the longer name and it would no
      // longer be found.
      std::u16string text =
          ReplaceNames(FromUtf16Be(record.text), old_postscript_names, PostScriptName(family, style_of(record)));
      record.text = Utf16Be(ReplaceNames(text, old_names, family));
    }
    kept.push_back(record);
  }

  std::string out, strings;
  // The size of everything ahead of the strings, which is also the storage offset written to the
  // header. Ten records take 6 + 120 = 126 bytes; in format 1 with two language tags, 10 more make
  // it 136.
  const size_t header = 6 + 12 * kept.size() + (format == 1 ? 2 + 4 * language_tags.size() : 0);
  Append16(&out, format);
  Append16(&out, static_cast<uint32_t>(kept.size()));
  Append16(&out, static_cast<uint32_t>(header));
  // Ends a record: length and offset go to `out`, the text itself to `strings`. It has to be
  // called right after the record's other fields. Both numbers have 16 bits, hence the limit on
  // the total.
  auto add_string = [&](const std::string& text) {
    if (strings.size() + text.size() > 0xFFFF) Refuse("names too long for their table");
    Append16(&out, static_cast<uint32_t>(text.size()));
    Append16(&out, static_cast<uint32_t>(strings.size()));
    strings += text;
  };
  for (const NameRecord& record : kept) {
    for (uint16_t field : {record.platform, record.encoding, record.language, record.id}) Append16(&out, field);
    add_string(record.text);
  }
  if (format == 1) {
    Append16(&out, static_cast<uint32_t>(language_tags.size()));
    // The tags keep their order because language numbers from 0x8000 up in the records refer to
    // them by position.
    for (const std::string& tag : language_tags) add_string(tag);
  }
  return out + strings;
}

// A directory entry without its checksum, which is always computed anew. The offset counts from
// the start of the file.
struct TableRecord {
  uint32_t tag, offset, length;
};

}  // namespace

std::string RenameFontFamily(const std::string& font, const std::u16string& family) {
  if (family.empty()) throw std::runtime_error("the new family name is empty");
  const uint32_t version = Get32(font, 0);
  if (version == kCollection) Refuse("a font collection");
  if (version != kTrueType && version != kOpenType && version != kAppleTrueType) Refuse("no sfnt header");
  const uint16_t table_count = Get16(font, 4);
  // A header of 12 bytes, then 16 for each table: 15 tables end at byte 252.
  const size_t directory_end = 12 + 16 * static_cast<size_t>(table_count);
  if (directory_end > font.size()) Refuse("cut short");

  std::vector<TableRecord> tables;
  for (size_t i = 0; i < table_count; ++i) {
    const size_t at = 12 + 16 * i;
    // The entry's second word, at byte 4, is the old checksum and is skipped.
    TableRecord table{Get32(font, at), Get32(font, at + 8), Get32(font, at + 12)};
    // The sum is made in 64 bits, since an offset and a length near 2^32 would wrap in 32 and pass
    // the check. A table may not start inside the directory either.
    if (table.offset < directory_end || static_cast<uint64_t>(table.offset) + table.length > font.size())
      Refuse("table outside the file");
    tables.push_back(table);
  }
  auto find = [&](uint32_t tag) {
    return std::find_if(tables.begin(), tables.end(), [tag](const TableRecord& t) { return t.tag == tag; });
  };
  if (find(kNameTag) == tables.end()) Refuse("no name table");
  auto head = find(kHeadTag);
  // The table must reach past the adjustment, bytes 8 to 11, because Put32 writes there without a
  // check of its own. The iterator is used again at the end, so `tables` must not change in
  // between.
  if (head == tables.end() || head->length < kAdjustmentOffset + 4) Refuse("no head table");

  // The tables in the order the file holds them, each on a 4-byte boundary.
  std::vector<size_t> order(tables.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only the indexes are sorted. The directory entries keep their places, while the data follows
  // the old offsets; tables with equal offsets stay in directory order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return tables[a].offset < tables[b].offset; });
  // Copies the header and directory as they are. The number and the tags of the tables do not
  // change, so only the checksum, offset and length of each entry need writing later.
  std::string out = font.substr(0, directory_end);
  std::vector<TableRecord> written = tables;
  for (size_t index : order) {
    const TableRecord& table = tables[index];
    std::string data = font.substr(table.offset, table.length);
    if (table.tag == kNameTag) data = RenamedNameTable(data, family);
    if (table.tag == kHeadTag) Put32(&data, kAdjustmentOffset, 0);
    // Recorded before the data is appended and padded, so the offset is the current end and the
    // length leaves the padding out. The end is on a 4-byte boundary each time, since 12 + 16 * n
    // is one and the padding restores it.
    written[index] = {table.tag, static_cast<uint32_t>(out.size()), static_cast<uint32_t>(data.size())};
    out += data;
    // The outer remainder turns 4 into 0: a size of 30 gets two zero bytes, a size of 32 none.
    out.append((4 - out.size() % 4) % 4, '\0');
  }
  for (size_t i = 0; i < written.size(); ++i) {
    const size_t at = 12 + 16 * i;
    Put32(&out, at + 4, Checksum(out, written[i].offset, written[i].length));
    Put32(&out, at + 8, written[i].offset);
    Put32(&out, at + 12, written[i].length);
  }
  const TableRecord& new_head = written[static_cast<size_t>(head - tables.begin())];
  // The field still holds zero and everything else is final, so storing the difference makes the
  // whole file sum to the magic, modulo 2^32. Any change to the bytes after this would spoil it.
  Put32(&out, new_head.offset + kAdjustmentOffset, kChecksumMagic - Checksum(out, 0, out.size()));
  return out;
}

std::u16string Utf16FromUtf8(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    // The leading bits give the length of the sequence: 0xEB >> 4 is 14, so three bytes. Zero
    // marks a byte that cannot start one, such as a continuation byte.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) throw std::runtime_error("malformed UTF-8");
    // The mask keeps the payload bits of the first byte, and each later byte adds six. EB AF B8
    // gives 0x0B, 0x2F and 0x38, which join to U+BBF8.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t j = 1; j < length; ++j) {
      const uint8_t next = static_cast<uint8_t>(text[i + j]);
      if ((next & 0xC0) != 0x80) throw std::runtime_error("malformed UTF-8");
      c = c << 6 | (next & 0x3F);
    }
    // Characters beyond the basic plane become a surrogate pair. U+1F600 less 0x10000 is 0xF600,
    // which gives 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return out;
}
