/*
 * Makes, shares, locks and destroys engine texture objects, each an engine header followed by
 * fields that hold one Direct3D 9 texture. The creation paths run in one order: take a zero-filled
 * object, get the Direct3D texture, fill the fields, then enter the registry with a reference
 * count of 1; a failure on the way frees the half-made object. The Ex loaders search the registry
 * by name first and add a reference on a hit. Dynamic and render-target textures release their
 * Direct3D texture on the lost event and are rebuilt on the reset event from the kept size, format
 * and level count, so holders of the engine object keep a valid pointer throughout.
 */
#include "vyrtexture.h"

#include <d3dx9tex.h>
#include <kzfile.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "vyrdeviceinternal.h"
#include "vyrdraw.h"
#include "vyrtexturecacheinternal.h"

namespace {

constexpr char kDescription[] = "VYRITEXTURE";

// Declared ahead because NewTexture stores its address in every header, while the body needs
// FreeTexture, defined further down.
int DestroyTexture(void* object);

// A file the D3DX loader reads, by its name's ending in any letter case.
bool IsPictureName(const char* name) {
  // The last dot decides: "a.b.PNG" is a picture, "a.png.bak" is not, and a name without a dot
  // never is.
  const char* dot = strrchr(name, '.');
  if (dot == nullptr) return false;
  for (const char* known : {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".dds"})
    if (_stricmp(dot, known) == 0) return true;
  return false;
}

// The paths of the archive's pictures in every folder ("ui\\a.png"), folder by folder;
// the archive is left at its top folder. A folder reached twice (a broken archive's
// loop) is walked once.
std::vector<std::string> PictureMembers(__KZZGA* archive) {
  std::vector<std::string> pictures;
  // Works as a queue: folders met on the way are appended and the loop reads the size anew each
  // round, so it ends once no folder adds another.
  std::vector<std::string> folders{""};
  std::set<DWORD> walked;
  for (size_t next = 0; next < folders.size(); ++next) {
    // A copy, not a reference: the push_back below may move the vector's strings while this name
    // is still in use.
    const std::string folder = folders[next];
    // The leading slash makes the path count from the top folder, whichever folder the round
    // before left open. A folder that cannot be entered is skipped and the walk goes on.
    if (!KZ_zga_SetDirectory(archive, ("/" + folder).c_str())) continue;
    for (DWORD i = 0; i < KZArrayGetSize(archive->listing); ++i) {
      const auto* member = reinterpret_cast<const __KZFILEHANDLE*>(KZArrayAt(archive->listing, i));
      const std::string name = member->name;
      const std::string path = folder.empty() ? name : folder + "\\" + name;
      if (member->type == KZ_ZGA_ENTRY_FILE) {
        if (IsPictureName(member->name)) pictures.push_back(path);
      } else if (name != "." && name != ".." && member->first_child != 0 && walked.insert(member->first_child).second) {
        // insert().second is false for a first_child seen before, which is what stops a loop.
        // Paths grow by one part a level: "icons" found inside "ui" is queued as "ui\icons".
        folders.push_back(path);
      }
    }
  }
  KZ_zga_SetDirectory(archive, "/");
  return pictures;
}

// A zero-filled, registered-to-be texture with its header; null when memory runs out.
VYRITEXTURE* NewTexture() {
  // The zero fill matters: with a null Direct3D texture and a null name, FreeTexture can run on an
  // object at any stage of its creation.
  auto* texture = static_cast<VYRITEXTURE*>(KZ_MALLOC(1, sizeof(VYRITEXTURE)));
  if (texture == nullptr) return nullptr;
  vyr::FillObjectHeader(texture, sizeof(VYRITEXTURE), VYRSUBSET_TEXTURE, kDescription, &DestroyTexture,
                        &VYREventTexture, &VYRRenderTexture);
  return texture;
}

// Gives up the object's hold on its Direct3D texture. The binding is forgotten while the pointer
// is still alive, and the field is nulled so that a second call does nothing; the reset event
// relies on that after a lost event.
void ReleaseDirect3D(VYRITEXTURE* texture) {
  if (texture->fields.texture == nullptr) return;
  vyr::ForgetBinding(texture->fields.texture);
  texture->fields.texture->Release();
  texture->fields.texture = nullptr;
}

// Frees the object without touching the registry, so it is called directly only for objects not
// registered yet; DestroyTexture takes registered ones out first.
void FreeTexture(VYRITEXTURE* texture) {
  ReleaseDirect3D(texture);
  if (texture->fields.name != nullptr) KZFree(texture->fields.name);
  KZFree(texture);
}

// The header's close function: out of the registry and gone, whatever the count (the
// device's close and the close event run it directly).
int DestroyTexture(void* object) {
  auto* texture = static_cast<VYRITEXTURE*>(object);
  if (texture == nullptr) return 0;
  VYRDeviceRemoveInterface(texture);
  FreeTexture(texture);
  return 1;
}

// Gives the texture its own copy, so the caller's string need not outlive the call. A null name
// succeeds and leaves the field null; false means only that memory ran out. The extra byte holds
// the terminating zero: "a.png" takes 6.
bool CopyName(VYRITEXTURE* texture, const char* name) {
  if (name == nullptr) return true;
  const size_t length = strlen(name);
  texture->fields.name = static_cast<char*>(KZ_MALLOC(length + 1, 1));
  if (texture->fields.name == nullptr) return false;
  memcpy(texture->fields.name, name, length + 1);
  return true;
}

// Reference count 1 and into the registry.
int Register(VYRITEXTURE* texture, void** out) {
  KZInterfaceSetReference(texture, 1);
  // Creators call this as their last step, so the registry does not receive an object whose
  // creation can still fail.
  VYRDeviceAddInterface(texture);
  *out = texture;
  return 1;
}

// Takes the size, format and level count of level 0 of the Direct3D texture.
void Describe(VYRITEXTURE* texture) {
  // Needs the Direct3D texture and the kind set beforehand, since the kind picks the cast. The
  // description starts zeroed, so a failed query gives zeros and not stray values.
  D3DSURFACE_DESC description{};
  IDirect3DBaseTexture9* base = texture->fields.texture;
  if (texture->fields.kind == VYR_TEXTURE_KIND_CUBE) {
    static_cast<IDirect3DCubeTexture9*>(base)->GetLevelDesc(0, &description);
  } else {
    static_cast<IDirect3DTexture9*>(base)->GetLevelDesc(0, &description);
  }
  texture->fields.width = description.Width;
  texture->fields.height = description.Height;
  texture->fields.format = description.Format;
  texture->fields.level_count = base->GetLevelCount();
}

// Between the loss and the reset the default pool must stay empty: a texture made
// then gets its Direct3D texture with the others after the reset.
bool WaitsForReset() { return !vyr::Device()->objects_valid; }

// The Direct3D texture of a dynamic or render-target texture, of its kept size.
bool MakeDefaultPoolTexture(VYRITEXTURE* texture) {
  // Width, height, format and level count must be in the fields already; both the first creation
  // and the rebuild after a reset read them from there.
  IDirect3DDevice9* device = vyr::Device()->device;
  IDirect3DTexture9* made = nullptr;
  const bool target = texture->fields.kind == VYR_TEXTURE_KIND_TARGET;
  const HRESULT result =
      device->CreateTexture(texture->fields.width, texture->fields.height, target ? 1 : texture->fields.level_count,
                            target ? D3DUSAGE_RENDERTARGET : D3DUSAGE_DYNAMIC,
                            static_cast<D3DFORMAT>(texture->fields.format), D3DPOOL_DEFAULT, &made, nullptr);
  texture->fields.texture = made;
  if (made == nullptr) return false;
  // A requested count of 0 asks Direct3D for the full chain, so the real number replaces it:
  // 256x256 with 0 becomes 9. A rebuild then asks for those 9 levels.
  texture->fields.level_count = made->GetLevelCount();
  return SUCCEEDED(result);
}

// Found by VYRLoadTextureEx: a registered texture of exactly this name, plain or cube as
// asked.
VYRITEXTURE* FindShared(const char* name, bool cube) { return vyr::FindRegisteredTexture(name, cube); }

// Shares a registered texture: 1 with it in out, 0 when there is none (or no out).
int ShareExisting(VYRITEXTURE* shared, void** out, const WCHAR* message) {
  if (out == nullptr) return 0;
  KZInterfaceAddReference(shared);
  *out = shared;
  // The message must take a %hs and then a %d: the name, and the count with the new reference in
  // it, so a second holder is logged as 2.
  KZOutputTraceString(6, message, shared->fields.name, KZInterfaceGetReference(shared));
  return 1;
}

// The shared ending of failed creations: logs, clears the caller's pointer when there is one, and
// returns 0 so that callers can return it directly.
int CreationFailed(void** out, const WCHAR* message) {
  KZOutputLevelString(6, message);
  if (out != nullptr) *out = nullptr;
  return 0;
}

// Checks the class and kind id in the header, not the layout. Off-screen targets and animated
// textures begin with the same fields but carry other kind ids, so they are refused here.
bool IsTexture(const void* object) {
  return object != nullptr && KZInterfaceGetClass(object) == VYR_CLASS_ENGINE &&
         KZInterfaceGetSubset(object) == VYRSUBSET_TEXTURE;
}

// A plain (non-cube) texture's Direct3D texture, or null.
IDirect3DTexture9* PlainTexture(void* object) {
  // The header is not checked, so any object that begins with the texture fields will do. The
  // result is also null while the Direct3D texture is released.
  auto* texture = static_cast<VYRITEXTURE*>(object);
  if (texture == nullptr || texture->fields.kind == VYR_TEXTURE_KIND_CUBE) return nullptr;
  return static_cast<IDirect3DTexture9*>(texture->fields.texture);
}

// The counterpart of PlainTexture. The kind test has to come first because static_cast checks
// nothing at run time.
IDirect3DCubeTexture9* CubeTexture(void* object) {
  auto* texture = static_cast<VYRITEXTURE*>(object);
  if (texture == nullptr || texture->fields.kind != VYR_TEXTURE_KIND_CUBE) return nullptr;
  return static_cast<IDirect3DCubeTexture9*>(texture->fields.texture);
}

// Turns a LockRect result into a texel pointer; the pitch is written only after a successful lock.
// `locked` must stay a reference: callers fill it in the same expression that produces `result`,
// and a copy could be taken before the lock has run.
void* LockedBits(HRESULT result, const D3DLOCKED_RECT& locked, DWORD* pitch) {
  if (FAILED(result)) return nullptr;
  if (pitch != nullptr) *pitch = static_cast<DWORD>(locked.Pitch);
  return locked.pBits;
}

// A managed texture of the picture file in `data`, named `name`. A file loaded by name
// (`loaded`) whose picture was decoded before tells so in the trace.
int CreatePicture(void** out, const void* data, DWORD size, D3DCOLOR color_key, const char* name, bool loaded) {
  VYRDEVICE* device = vyr::Device();
  if (out == nullptr || data == nullptr || size == 0 || device == nullptr)
    return CreationFailed(out, u"[+TEXTURE] Cannot create texture.\n");
  VYRITEXTURE* texture = NewTexture();
  if (texture == nullptr) return CreationFailed(out, u"[+TEXTURE] Cannot create texture.\n");
  texture->fields.format = D3DFMT_UNKNOWN;  // the file's own
  texture->fields.color_key = color_key;
  IDirect3DTexture9* made = nullptr;
  bool was_kept = false;
  HRESULT result = vyr::CreatePictureTexture(
      device->device, data, size, VYRGetDeviceState(VYR_DEVICE_STATE_TEXTURE_FILTER), color_key, &made, &was_kept);
  if (was_kept && loaded) KZOutputTraceString(6, u"[+TEXTURE] Add reference. (File name: \"%hs\")\n", name);
  if (FAILED(result) || !CopyName(texture, name)) {
    // `made` is not in the fields yet, so FreeTexture would not release it. It can be set here
    // when the picture was made but copying the name failed.
    if (made != nullptr) made->Release();
    FreeTexture(texture);
    return CreationFailed(out, u"[+TEXTURE] Cannot create texture.\n");
  }
  texture->fields.texture = made;
  texture->fields.kind = VYR_TEXTURE_KIND_MANAGED;
  // Replaces the unknown format set above and the zero size with what the loader really made; the
  // kind is set just before because Describe reads it.
  Describe(texture);
  KZOutputTraceString(6, u"[+TEXTURE] Create. (Size: %d, Sub Color: %08X).\n", size, color_key);
  return Register(texture, out);
}

}  // namespace

