// Vertex declarations: the elements of a vertex layout and the Direct3D declaration
// built from them, and the six built-in declarations the device makes.
#pragma once

#include "vyrdevice.h"

// A vertex declaration, description "VYRIVD". `elements` holds element_count
// elements and the end marker after them.
struct VYRIVD {
  KZINTERFACE header;
  IDirect3DVertexDeclaration9* declaration;
  DWORD vertex_size;  // the sum of the elements' sizes
  DWORD element_count;
  D3DVERTEXELEMENT9* elements;
};

// Room for `element_count` elements (all zero) and the end marker; 0 for none.
VYRAPI int VYRCreateVertexDeclaration(void** out, DWORD element_count);
// 0 when `index` is not below the element count (the end marker stays).
VYRAPI int VYRVertexDeclarationSetElement(VYRIVD* declaration, DWORD index, WORD stream, WORD offset, BYTE type,
                                          BYTE method, BYTE usage, BYTE usage_index);
// Makes the Direct3D declaration from the elements and sums their sizes.
VYRAPI int VYRBuildVertexDeclaration(VYRIVD* declaration);
// Copies element_count elements from `elements` first.
VYRAPI int VYRBuildVertexDeclarationEx(VYRIVD* declaration, const D3DVERTEXELEMENT9* elements);
// Sets the vertex size to the sizes of the elements of `stream`; returns 0.
VYRAPI int VYRVertexDeclarationGetStreamSize(VYRIVD* declaration, DWORD stream);
VYRAPI int VYRCloseVertexDeclaration(void* declaration);
// VYROBJEVENT_CLOSE closes it; declarations need nothing at a reset.
VYRAPI int VYREventVertexDeclaration(void* declaration, DWORD code, KZITEM parameter);
// Built-in declaration 0 to 7; null for an empty slot (6 and 7) or a larger index.
//   0 position; 1 position, colour; 2 position, texture; 3 position, colour, texture;
//   4 position, normal, texture; 5 position, normal, colour, texture.
VYRAPI VYRIVD* VYRGetSysVertexDeclaration(DWORD index);
