// The C run-time extensions over the C library's POSIX locale objects.
#include <locale.h>
#include <stdlib.h>
#include <strings.h>

#include <windows.h>

// The object behind _locale_t is the POSIX locale handle itself.
static_assert(sizeof(_locale_t) == sizeof(locale_t), "a locale handle fits the run-time's locale type");

int _stricmp(const char* a, const char* b) { return strcasecmp(a, b); }

int _strnicmp(const char* a, const char* b, size_t count) { return strncasecmp(a, b, count); }

_locale_t _create_locale(int category, const char* name) {
  int mask = category == LC_ALL ? LC_ALL_MASK : category == LC_NUMERIC ? LC_NUMERIC_MASK : 0;
  if (mask == 0 || name == nullptr) return nullptr;
  return reinterpret_cast<_locale_t>(newlocale(mask, name, static_cast<locale_t>(0)));
}

void _free_locale(_locale_t locale) {
  if (locale != nullptr) freelocale(reinterpret_cast<locale_t>(locale));
}

double _strtod_l(const char* text, char** end, _locale_t locale) {
  if (locale == nullptr) return strtod(text, end);
  return strtod_l(text, end, reinterpret_cast<locale_t>(locale));
}
