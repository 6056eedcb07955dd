/*
 * Holds textures, models and D3DX fonts in rows by kind and shares them: a request that matches a
 * held element returns it with one more reference instead of loading again. A new resource is
 * first made as an ordinary device object, then its contents move into a larger element and the
 * old record is freed. Elements are not put in the device registry, so the shed passes lost and
 * reset events on to them and closes them itself. A text script can fill a shed section by
 * section, through the same load functions that callers use.
 */
#include "vyrshedresource.h"

#include <kzfile.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "vyrdeviceinternal.h"
#include "vyrvmhinternal.h"
#include "vyrvmx.h"

namespace {

// Indexed by row number for the closing trace, so the order has to match the VYR_SHED_ROW
// constants.
constexpr const char16_t* kRowNames[VYR_SHED_ROWS] = {u"TEXTURE", u"VERTEX DECLARATION", u"DEPICT", u"PRIMITIVE",
                                                      u"VMH",     u"VAN",                u"CTRL",   u"FONT"};

// Where the resource record stands in an element of each row that holds elements.
size_t RecordOffset(DWORD row) {
  switch (row) {
    case VYR_SHED_ROW_TEXTURE:
      return offsetof(VYRTEXTURESHEDELEMENT, resource);
    case VYR_SHED_ROW_VMH:
      return offsetof(VYRVMHSHEDELEMENT, resource);
    case VYR_SHED_ROW_FONT:
      return offsetof(VYRDXFONTSHEDELEMENT, resource);
    default:
      // Serves as "no record here": the object header opens an element, so a real record cannot
      // stand at offset 0. VYRShedResRecord tests for this value.
      return 0;
  }
}

char* CopyText(const char* text) {
  const size_t length = strlen(text);
  // One byte more than the length, so that the copy below brings the terminator along. The text
  // must not be null; the copy is the caller's to free with KZFree.
  auto* copy = static_cast<char*>(KZ_MALLOC(static_cast<DWORD>(length + 1), 1));
  if (copy != nullptr) memcpy(copy, text, length + 1);
  return copy;
}

__VYRSHEDRESOURCE* ShedOf(void* element) {
  return static_cast<__VYRSHEDRESOURCE*>(KZInterfaceGetParentPTR(element));
}

// Files the element at the end of the row with the row's next id.
bool FileElement(__VYRSHEDRESOURCE* shed, DWORD row, void* element, __VYRRESELEMENT* record) {
  // The record is filled in before the add, but the counter and the parent pointer change after it
  // succeeds. On failure the shed is therefore unchanged and the caller can simply free the
  // element.
  record->row = row;
  record->id = shed->next_id[row];
  if (!KZArrayAdd(shed->rows[row], reinterpret_cast<KZITEM>(element))) return false;
  ++shed->next_id[row];
  KZInterfaceSetParentPTR(element, shed);
  return true;
}

// Takes the element out of its row, closing the gap; nothing while the shed closes.
void LeaveRow(void* element, DWORD row) {
  __VYRSHEDRESOURCE* shed = ShedOf(element);
  // An element that was not filed has no parent and nothing to leave. During the shed's closing
  // the rows must keep their length, because the closing loop walks them by index.
  if (shed == nullptr || shed->closing) return;
  const DWORD index = KZArrayFind(shed->rows[row], reinterpret_cast<KZITEM>(element));
  if (index != KZ_ARRAY_NOT_FOUND) KZArrayErase(shed->rows[row], index, 0);
}

// ---- texture elements ----

void ReleaseTextureOf(VYRITEXTURE* texture) {
  if (texture->fields.texture == nullptr) return;
  // The binding is dropped while the pointer is still valid; once released, the same address may
  // be given to another texture.
  vyr::ForgetBinding(texture->fields.texture);
  texture->fields.texture->Release();
  texture->fields.texture = nullptr;
}

int CloseTextureElement(void* object) {
  auto* element = static_cast<VYRTEXTURESHEDELEMENT*>(object);
  if (element == nullptr) return 0;
  // Comes first because it reads the parent pointer from the element and searches the row for its
  // address; afterwards no lookup can return the element while it is taken apart.
  LeaveRow(element, VYR_SHED_ROW_TEXTURE);
  ReleaseTextureOf(&element->texture);
  // Two separate allocations: the name the texture object brought with it, and the key copied for
  // lookups in the shed. Either may be null.
  if (element->texture.fields.name != nullptr) KZFree(element->texture.fields.name);
  if (element->resource.name != nullptr) KZFree(element->resource.name);
  KZFree(element);
  return 1;
}

int EventTextureElement(void* object, DWORD code, KZITEM parameter) {
  auto* element = static_cast<VYRTEXTURESHEDELEMENT*>(object);
  if (element == nullptr) return 0;
  if (code == VYROBJEVENT_TEXTURE_DESC) {
    auto* record = reinterpret_cast<DWORD*>(parameter);
    if (record != nullptr) {
      // Width, height and format in this order; the parameter has to point to room for three
      // DWORDs.
      record[0] = element->texture.fields.width;
      record[1] = element->texture.fields.height;
      record[2] = element->texture.fields.format;
    }
  } else if (code == VYROBJEVENT_CLOSE) {
    CloseTextureElement(element);
  }
  return 1;
}

// A new element holding the texture's record, filed in row 0. The texture object
// leaves the registry and its record is freed; its Direct3D texture and name now
// belong to the element.
VYRTEXTURESHEDELEMENT* TakeOverTexture(__VYRSHEDRESOURCE* shed, VYRITEXTURE* texture, const char* name) {
  auto* element = static_cast<VYRTEXTURESHEDELEMENT*>(KZ_MALLOC(1, sizeof(VYRTEXTURESHEDELEMENT)));
  if (element == nullptr) return nullptr;
  // A name given by the caller wins over the texture's own. With neither, the element is filed
  // without a key, and VYRShedResFind passes it over; it can still be found by id.
  const char* key = name != nullptr ? name : texture->fields.name;
  if (key != nullptr && (element->resource.name = CopyText(key)) == nullptr) {
    KZFree(element);
    return nullptr;
  }
  // A shallow copy: until the old record is freed, both records point to the same Direct3D texture
  // and name. The failure path below therefore frees the key and the element but leaves these
  // fields alone, and the texture object stays whole for its owner.
  element->texture.fields = texture->fields;
  vyr::FillObjectHeader(element, sizeof(VYRTEXTURESHEDELEMENT), VYRSUBSET_RESOURCE_TEXTURE, "VYRITEXTURE_SHED",
                        &CloseTextureElement, &EventTextureElement, &VYRRenderTexture);
  if (!FileElement(shed, VYR_SHED_ROW_TEXTURE, element, &element->resource)) {
    if (element->resource.name != nullptr) KZFree(element->resource.name);
    KZFree(element);
    return nullptr;
  }
  VYRDeviceRemoveInterface(texture);
  // Frees the bare record instead of closing the object, since closing would also release the
  // Direct3D texture that the element now uses.
  KZFree(texture);
  return element;
}

// Makes a texture from the data and files it as a new element; null (and out null)
// when the texture cannot be made.
__VYRRESELEMENT* VYR_shedres_CreateTexture(__VYRSHEDRESOURCE* shed, void** out, const void* data, DWORD size,
                                      D3DCOLOR color_key, const char* name) {
  KZOutputTraceString(6, u"[+TEXTURE_SHED] Create. (Size: %d, Sub Color: %08X).\n", size, color_key);
  void* texture = nullptr;
  VYRTEXTURESHEDELEMENT* element = nullptr;
  if (VYRCreateTexture(&texture, data, size, color_key, name)) {
    element = TakeOverTexture(shed, static_cast<VYRITEXTURE*>(texture), name);
    // A failed takeover leaves the texture object complete and registered, so it is closed in the
    // normal way and nothing leaks.
    if (element == nullptr) KZInterfaceClose(texture);
  }
  if (out != nullptr) *out = element;
  if (element == nullptr) {
    KZOutputLevelString(6, u"[+TEXTURE_SHED] Cannot create texture.\n");
    return nullptr;
  }
  return &element->resource;
}

bool IsPlainTexture(const void* object) {
  // The subset also keeps out textures already filed in a shed, which carry
  // VYRSUBSET_RESOURCE_TEXTURE.
  return object != nullptr && KZInterfaceGetClass(object) == VYR_CLASS_ENGINE &&
         KZInterfaceGetSubset(object) == VYRSUBSET_TEXTURE;
}

// ---- model elements ----

constexpr DWORD kShedModelFlag = 0x80000000u;

int CloseModelElement(void* object) {
  auto* element = static_cast<VYRVMHSHEDELEMENT*>(object);
  if (element == nullptr) return 0;
  LeaveRow(element, VYR_SHED_ROW_VMH);
  // Has to precede the model's destruction, because the name pointer is stored inside the element
  // that goes with it.
  if (element->resource.name != nullptr) KZFree(element->resource.name);
  // The model record opens the element, so destroying the model frees the element.
  vyr::DestroyModel(&element->model);
  return 1;
}

// As a model answers: dynamic buffers are filled again after a reset.
int EventModelElement(void* object, DWORD code, KZITEM /*parameter*/) {
  if (object == nullptr) return 0;
  if (code == VYROBJEVENT_CLOSE) CloseModelElement(object);
  if (code == VYROBJEVENT_RESET) vyr::RefillModelBuffer(&static_cast<VYRVMHSHEDELEMENT*>(object)->model);
  return 1;
}

// Moves a freshly made (registered) model into a new element of row 4.
VYRVMHSHEDELEMENT* TakeOverModel(__VYRSHEDRESOURCE* shed, __VYRVMHMODEL* model, const char* name) {
  auto* element = static_cast<VYRVMHSHEDELEMENT*>(KZ_MALLOC(1, sizeof(VYRVMHSHEDELEMENT)));
  if (element == nullptr) return nullptr;
  if ((element->resource.name = CopyText(name)) == nullptr) {
    KZFree(element);
    return nullptr;
  }
  // Copies the whole record, header included, with all its pointers. The header is filled in after
  // this; in the other order the copy would put back the model's own close and event functions,
  // which know nothing of the row or the name.
  element->model = *model;
  vyr::FillObjectHeader(element, sizeof(VYRVMHSHEDELEMENT), VYRSUBSET_RESOURCE_VMH_MODEL, "VYRIVMH_SHED",
                        &CloseModelElement, &EventModelElement, KZInterfaceGetFuncAction(model));
  if (!FileElement(shed, VYR_SHED_ROW_VMH, element, &element->resource)) {
    KZFree(element->resource.name);
    KZFree(element);
    return nullptr;
  }
  VYRDeviceRemoveInterface(model);
  // The frames, buffers and other contents are now reached through the element, so the old record
  // alone is freed. The render action was read from it above, while it still existed.
  KZFree(model);
  return element;
}

// What LoadModelElement needs to know about a model format: the tag for its messages and the
// function that parses the file data. The two constants below are also told apart by address, so
// pass them by reference and do not copy them.
struct ModelKind {
  const char16_t* tag;  // "VMH_SHED" or "VMX_SHED"
  int (*create)(void**, const void*, DWORD, DWORD);
};

__VYRRESELEMENT* LoadModelElement(const ModelKind& kind, __VYRSHEDRESOURCE* shed, void** out, __KZZGA* archive,
                                  const char* file_name, DWORD load_flags) {
  if (shed == nullptr) {
    KZOutputLevelString(6, u"[+%ls] Need shed resource.\n", kind.tag);
    return nullptr;
  }
  if (out == nullptr || file_name == nullptr) {
    KZOutputLevelString(6, u"[+%ls] Initialize value error.\n", kind.tag);
    return nullptr;
  }
  void* held = nullptr;
  // The name is compared exactly, so another spelling or path of the same file makes a second
  // element. Both formats share one row, and a hit returns the held model without looking at the
  // kind or the load flags.
  if (__VYRRESELEMENT* record = VYRShedResFind(shed, VYR_SHED_ROW_VMH, file_name, &held)) {
    KZInterfaceAddReference(held);
    KZOutputTraceString(6, u"[+%ls] Add reference. (\"%hs\", Reference: %d)\n", kind.tag, file_name,
                        KZInterfaceGetReference(held));
    *out = held;
    return record;
  }
  *out = nullptr;
  unsigned char* data = nullptr;
  const DWORD size = KZFileBufferRead(archive, file_name, &data);
  // A size of 0 stands for an empty file as well as for one that could not be read.
  if (size == 0) {
    KZOutputLevelString(6, u"[+%ls] File loading fail. (\"%hs\")\n", kind.tag, file_name);
    return nullptr;
  }
  void* model = nullptr;
  // The caller's flags are cut to their low 16 bits and the top bit is set: 0x00012345 becomes
  // 0x80002345.
  const int parsed = kind.create(&model, data, size, (load_flags & 0xFFFFu) | kShedModelFlag);
  // Released before the result is tested, so that success and failure both pass through here.
  KZFileBufferRelease(data);
  if (!parsed) return nullptr;
  VYRVMHSHEDELEMENT* element = TakeOverModel(shed, static_cast<__VYRVMHMODEL*>(model), file_name);
  if (element == nullptr) {
    // The takeover changes nothing in the model when it fails, so the model is still registered
    // and owns its contents; closing it is the complete cleanup.
    KZInterfaceClose(model);
    return nullptr;
  }
  KZOutputTraceString(6, u"[+%ls] Create. (File name: \"%hs\", Resources:%d, Frames: %d, Bones: %d)\n", kind.tag,
                      file_name, element->model.resource_count, element->model.frame_count,
                      element->model.bone_count);
  *out = element;
  return &element->resource;
}

const ModelKind kVmhKind{u"VMH_SHED", &VYRCreateVMH};
const ModelKind kVmxKind{u"VMX_SHED", &VYRCreateVMX};

// ---- D3DX font elements ----

const char16_t* Slant(DWORD italic) { return italic ? u"Italic" : u"Standard"; }

bool SameText(const WCHAR* a, const WCHAR* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of a, so equality here means both ended
  // together. "Arial" against "Arial Black" stops at the terminator against a space and gives
  // false. Case matters, and neither pointer may be null.
  return *a == *b;
}

bool IsPlainDXFont(const void* object) {
  return object != nullptr && KZInterfaceGetClass(object) == VYR_CLASS_ENGINE &&
         KZInterfaceGetSubset(object) == VYRSUBSET_DIRECTX_FONT;
}

int CloseFontElement(void* object) {
  auto* element = static_cast<VYRDXFONTSHEDELEMENT*>(object);
  if (element == nullptr) return 0;
  __VYRDXFONT& font = element->font;
  // Done before the font's parts are released, so the row does not lead to a half-closed element.
  // The trace below prints the face name and must stay ahead of its release.
  LeaveRow(element, VYR_SHED_ROW_FONT);
  if (font.font != nullptr) font.font->Release();
  KZOutputTraceString(6, u"[+DXFONT_SHED] Closed. (\"%ls\", Size: %d, Weight: %d, %ls)\n", font.face_name,
                      font.height, font.weight, Slant(font.italic));
  if (font.face_name != nullptr) KZFree(font.face_name);
  KZFree(element);
  return 1;
}

// As a D3DX font answers: its D3DX font goes and comes back around a reset.
int EventFontElement(void* object, DWORD code, KZITEM parameter) {
  auto* element = static_cast<VYRDXFONTSHEDELEMENT*>(object);
  if (element == nullptr) return 0;
  __VYRDXFONT& font = element->font;
  switch (code) {
    case VYROBJEVENT_LOST:
      if (font.font != nullptr) font.font->OnLostDevice();
      break;
    case VYROBJEVENT_RESET:
      if (font.font != nullptr) font.font->OnResetDevice();
      break;
    case VYROBJEVENT_FONT_DRAW: {
      // The event code decides what the parameter points to: a draw request here, a single DWORD
      // for the colour event. A null pointer is ignored in both cases.
      const auto* request = reinterpret_cast<const VYRDXFONTDRAWREQUEST*>(parameter);
      if (request != nullptr) VYRDXFontDrawTextE(&font, &request->rect, request->color, request->format, request->text);
      break;
    }
    case VYROBJEVENT_FONT_COLOR:
      // Stored in the record only; the draw event passes the colour from its own request.
      if (parameter != 0) font.color = *reinterpret_cast<const DWORD*>(parameter);
      break;
    case VYROBJEVENT_CLOSE:
      CloseFontElement(element);
      break;
    default:
      break;
  }
  return 1;
}

// Moves a D3DX font object into a new element of row 7; the object leaves the
// registry and its record is freed, its D3DX font and face name now the element's.
VYRDXFONTSHEDELEMENT* TakeOverFont(__VYRSHEDRESOURCE* shed, __VYRDXFONT* font) {
  auto* element = static_cast<VYRDXFONTSHEDELEMENT*>(KZ_MALLOC(1, sizeof(VYRDXFONTSHEDELEMENT)));
  if (element == nullptr) return nullptr;
  // Copies the header too, which is why the element's own header is filled in afterwards. No
  // lookup name is set: fonts are found by face, size, weight and slant through
  // VYRShedResFindDXFont.
  element->font = *font;
  vyr::FillObjectHeader(element, sizeof(VYRDXFONTSHEDELEMENT), VYRSUBSET_RESOURCE_DX_FONT, "VYRIDXFONT_SHED",
                        &CloseFontElement, &EventFontElement, nullptr);
  if (!FileElement(shed, VYR_SHED_ROW_FONT, element, &element->resource)) {
    // Frees just the element. The D3DX font and the face name still belong to the font object,
    // which the caller keeps or closes.
    KZFree(element);
    return nullptr;
  }
  VYRDeviceRemoveInterface(font);
  KZFree(font);
  return element;
}

// ---- the script ----

constexpr DWORD kScriptLineSize = 260;  // 259 characters and the terminator
constexpr DWORD kNoSection = 0xFFFFFFFFu;
// These three values are positions in kSectionNames and have to change with its order. The first
// two also equal their row numbers; 8 is not a row, since VMX models are filed in row 4 with the
// VMH ones.
constexpr DWORD kSectionTexture = 0;
constexpr DWORD kSectionVmh = 4;
constexpr DWORD kSectionVmx = 8;
constexpr const char* kSectionNames[] = {"TEXTURE", "DECLARATION", "DEPICT", "PRIMITIVE", "VMH",
                                         "VAN",     "CTRL",        "FONT",   "VMX"};

// The section a bracket line opens (three letters compared), or kNoSection.
DWORD SectionOf(const char* line) {
  // Comparison starts behind the bracket and the first match wins, so "[TEX]" and "[TEXTURE]" both
  // give 0. Three letters are just enough to tell VMH from VMX and DECLARATION from DEPICT; a new
  // name needs three leading letters of its own.
  for (DWORD index = 0; index < sizeof(kSectionNames) / sizeof(kSectionNames[0]); ++index)
    if (strncmp(line + 1, kSectionNames[index], 3) == 0) return index;
  return kNoSection;
}

// The value of a key line: past the key and the one character after it; an empty
// value when the line ends there.
const char* ValueAfter(const char* line, size_t key_length) {
  const size_t length = strlen(line);
  // For "DESC=oak.vmh" and key length 4 the value starts at offset 5, "oak.vmh". For a bare "DESC"
  // it points at the terminator, so the result can be read as text in either case.
  return length > key_length ? line + key_length + 1 : line + length;
}

bool StartsWith(const char* line, const char* key) { return strncmp(line, key, strlen(key)) == 0; }

// What the key lines have gathered for the section being read, plus what loading it needs. Name
// and state are not cleared between sections, so a section that leaves one out uses the value from
// before.
struct ScriptState {
  __VYRSHEDRESOURCE* shed = nullptr;
  __KZZGA* archive = nullptr;
  DWORD log_level = 0;  // the caller's, restored for each element's line
  DWORD section = kNoSection;
  std::string name;
  DWORD state = 0;
};

// The folder part of a file name with its separator ("" for none).
std::string DirectoryPrefix(const std::string& name) {
  const size_t end = name.find_last_of("\\/");
  // Keeps the separator so a texture name can be appended directly: "trees/oak.vmh" gives
  // "trees/". DirectoryOf further down drops it, giving "trees" for the same path.
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

void LogAtCallerLevel(const ScriptState& script, const char16_t* format, const char* name, DWORD state) {
  // The script runs at level 0, so the caller's level is put back for this one message and then
  // lowered again.
  KZOutputSetLevel(script.log_level);
  KZOutputLevelString(8, format, name, state);
  KZOutputSetLevel(0);
}

// Built-in declaration 5 matches vertices with a diffuse colour (every VMX model, and VMH
// files that flag them); a plain 32-byte VMH vertex needs declaration 4.
DWORD ScriptModelDeclaration(const ModelKind& kind, const __VYRVMHMODEL* model) {
  // Compares addresses, so the reference has to be to kVmhKind itself. A VMH model with the flag
  // set falls through to 5.
  if (&kind == &kVmhKind && (model->file_flags & VYR_VMH_VERTEX_36) == 0) return 4;
  return 5;
}

// A model the script loads draws from user memory with the declaration of its vertices,
// has dynamic buffers and its textures from the folder of its file.
void LoadSectionModel(ScriptState& script, const ModelKind& kind, const char16_t* loaded, const char16_t* failed) {
  void* element = nullptr;
  LoadModelElement(kind, script.shed, &element, script.archive, script.name.c_str(), 0);
  if (element == nullptr) {
    LogAtCallerLevel(script, failed, script.name.c_str(), 0);
    return;
  }
  // A model the shed already held was set up when it was first loaded.
  if (KZInterfaceGetReference(element) == 1) {
    // The cast holds because the model record opens the element, so both have the same address.
    auto* model = static_cast<__VYRVMHMODEL*>(element);
    VYRVMHSetSysVertexDeclaration(model, ScriptModelDeclaration(kind, model));
    VYRVMHCreateBuffer(model, VYRVMHBLEND_SOFTWARE, 1);
    VYRVMHLoadTexture(model, script.archive, DirectoryPrefix(script.name).c_str());
  }
  LogAtCallerLevel(script, loaded, script.name.c_str(), 0);
}

void LoadSectionElement(ScriptState& script) {
  // At the first bracket line the section is still kNoSection and nothing is loaded. Sections such
  // as DEPICT or FONT are recognised but load nothing either.
  if (script.section == kSectionVmh)
    LoadSectionModel(script, kVmhKind, u"[+SHEDRES_VMH] Loaded. (\"%hs\").\n", u"[+SHEDRES_VMH] Loading fail (\"%hs\").\n");
  if (script.section == kSectionVmx)
    LoadSectionModel(script, kVmxKind, u"[+SHEDRES_VMX] Loaded. (\"%hs\").\n", u"[+SHEDRES_VMX] Loading fail (\"%hs\").\n");
  if (script.section == kSectionTexture) {
    void* element = nullptr;
    // The number from the STATE or TRANSPARENT line is passed as the texture's colour key.
    const bool loaded = VYRShedResLoadTexture(script.shed, &element, script.archive, script.name.c_str(),
                                              script.state) != nullptr;
    LogAtCallerLevel(script,
                     loaded ? u"[+SHEDRES_TEX] Loaded. (\"%hs\", State:%d).\n" : u"[+SHEDRES_TEX] Loading fail (\"%hs\").\n",
                     script.name.c_str(), script.state);
  }
}

// Walks the script's lines; returns when "[END]" comes or the text ends.
void RunScript(ScriptState& script, const char* text, DWORD size) {
  const char* cursor = text;
  char line[kScriptLineSize];
  DWORD consumed = 0;
  while (consumed < size) {
    const DWORD taken = KZReadTextLine(&cursor, line, sizeof line, 1);
    // Ends the loop when the reader makes no progress, since consumed would otherwise stay below
    // size for good.
    if (taken == 0) break;
    consumed += taken;
    if (line[0] == '#') continue;
    if (strcmp(line, "[END]") == 0) break;
    if (line[0] == '[') {
      const DWORD section = SectionOf(line);
      // An unknown bracket line neither loads the pending element nor ends its section; key lines
      // after it still count for the section before.
      if (section == kNoSection) continue;
      // An element is loaded when the next section begins, as its keys are complete only then, and
      // under the old section number. With "[VMH]", "DESC a.vmh", "[TEXTURE]", "DESC b.tga",
      // "[END]", the first bracket loads nothing, the second loads a.vmh, and the call after the
      // loop loads b.tga.
      LoadSectionElement(script);
      script.section = section;
      continue;
    }
    if (script.section == kNoSection) continue;
    if (StartsWith(line, "DESC")) {
      script.name = ValueAfter(line, 4);
    } else if (StartsWith(line, "TRANSPARENT")) {
      // TRANSPARENT and STATE write the same field, so the later line wins. The value is read as
      // decimal: text without leading digits gives 0, and "0xFF" gives 0 as well.
      script.state = static_cast<DWORD>(strtol(ValueAfter(line, 11), nullptr, 10));
    } else if (StartsWith(line, "STATE")) {
      script.state = static_cast<DWORD>(strtol(ValueAfter(line, 5), nullptr, 10));
    }
    // SUBTYPE and OBJCHRFLAG are read by other tools; the engine does not use them.
  }
  // Reached by "[END]" and by the end of the text alike; without it the last section would not be
  // loaded.
  LoadSectionElement(script);
}

std::string DirectoryOf(const char* path) {
  const char* end = nullptr;
  for (const char* at = path; *at != '\0'; ++at)
    if (*at == '\\' || *at == '/') end = at;
  return end == nullptr ? std::string() : std::string(path, end - path);
}

}  // namespace

int VYRCreateShedResource(void** out) {
  if (out == nullptr) return 0;
  auto* shed = static_cast<__VYRSHEDRESOURCE*>(KZ_MALLOC(1, sizeof(__VYRSHEDRESOURCE)));
  if (shed == nullptr) return 0;
  for (DWORD row = 0; row < VYR_SHED_ROWS; ++row) {
    if (!KZCreateArray(&shed->rows[row], 1)) {
      // Closes just the rows already made: if row 3 fails, rows 0, 1 and 2 are closed.
      for (DWORD made = 0; made < row; ++made) KZCloseArray(shed->rows[made]);
      KZFree(shed);
      KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
      return 0;
    }
  }
  vyr::FillObjectHeader(shed, sizeof(__VYRSHEDRESOURCE), VYRSUBSET_RESOURCE_SHED, "VYRISHEDRESOURCE",
                        &VYRCloseShedResource, &VYREventShedResource, nullptr);
  VYRDeviceAddInterface(shed);
  KZOutputLevelString(6, u"[+SHEDRESOURCE] Create.\n");
  *out = shed;
  return 1;
}

int VYRLoadShedResource(void** out, __KZZGA* archive, const char* script_name, DWORD /*reserved*/) {
  if (out == nullptr || script_name == nullptr) return 0;
  // Read before anything changes it; the script code needs it for its own messages and it is
  // restored at the end.
  const DWORD log_level = KZOutputGetLevel();
  if (!VYRCreateShedResource(out)) return 0;
  auto* shed = static_cast<__VYRSHEDRESOURCE*>(*out);
  char previous_directory[4096];
  // An empty string records that the current directory is unknown, in which case nothing is
  // restored later.
  if (KZGetDirectory(archive, previous_directory, sizeof previous_directory) == nullptr) previous_directory[0] = '\0';
  unsigned char* text = nullptr;
  const DWORD size = KZFileBufferRead(archive, script_name, &text);
  if (size == 0) {
    // Creation has already stored the shed in the caller's pointer, so the pointer is cleared
    // after closing to keep it from dangling.
    VYRCloseShedResource(shed);
    *out = nullptr;
    return 0;
  }
  const std::string directory = DirectoryOf(script_name);
  // Names in the script are resolved from the script's own folder. The script itself has been read
  // by now, so its path was still taken from the previous directory.
  if (!directory.empty()) KZSetDirectory(archive, directory.c_str());
  KZOutputSetLevel(0);
  ScriptState script;
  script.shed = shed;
  script.archive = archive;
  script.log_level = log_level;
  RunScript(script, reinterpret_cast<const char*>(text), size);
  KZFileBufferRelease(text);
  if (!directory.empty() && previous_directory[0] != '\0') KZSetDirectory(archive, previous_directory);
  KZOutputSetLevel(log_level);
  // Success means the script was read. Elements that failed to load are reported in the log and
  // are simply absent from their rows.
  return 1;
}

int VYRCloseShedResource(void* object) {
  auto* shed = static_cast<__VYRSHEDRESOURCE*>(object);
  if (shed == nullptr) return 0;
  VYRDeviceRemoveInterface(shed);
  // Set before the loop so that closing elements stay in their rows. Otherwise, of three elements,
  // closing index 0 would move the second into its place, and the loop would go on at 1 and skip
  // it.
  shed->closing = 1;
  DWORD counts[VYR_SHED_ROWS] = {};
  for (DWORD row = 0; row < VYR_SHED_ROWS; ++row) {
    // Kept in a local array because the trace at the end runs after the rows and the shed are
    // freed.
    counts[row] = KZArrayGetSize(shed->rows[row]);
    for (DWORD index = 0; index < counts[row]; ++index) {
      void* element = reinterpret_cast<void*>(KZArrayAt(shed->rows[row], index));
      KZFUNCCLOSE close = KZInterfaceGetFuncClose(element);
      // The close function is called directly, so the element is freed whatever its reference
      // count. Pointers to elements that callers still hold end with the shed.
      if (close != nullptr) close(element);
    }
    KZCloseArray(shed->rows[row]);
  }
  KZFree(shed);
  KZOutputLevelString(6, u"[+SHEDRESOURCE] Closed.\n");
  for (DWORD row = 0; row < VYR_SHED_ROWS; ++row)
    if (counts[row] != 0) KZOutputTraceString(8, u"[+SHEDRESOURCE] #%-18s -> %d\n", kRowNames[row], counts[row]);
  return 1;
}

int VYREventShedResource(void* object, DWORD code, KZITEM parameter) {
  auto* shed = static_cast<__VYRSHEDRESOURCE*>(object);
  if (shed == nullptr) return 0;
  if (code == VYROBJEVENT_CLOSE) return VYRCloseShedResource(shed);
  // Other codes are accepted with 1 but not passed on to the elements.
  if (code != VYROBJEVENT_LOST && code != VYROBJEVENT_RESET) return 1;
  for (DWORD row = 0; row < VYR_SHED_ROWS; ++row) {
    // Walks from the last element to the first without letting the unsigned index go below 0: size
    // 3 visits 2, 1, 0 and size 0 visits nothing. Elements behind the current index can drop out
    // without disturbing the walk.
    for (DWORD index = KZArrayGetSize(shed->rows[row]); index-- > 0;) {
      void* element = reinterpret_cast<void*>(KZArrayAt(shed->rows[row], index));
      KZFUNCEVENT event = KZInterfaceGetFuncEvent(element);
      if (event != nullptr) event(element, code, parameter);
    }
  }
  return 1;
}

__VYRRESELEMENT* VYRShedResRecord(void* element, DWORD row) {
  const size_t offset = RecordOffset(row);
  // A row without a known record offset gives null, so searches in it find nothing instead of
  // reading a wrong field.
  if (element == nullptr || offset == 0) return nullptr;
  return reinterpret_cast<__VYRRESELEMENT*>(static_cast<unsigned char*>(element) + offset);
}

__VYRRESELEMENT* VYRShedResFind(__VYRSHEDRESOURCE* shed, DWORD row, const char* name, void** out) {
  // Cleared before the argument checks, so a miss or a bad argument leaves null. A hit adds no
  // reference; the load and add functions do that themselves.
  if (out != nullptr) *out = nullptr;
  if (shed == nullptr || row >= VYR_SHED_ROWS || name == nullptr) return nullptr;
  for (DWORD index = 0; index < KZArrayGetSize(shed->rows[row]); ++index) {
    void* element = reinterpret_cast<void*>(KZArrayAt(shed->rows[row], index));
    __VYRRESELEMENT* record = VYRShedResRecord(element, row);
    if (record == nullptr || record->name == nullptr || strcmp(record->name, name) != 0) continue;
    if (out != nullptr) *out = element;
    return record;
  }
  return nullptr;
}

__VYRRESELEMENT* VYRShedResFindID(__VYRSHEDRESOURCE* shed, DWORD row, DWORD id, void** out) {
  if (out != nullptr) *out = nullptr;
  if (shed == nullptr || row >= VYR_SHED_ROWS) return nullptr;
  for (DWORD index = 0; index < KZArrayGetSize(shed->rows[row]); ++index) {
    void* element = reinterpret_cast<void*>(KZArrayAt(shed->rows[row], index));
    __VYRRESELEMENT* record = VYRShedResRecord(element, row);
    // Ids are counted per row, so a texture and a model can both have id 0 and the row is part of
    // the key.
    if (record == nullptr || record->id != id) continue;
    if (out != nullptr) *out = element;
    return record;
  }
  return nullptr;
}

__VYRRESELEMENT* VYRShedResFindTexture(__VYRSHEDRESOURCE* shed, const char* name, void** element) {
  return VYRShedResFind(shed, VYR_SHED_ROW_TEXTURE, name, element);
}

__VYRRESELEMENT* VYRShedResLoadTexture(__VYRSHEDRESOURCE* shed, void** out, __KZZGA* archive, const char* file_name,
                                       D3DCOLOR color_key) {
  if (shed == nullptr) {
    KZOutputLevelString(6, u"[+TEXTURE_SHED] Need shed resource.\n");
    return nullptr;
  }
  if (out == nullptr || file_name == nullptr) {
    KZOutputLevelString(6, u"[+TEXTURE_SHED] File processing error.\n");
    return nullptr;
  }
  void* held = nullptr;
  // A held texture keeps the colour key of its first load; the one given here is ignored.
  if (__VYRRESELEMENT* record = VYRShedResFindTexture(shed, file_name, &held)) {
    KZInterfaceAddReference(held);
    KZOutputTraceString(6, u"[+TEXTURE_SHED] Add reference. (File name: \"%hs\" Reference: %d)\n", file_name,
                        KZInterfaceGetReference(held));
    *out = held;
    return record;
  }
  unsigned char* data = nullptr;
  const DWORD size = KZFileBufferRead(archive, file_name, &data);
  if (size == 0) {
    KZOutputLevelString(6, u"[+TEXTURE_SHED] File loading fail. (\"%hs\")\n", file_name);
    *out = nullptr;
    return nullptr;
  }
  KZOutputTraceString(6, u"[+TEXTURE_SHED] File loaded. (File name: \"%hs\")\n", file_name);
  // Also writes the caller's pointer, with null on failure, so both outcomes just release the file
  // data and return.
  __VYRRESELEMENT* record = VYR_shedres_CreateTexture(shed, out, data, size, color_key, file_name);
  KZFileBufferRelease(data);
  return record;
}

__VYRRESELEMENT* VYRShedResAddTexture(__VYRSHEDRESOURCE* shed, void** out, void* object) {
  if (out != nullptr) *out = nullptr;
  if (shed == nullptr) {
    KZOutputLevelString(6, u"[+TEXTURE_SHED] Need shed resource.\n");
    return nullptr;
  }
  // Another holder of the texture would be left with a freed record.
  if (!IsPlainTexture(object) || KZInterfaceGetReference(object) > 1) {
    KZOutputLevelString(6, u"[+TEXTURE_SHED] File processing error.\n");
    return nullptr;
  }
  auto* texture = static_cast<VYRITEXTURE*>(object);
  const char* name = texture->fields.name;
  void* held = nullptr;
  __VYRRESELEMENT* record = name != nullptr ? VYRShedResFindTexture(shed, name, &held) : nullptr;
  // The shed already has this name, so the given texture is destroyed and the held one returned.
  // After success the caller must go on with the returned element, as the old pointer is no longer
  // valid.
  if (record != nullptr) {
    KZInterfaceAddReference(held);
    KZOutputTraceString(6, u"[+TEXTURE_SHED] Add texture and reference. (Desc: \"%hs\" Reference: %d)\n", name,
                        KZInterfaceGetReference(held));
    VYRDeviceRemoveInterface(texture);
    ReleaseTextureOf(texture);
    // The name comes from this allocation and was printed above, so it has to be freed after the
    // trace.
    KZFree(texture->fields.name);
    KZFree(texture);
    if (out != nullptr) *out = held;
    return record;
  }
  KZOutputTraceString(6, u"[+TEXTURE_SHED] Add texture. (Desc: \"%hs\")\n", name != nullptr ? name : "");
  // No name is passed, so the lookup key is copied from the texture's own. If this fails the
  // caller still owns the unchanged texture.
  VYRTEXTURESHEDELEMENT* element = TakeOverTexture(shed, texture, nullptr);
  if (element == nullptr) return nullptr;
  if (out != nullptr) *out = element;
  return &element->resource;
}

__VYRRESELEMENT* VYRShedResLoadVMH(__VYRSHEDRESOURCE* shed, void** element, __KZZGA* archive, const char* file_name,
                                   DWORD load_flags) {
  return LoadModelElement(kVmhKind, shed, element, archive, file_name, load_flags);
}

__VYRRESELEMENT* VYRShedResLoadVMX(__VYRSHEDRESOURCE* shed, void** element, __KZZGA* archive, const char* file_name,
                                   DWORD load_flags) {
  return LoadModelElement(kVmxKind, shed, element, archive, file_name, load_flags);
}

__VYRRESELEMENT* VYRShedResFindDXFont(__VYRSHEDRESOURCE* shed, const WCHAR* face_name, DWORD size, DWORD weight,
                                      int italic, void** out) {
  if (out != nullptr) *out = nullptr;
  if (shed == nullptr || face_name == nullptr) return nullptr;
  __KZARRAY* row = shed->rows[VYR_SHED_ROW_FONT];
  for (DWORD index = 0; index < KZArrayGetSize(row); ++index) {
    auto* element = reinterpret_cast<VYRDXFONTSHEDELEMENT*>(KZArrayAt(row, index));
    const __VYRDXFONT& font = element->font;
    // Slant is compared as yes or no, so italic values 1 and 255 match each other. Height and
    // weight must be equal, and the face name is compared last.
    if (font.height != size || font.weight != weight || (font.italic != 0) != (italic != 0) ||
        !SameText(font.face_name, face_name))
      continue;
    if (out != nullptr) *out = element;
    return &element->resource;
  }
  return nullptr;
}

__VYRRESELEMENT* VYRShedResCreateDXFont(__VYRSHEDRESOURCE* shed, void** out, const WCHAR* face_name, DWORD size,
                                        DWORD weight, int italic) {
  if (shed == nullptr) {
    KZOutputLevelString(6, u"[+DXFONT_SHED] Need shed resource.\n");
    return nullptr;
  }
  if (out == nullptr || face_name == nullptr) {
    KZOutputLevelString(6, u"[+DXFONT_SHED] Initialize value error.\n");
    return nullptr;
  }
  // The search writes the caller's pointer directly, so after a hit it already holds the element
  // that gets the new reference.
  if (__VYRRESELEMENT* record = VYRShedResFindDXFont(shed, face_name, size, weight, italic, out)) {
    KZInterfaceAddReference(*out);
    KZOutputTraceString(6, u"[+DXFONT_SHED] Add reference. (\"%ls\", Size: %d, Weight: %d, %ls Reference: %d)\n",
                        face_name, size, weight, Slant(italic), KZInterfaceGetReference(*out));
    return record;
  }
  void* font = nullptr;
  VYRDXFONTSHEDELEMENT* element = nullptr;
  if (VYRCreateDXFont(&font, face_name, size, weight, italic)) {
    element = TakeOverFont(shed, static_cast<__VYRDXFONT*>(font));
    // The font object is still whole when the takeover fails, so closing it releases the D3DX font
    // too. The element stays null, which the test below reports like a failed creation.
    if (element == nullptr) KZInterfaceClose(font);
  }
  *out = element;
  if (element == nullptr) {
    KZOutputLevelString(6, u"[+DXFONT_SHED] Fail to create.\n");
    return nullptr;
  }
  KZOutputTraceString(6, u"[+DXFONT_SHED] Create. (\"%ls\", Size: %d, Weight: %d, %ls)\n", face_name, size, weight,
                      Slant(italic));
  return &element->resource;
}

__VYRRESELEMENT* VYRShedResAddDXFont(__VYRSHEDRESOURCE* shed, void** out, void* object) {
  if (out != nullptr) *out = nullptr;
  if (shed == nullptr) {
    KZOutputLevelString(6, u"[+DXFONT_SHED] Need shed resource.\n");
    return nullptr;
  }
  // Another holder of the font would be left with a freed record.
  if (!IsPlainDXFont(object) || KZInterfaceGetReference(object) > 1) {
    KZOutputLevelString(6, u"[+DXFONT_SHED] Initialize value error.\n");
    return nullptr;
  }
  auto* font = static_cast<__VYRDXFONT*>(object);
  void* held = nullptr;
  // The key is made from the font's own fields, so a font counts as a duplicate when face, height,
  // weight and slant all agree.
  __VYRRESELEMENT* record = VYRShedResFindDXFont(shed, font->face_name, font->height, font->weight,
                                                 static_cast<int>(font->italic), &held);
  if (record != nullptr) {
    KZInterfaceAddReference(held);
    KZOutputTraceString(6, u"[+DXFONT_SHED] Add font and reference. (\"%ls\", Size: %d, Weight: %d, %ls Reference: %d)\n",
                        font->face_name, font->height, font->weight, Slant(font->italic), KZInterfaceGetReference(held));
    // The duplicate is taken apart by hand: out of the registry first, then its D3DX font, face
    // name and record. The trace above still needed the face name.
    VYRDeviceRemoveInterface(font);
    if (font->font != nullptr) font->font->Release();
    KZFree(font->face_name);
    KZFree(font);
    if (out != nullptr) *out = held;
    return record;
  }
  KZOutputTraceString(6, u"[+DXFONT_SHED] Add font. (\"%ls\", Size: %d, Weight: %d, %ls)\n", font->face_name,
                      font->height, font->weight, Slant(font->italic));
  VYRDXFONTSHEDELEMENT* element = TakeOverFont(shed, font);
  // The font object was not touched in this case and remains with the caller.
  if (element == nullptr) return nullptr;
  if (out != nullptr) *out = element;
  return &element->resource;
}