// ---- creation ----

int VYRCreateTexture(void** out, const void* data, DWORD size, D3DCOLOR color_key, const char* name) {
  // Passes false for `loaded`, so a picture found already decoded leaves no "Add reference" line
  // in the trace.
  return CreatePicture(out, data, size, color_key, name, false);
}

int VYRLoadTexture(void** out, __KZZGA* archive, const char* file_name, D3DCOLOR color_key) {
  if (file_name == nullptr) {
    KZOutputLevelString(6, u"[+TEXTURE] File processing error.\n");
    return 0;
  }
  unsigned char* buffer = nullptr;
  const DWORD size = KZFileBufferRead(archive, file_name, &buffer);
  // A size of 0 stands for every failed read, so an empty file counts as a failure too.
  if (size == 0) {
    KZOutputLevelString(6, u"[+TEXTURE] File loading fail (File name: \"%hs\").\n", file_name);
    if (out != nullptr) *out = nullptr;
    return 0;
  }
  KZOutputTraceString(6, u"[+TEXTURE] File loaded. (File name: \"%hs\")\n", file_name);
  const int created = CreatePicture(out, buffer, size, color_key, file_name, true);
  // Released whether or not the texture was made, which is why the result is kept in a variable
  // first.
  KZFileBufferRelease(buffer);
  return created;
}

