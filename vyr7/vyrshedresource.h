// Resource sheds: containers that share loaded textures (and, through their rows,
// other engine resources) by name. An element is the engine object's record with its
// own header, followed by the element's resource record; asking for a held name gives
// the held element with one more reference. A shed can be filled from a text script.
#pragma once

#include <kzzga.h>

#include "vyrdxfont.h"
#include "vyrtexture.h"
#include "vyrvmh.h"

#define VYR_SHED_ROWS 8u
#define VYR_SHED_ROW_TEXTURE 0u
#define VYR_SHED_ROW_VERTEX_DECLARATION 1u
#define VYR_SHED_ROW_DEPICT 2u
#define VYR_SHED_ROW_PRIMITIVE 3u
#define VYR_SHED_ROW_VMH 4u
#define VYR_SHED_ROW_VAN 5u
#define VYR_SHED_ROW_CTRL 6u
#define VYR_SHED_ROW_FONT 7u

// The record behind an element's engine object.
struct __VYRRESELEMENT {
  DWORD row;
  DWORD unused[2];
  DWORD id;    // the row's next id when the element was filed
  char* name;  // owned copy of the name it was loaded under, or null
};

// A shed, description "VYRISHEDRESOURCE".
struct __VYRSHEDRESOURCE {
  KZINTERFACE header;
  DWORD next_id[VYR_SHED_ROWS];
  __KZARRAY* rows[VYR_SHED_ROWS];  // element pointers, in filing order
  DWORD closing;                   // set while the shed closes its elements
};

// A texture element, description "VYRITEXTURE_SHED": binds and describes like a texture.
struct VYRTEXTURESHEDELEMENT {
  VYRITEXTURE texture;
  __VYRRESELEMENT resource;
};

// A model element, description "VYRIVMH_SHED": draws and updates like a model.
struct VYRVMHSHEDELEMENT {
  __VYRVMHMODEL model;
  __VYRRESELEMENT resource;
};

// A D3DX font element, description "VYRIDXFONT_SHED": draws like a D3DX font. Its
// record has no name; fonts are found by face, size, weight and slant.
struct VYRDXFONTSHEDELEMENT {
  __VYRDXFONT font;
  __VYRRESELEMENT resource;
};

// An empty, registered shed; 0 when memory runs out (the base library's error code
// says so).
VYRAPI int VYRCreateShedResource(void** out);
// A shed filled from the script (element failures are logged and skipped); 0 when
// the shed cannot be made or the script not read. `reserved` is not used.
VYRAPI int VYRLoadShedResource(void** out, __KZZGA* archive, const char* script_name, DWORD reserved);
// Closes every element, whatever its references, then the shed.
VYRAPI int VYRCloseShedResource(void* shed);
// Lost and reset go to every element, row 0 to 7, each row last to first;
// VYROBJEVENT_CLOSE closes the shed. 0 for null.
VYRAPI int VYREventShedResource(void* shed, DWORD code, KZITEM parameter);

// The record of the first element of the row whose name equals `name` exactly, its
// element through `element`; null (and element null) when none.
VYRAPI __VYRRESELEMENT* VYRShedResFind(__VYRSHEDRESOURCE* shed, DWORD row, const char* name, void** element);
VYRAPI __VYRRESELEMENT* VYRShedResFindID(__VYRSHEDRESOURCE* shed, DWORD row, DWORD id, void** element);
// The record of an element of the row (null for a row without records).
VYRAPI __VYRRESELEMENT* VYRShedResRecord(void* element, DWORD row);

// The held texture of that name with one more reference, or the file made into a new
// element with the colour key as its sub colour.
VYRAPI __VYRRESELEMENT* VYRShedResLoadTexture(__VYRSHEDRESOURCE* shed, void** element, __KZZGA* archive,
                                              const char* file_name, D3DCOLOR color_key);
// Takes a texture over: the held element of its name gains a reference, or a new
// element takes the texture's record. The texture object is gone afterwards. A
// texture someone else still holds (reference above 1) is refused (null).
VYRAPI __VYRRESELEMENT* VYRShedResAddTexture(__VYRSHEDRESOURCE* shed, void** element, void* texture);
VYRAPI __VYRRESELEMENT* VYRShedResFindTexture(__VYRSHEDRESOURCE* shed, const char* name, void** element);

// The held model of that name (row 4) with one more reference, or the file parsed as
// VMH (VMX) into a new element with load flags (low 16 bits) | 0x80000000. The caller
// builds its buffers and loads its textures.
VYRAPI __VYRRESELEMENT* VYRShedResLoadVMH(__VYRSHEDRESOURCE* shed, void** element, __KZZGA* archive,
                                          const char* file_name, DWORD load_flags);
VYRAPI __VYRRESELEMENT* VYRShedResLoadVMX(__VYRSHEDRESOURCE* shed, void** element, __KZZGA* archive,
                                          const char* file_name, DWORD load_flags);

// The held font of the same face, size, weight and slant with one more reference, or
// a new font element (row 7).
VYRAPI __VYRRESELEMENT* VYRShedResCreateDXFont(__VYRSHEDRESOURCE* shed, void** element, const WCHAR* face_name,
                                               DWORD size, DWORD weight, int italic);
// Takes a D3DX font over as VYRShedResAddTexture takes a texture; a font someone else
// still holds is refused.
VYRAPI __VYRRESELEMENT* VYRShedResAddDXFont(__VYRSHEDRESOURCE* shed, void** element, void* font);
VYRAPI __VYRRESELEMENT* VYRShedResFindDXFont(__VYRSHEDRESOURCE* shed, const WCHAR* face_name, DWORD size,
                                             DWORD weight, int italic, void** element);
