// Texts of the text table used as printf formats ("PricePerDay", "Period", "score").
// A translator edits those texts, so a text is trusted as a format only when its
// conversions are exactly the arguments the caller passes: otherwise it shows as it
// stands, and a stray "%n" or "%s" can never read or write past the arguments.
#pragma once

#include <initializer_list>

#include "shell/widestring.h"

// One argument for a table format: a number fills "%d", a text "%s".
class FormatArg {
 public:
  FormatArg(int number) : m_bText(false), m_nNumber(number), m_pText(nullptr) {}
  FormatArg(const char* text) : m_bText(true), m_nNumber(0), m_pText(text) {}

  bool IsText() const { return m_bText; }
  int GetNumber() const { return m_nNumber; }
  const char* GetText() const { return m_pText == nullptr ? "" : m_pText; }

 private:
  bool m_bText;
  int m_nNumber;
  const char* m_pText;
};

// The longest 8-bit text a table format is used at; longer texts are cut at the last
// whole character that fits.
constexpr DWORD kTableFormatBytes = 63;

// `format` converted to the system code page and cut to kTableFormatBytes, then filled
// with `args` when its only conversions are "%d" and "%s" in the arguments' order (and
// "%%" for a percent sign); any other text comes back as it stands after the cut. The
// result's 8-bit copy (`ansi`) is brought up to date.
WideString FormatTableText(const WideString& format, std::initializer_list<FormatArg> args);