int VYRLoadTextureEx(void** out, __KZZGA* archive, const char* file_name, D3DCOLOR color_key) {
  // On a hit neither the archive nor color_key plays a part: the texture comes back with the key
  // it was made with.
  VYRITEXTURE* shared = FindShared(file_name, false);
  if (shared != nullptr)
    return ShareExisting(shared, out, u"[+TEXTURE] Add reference. (Desc: \"%hs\" Reference: %d)\n");
  return VYRLoadTexture(out, archive, file_name, color_key);
}

int VYRDecodePicturesAhead(const char* archive_path) {
  __KZZGA* archive = nullptr;
  if (archive_path == nullptr || !KZOpenZGA(&archive, archive_path)) return 0;
  // Where nothing is decoded ahead, reading the pictures now would only be work that the
  // load's own reads of them repeat.
  if (BxD3DXDecodesAhead()) {
    // The list is complete before the first read, so the archive is back at its top folder, where
    // these paths start.
    for (const std::string& name : PictureMembers(archive)) {
      unsigned char* data = nullptr;
      const DWORD size = KZFileBufferRead(archive, name.c_str(), &data);
      if (size != 0) BxD3DXDecodeAhead(data, size);
      KZFileBufferRelease(data);
    }
  }
  KZCloseZGA(archive);
  return 1;
}

