// The 8-bit forms of WinINet: their texts in the system code page, carried to the wide
// forms.
#include <wininet.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// `bytes` bytes of `text`, or up to its NUL when `bytes` is -1; null stays null.
class Wide {
 public:
  // A null text is remembered in null_, because an empty std::u16string could not tell it from "":
  // get() hands the wide form nullptr for the first and a pointer to an empty string for the
  // second.
  explicit Wide(LPCSTR text, int bytes = -1) : null_(text == nullptr) {
    if (null_) return;
    if (bytes < 0) bytes = static_cast<int>(strlen(text));
    // The first call measures and the second fills; zero bytes skip both, since
    // MultiByteToWideChar fails on a zero length.
    int units = bytes > 0 ? MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0) : 0;
    text_.assign(static_cast<size_t>(units > 0 ? units : 0), u'\0');
    if (units > 0) MultiByteToWideChar(CP_ACP, 0, text, bytes, &text_[0], units);
  }
  LPCWSTR get() const { return null_ ? nullptr : text_.c_str(); }
  DWORD size() const { return static_cast<DWORD>(text_.size()); }

 private:
  bool null_;
  std::u16string text_;
};

int ByteCount(DWORD length) { return length == static_cast<DWORD>(-1) ? -1 : static_cast<int>(length); }

}  // namespace

HINTERNET InternetOpenA(LPCSTR agent, DWORD access_type, LPCSTR proxy, LPCSTR proxy_bypass, DWORD flags) {
  // The temporaries live until the end of the full expression, so their pointers hold for the
  // whole call.
  return InternetOpenW(Wide(agent).get(), access_type, Wide(proxy).get(), Wide(proxy_bypass).get(), flags);
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                           DWORD service, DWORD flags, DWORD_PTR context) {
  return InternetConnectW(internet, Wide(server).get(), port, Wide(user).get(), Wide(password).get(), service, flags,
                          context);
}

HINTERNET HttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR object, LPCSTR version, LPCSTR referrer,
                           LPCSTR* accept_types, DWORD flags, DWORD_PTR context) {
  std::vector<Wide> types;
  std::vector<LPCWSTR> type_list;
  for (LPCSTR* type = accept_types; type != nullptr && *type != nullptr; ++type) types.emplace_back(*type);
  // Pointers are gathered once types has stopped growing: a reallocation moves the Wide objects,
  // and a short string keeps its characters inside the object, so pointers taken earlier would
  // dangle.
  for (const Wide& type : types) type_list.push_back(type.get());
  type_list.push_back(nullptr);
  return HttpOpenRequestW(connection, Wide(verb).get(), Wide(object).get(), Wide(version).get(), Wide(referrer).get(),
                          accept_types != nullptr ? type_list.data() : nullptr, flags, context);
}

BOOL HttpAddRequestHeadersA(HINTERNET request, LPCSTR headers, DWORD length, DWORD modifiers) {
  Wide block(headers, ByteCount(length));
  // The length goes on in UTF-16 units, not bytes: a double-byte character counts 2 in length and
  // 1 in block.size().
  return HttpAddRequestHeadersW(request, block.get(), block.size(), modifiers);
}

BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headers_length, LPVOID optional, DWORD optional_length) {
  Wide block(headers, ByteCount(headers_length));
  return HttpSendRequestW(request, block.get(), block.size(), optional, optional_length);
}