int VYRForgetPicturesAhead() {
  BxD3DXForgetDecodedAhead();
  return 1;
}

int VYRCreateNullTexture(void** out, DWORD width, DWORD height, VYRCOLORFORMAT format, DWORD level_count, int dynamic) {
  VYRDEVICE* device = vyr::Device();
  // NewTexture runs only with an out pointer and a device, so the single null test below covers a
  // missing argument, a missing device and lack of memory.
  VYRITEXTURE* texture = out != nullptr && device != nullptr ? NewTexture() : nullptr;
  if (texture == nullptr) return CreationFailed(out, u"[+TEXTURE] Cannot create NULL texture.\n");
  texture->fields.kind = VYR_TEXTURE_KIND_MANAGED;
  texture->fields.width = width;
  texture->fields.height = height;
  texture->fields.format = format != 0 ? format : VYRGetDeviceState(VYR_DEVICE_STATE_ALPHA_FORMAT);
  texture->fields.level_count = level_count;
  // The kind stays MANAGED even for a dynamic texture in the default pool; this flag is what tells
  // VYREventTexture to release and rebuild it.
  texture->fields.dynamic = dynamic ? 1 : 0;
  bool made = true;
  if (dynamic) {
    // While the device waits for its reset, `made` stays true and the object is registered without
    // a Direct3D texture; the reset event supplies it.
    if (!WaitsForReset()) made = MakeDefaultPoolTexture(texture);
  } else {
    IDirect3DTexture9* managed = nullptr;
    made = SUCCEEDED(device->device->CreateTexture(width, height, level_count, 0,
                                                   static_cast<D3DFORMAT>(texture->fields.format), D3DPOOL_MANAGED,
                                                   &managed, nullptr));
    texture->fields.texture = managed;
  }
  if (!made) {
    FreeTexture(texture);
    return CreationFailed(out, u"[+TEXTURE] Cannot create NULL texture.\n");
  }
  // The field is null only for a dynamic texture waiting for the reset, which keeps the requested
  // level count until then.
  if (texture->fields.texture != nullptr) texture->fields.level_count = texture->fields.texture->GetLevelCount();
  KZOutputTraceString(6, u"[+TEXTURE] NULL texture create. (Size: %dx%d).\n", width, height);
  return Register(texture, out);
}

int VYRCreateTextureRT(void** out, DWORD width, DWORD height) {
  VYRITEXTURE* texture = out != nullptr && vyr::Device() != nullptr ? NewTexture() : nullptr;
  if (texture == nullptr) return CreationFailed(out, u"[+TEXTURE] Cannot create RT texture.\n");
  texture->fields.kind = VYR_TEXTURE_KIND_TARGET;
  texture->fields.width = width;
  texture->fields.height = height;
  texture->fields.format = D3DFMT_A8R8G8B8;
  texture->fields.level_count = 1;
  // Between loss and reset the first test ends the condition, and the texture is registered with
  // just the fields above, which are all the reset event needs to make it.
  if (!WaitsForReset() && !MakeDefaultPoolTexture(texture)) {
    FreeTexture(texture);
    return CreationFailed(out, u"[+TEXTURE] Cannot create RT texture.\n");
  }
  KZOutputTraceString(6, u"[+TEXTURE] RT texture create. (Size: %dx%d).\n", width, height);
  return Register(texture, out);
}

int VYRCreateCubeTexture(void** out, const void* data, DWORD size, const char* name) {
  VYRDEVICE* device = vyr::Device();
  VYRITEXTURE* texture = out != nullptr && data != nullptr && size != 0 && device != nullptr ? NewTexture() : nullptr;
  if (texture == nullptr) return CreationFailed(out, u"[+TEXTURE] Cannot create cube texture.\n");
  IDirect3DCubeTexture9* made = nullptr;
  // The name is copied only once the cube texture exists. If the copy fails, `made` is still
  // outside the fields and has to be released by hand.
  if (FAILED(D3DXCreateCubeTextureFromFileInMemory(device->device, data, size, &made)) || !CopyName(texture, name)) {
    if (made != nullptr) made->Release();
    FreeTexture(texture);
    return CreationFailed(out, u"[+TEXTURE] Cannot create cube texture.\n");
  }
  texture->fields.texture = made;
  texture->fields.kind = VYR_TEXTURE_KIND_CUBE;
  // Width and height are those of one face, so both equal the edge length. The colour key stays 0,
  // as none is applied to cube textures.
  Describe(texture);
  KZOutputTraceString(6, u"[+TEXTURE] Cube texture create. (Size: %d).\n", size);
  return Register(texture, out);
}

int VYRLoadCubeTexture(void** out, __KZZGA* archive, const char* file_name) {
  if (file_name == nullptr) {
    KZOutputLevelString(6, u"[+TEXTURE] File processing error.\n");
    return 0;
  }
  unsigned char* buffer = nullptr;
  const DWORD size = KZFileBufferRead(archive, file_name, &buffer);
  if (size == 0) return CreationFailed(out, u"[+TEXTURE] File loading fail.\n");
  KZOutputTraceString(6, u"[+TEXTURE] Cube texture file loaded. (File name: \"%hs\")\n", file_name);
  // Passing the file name on makes it the key under which VYRLoadCubeTextureEx finds this texture
  // later.
  const int created = VYRCreateCubeTexture(out, buffer, size, file_name);
  KZFileBufferRelease(buffer);
  return created;
}

int VYRLoadCubeTextureEx(void** out, __KZZGA* archive, const char* file_name) {
  // Asks for cube textures only, so a plain texture loaded from the same file name is not
  // returned; the two can be registered side by side.
  VYRITEXTURE* shared = FindShared(file_name, true);
  if (shared != nullptr)
    return ShareExisting(shared, out, u"[+TEXTURE] Add reference to cube texture. (Desc: \"%hs\" Reference: %d)\n");
  return VYRLoadCubeTexture(out, archive, file_name);
}

// ---- life ----

// Textures loaded by name are shared: each holder's close drops its own reference, and
// the last one destroys the texture.
int VYRCloseTexture(void* object) { return KZInterfaceClose(object); }

// Returns 1 for every texture, even for codes it does not handle; 0 means only that the object is
// no texture.
int VYREventTexture(void* object, DWORD code, KZITEM parameter) {
  if (!IsTexture(object)) return 0;
  auto* texture = static_cast<VYRITEXTURE*>(object);
  // Both tests are needed: a dynamic texture has the MANAGED kind, and a render target does not
  // set the dynamic flag.
  const bool default_pool = texture->fields.dynamic || texture->fields.kind == VYR_TEXTURE_KIND_TARGET;
  switch (code) {
    case VYROBJEVENT_LOST:
      // Direct3D 9 refuses to reset a device while default-pool resources exist. Managed textures
      // are left alone because the runtime restores them itself.
      if (default_pool) ReleaseDirect3D(texture);
      break;
    case VYROBJEVENT_RESET:
      if (default_pool) {
        // Does nothing after a lost event; if the reset comes without one, it keeps the old
        // texture from leaking when the field is overwritten.
        ReleaseDirect3D(texture);
        // Only the texture is made again, not its texels: a dynamic texture has to be filled and a
        // target drawn once more.
        MakeDefaultPoolTexture(texture);
      }
      break;
    case VYROBJEVENT_TEXTURE_DESC: {
      // The parameter carries the record's address as an integer. With a null address nothing is
      // written, yet the event still returns 1.
      auto* record = reinterpret_cast<DWORD*>(parameter);
      if (record == nullptr) break;
      record[0] = texture->fields.width;
      record[1] = texture->fields.height;
      record[2] = texture->fields.format;
      break;
    }
    case VYROBJEVENT_CLOSE:
      // Destroys the texture without looking at the reference count, so the object must not be
      // touched after this line.
      DestroyTexture(texture);
      break;
    default:
      break;
  }
  return 1;
}

// Turns the HRESULT of binding into the engine's 1 or 0.
int VYRRenderTexture(void* texture) { return SUCCEEDED(VYRSetTexture(0, texture)) ? 1 : 0; }

// Gives the function above a second symbol, so both names run the same code. The string has to be
// the linker's name of a function defined in this same source file.
int VYRRenderAnimTexture(void* texture) __attribute__((alias("VYRRenderTexture")));

// ---- texels ----

void* VYRTextureLock(void* texture, DWORD level, DWORD* pitch) {
  IDirect3DTexture9* plain = PlainTexture(texture);
  if (plain == nullptr) return nullptr;
  // Textures made of one picture share it until one of them is written.
  IDirect3DTexture9* own = vyr::TextureForWriting(vyr::Device()->device, plain);
  if (own == nullptr) return nullptr;
  // A different pointer means the picture was shared. The object gives back its hold on the shared
  // texture and keeps the new one in its field, so the unlock, later locks and later binds all
  // reach the texture being written.
  if (own != plain) {
    vyr::ForgetBinding(plain);
    plain->Release();
    static_cast<VYRITEXTURE*>(texture)->fields.texture = own;
    plain = own;
  }
  D3DLOCKED_RECT locked{};
  // Discarding lets the driver hand out fresh memory and not wait for the graphics card, but the
  // old texels are lost, so the caller must write the whole level. Direct3D allows the flag only
  // with dynamic usage; other textures keep their texels readable under the lock.
  const DWORD flags = static_cast<VYRITEXTURE*>(texture)->fields.dynamic ? D3DLOCK_DISCARD : 0;
  return LockedBits(plain->LockRect(level, &locked, nullptr, flags), locked, pitch);
}

int VYRTextureUnlock(void* texture, DWORD level) {
  // Finds the texture that VYRTextureLock locked, since that call stored any replacement in the
  // field. The level must be the one that was locked.
  IDirect3DTexture9* plain = PlainTexture(texture);
  return plain != nullptr && SUCCEEDED(plain->UnlockRect(level)) ? 1 : 0;
}

void* VYRCubeTextureLock(void* texture, DWORD face, DWORD level, DWORD* pitch) {
  IDirect3DCubeTexture9* cube = CubeTexture(texture);
  if (cube == nullptr) return nullptr;
  D3DLOCKED_RECT locked{};
  // Faces run from 0 to 5 in the order +X, -X, +Y, -Y, +Z, -Z. Each pair of face and level is
  // locked by itself and needs an unlock of its own.
  return LockedBits(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr, 0), locked, pitch);
}

int VYRCubeTextureUnlock(void* texture, DWORD face, DWORD level) {
  IDirect3DCubeTexture9* cube = CubeTexture(texture);
  return cube != nullptr && SUCCEEDED(cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level)) ? 1 : 0;
}

// ---- fields ----

DWORD VYRTextureGetWidth(void* texture) {
  // Read from the fields and not from Direct3D, so the size is known even while the Direct3D
  // texture is released.
  return texture != nullptr ? static_cast<VYRITEXTURE*>(texture)->fields.width : 0;
}

DWORD VYRTextureGetHeight(void* texture) {
  return texture != nullptr ? static_cast<VYRITEXTURE*>(texture)->fields.height : 0;
}

DWORD VYRTextureGetColorFormat(void* texture) {
  return texture != nullptr ? static_cast<VYRITEXTURE*>(texture)->fields.format : 0;
}

// The key as given at creation; 0 for cube, empty and render-target textures, which take none.
D3DCOLOR VYRTextureGetSubColor(void* texture) {
  return texture != nullptr ? static_cast<VYRITEXTURE*>(texture)->fields.color_key : 0;
}

// Adds no reference, and the pointer can change: a lost event nulls it, a reset replaces it for
// default-pool textures, and VYRTextureLock may swap a shared picture for a texture of its own.
// Ask again instead of keeping it.
IDirect3DBaseTexture9* VYRTextureGetPtr(void* texture) {
  return texture != nullptr ? static_cast<VYRITEXTURE*>(texture)->fields.texture : nullptr;
}

// The texture's own string, not a copy: it is freed together with the texture.
const char* VYRTextureGetDesc(void* texture) {
  return texture != nullptr ? static_cast<VYRITEXTURE*>(texture)->fields.name : nullptr;
}
