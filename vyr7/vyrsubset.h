// Kind ids of the engine's objects (the subset field of their headers) with the names
// the engine prints for them, listed once; the enum and the name lookup expand from it.
// X(name, kind id, printed name or nullptr when the kind has none and prints "unknown")
#pragma once

// clang-format off
#define VYR_SUBSETS(X) \
  X(DEPICT,                      0x0012fa00u, "Depict") \
  X(SKY_BOX,                     0x0023ffdau, "Sky Box") \
  X(DIRECTX_FONT,                0x059fb15au, "DirectX Font") \
  X(FONT,                        0x05afb15bu, "Font") \
  X(FREETYPE,                    0x07ac0017u, "FreeType") \
  X(UI_CONTROL_SHED,             0x10a80000u, "UI Control Shed") \
  X(WINDOW_CONTROL,              0x10a80001u, "Window Control") \
  X(BUTTON_CONTROL,              0x10a80002u, "Button Control") \
  X(STATIC_CONTROL,              0x10a80003u, "Static Control") \
  X(PIXEL_SHADER,                0x44fe0001u, "Pixel Shader") \
  X(VERTEX_SHADER,               0x44ff0001u, "Vertex Shader") \
  X(CARTOON_SHADER,              0x44ff0002u, "Shader for Cartoon") \
  X(CARTOON_OUTLINE_SHADER,      0x44ff0003u, "Shader for Cartoon Outline") \
  X(PRIMITIVE,                   0x4999f771u, "Primitive") \
  X(VERTEX_BUFFER,               0x559da00au, "Vertex Buffer") \
  X(VERTEX_DECLARATION,          0x57ff7c00u, "Vertex Declaration") \
  X(VAN_ANIMATION,               0x76082000u, "VAN Animation") \
  X(VAX3_ANIMATION,              0x76082001u, "VAX3 Animation") \
  X(VAX_ANIMATION,               0x76121100u, "VAX Animation") \
  X(RESOURCE_TEXTURE,            0x79010001u, "Resource Texture") \
  X(RESOURCE_DX_FONT,            0x79010002u, "Resource DX Font") \
  X(RESOURCE_INDEX_BUFFER,       0x79010003u, "Resource Index Buffer") \
  X(RESOURCE_VERTEX_BUFFER,      0x79010004u, "Resource Vertex Buffer") \
  X(RESOURCE_VERTEX_DECLARATION, 0x79010005u, "Resource Vertex Declaration") \
  X(RESOURCE_DEPICT,             0x79010006u, "Resource Depict") \
  X(RESOURCE_VMH_MODEL,          0x79010007u, "Resource VMH Model") \
  X(RESOURCE_VAN_ANIMATION,      0x79010008u, "Resource VAN Animation") \
  X(TEXTURE,                     0x8200dc00u, "Texture") \
  X(TEXTURE_FROM_SHED,           0x8200dc01u, "Texture From Shed") \
  X(RESOURCE_SHED,               0x8807ff43u, "Resource Shed") \
  X(TEXTURE_SHED,                0x89dd1332u, "Texture Shed") \
  X(OFFSCREEN_TARGET,            0x98d1cce2u, nullptr) \
  X(RECTANGLE_2D,                0x9812d442u, "Rectangle 2D") \
  X(ANIMATION_TEXTURE,           0x99d2ecc1u, "Animation Texture") \
  X(HEIGHT_MAP_LITE,             0x9ff18a09u, "Height Map Lite") \
  X(HEIGHT_MAP,                  0x9ff18b00u, "Height Map") \
  X(FRUSTUM,                     0xa800c441u, "Frustum") \
  X(3D_PICKING,                  0xa89dfaa0u, "3D Picking") \
  X(PICKING_RAY,                 0xa89dfaa1u, "Picking Ray") \
  X(INDEX_BUFFER,                0xa97666dfu, "Index Buffer") \
  X(CAMERA,                      0xb899d00au, "Camera") \
  X(INPUT_METHOD,                0xd99ac001u, "WIN32 API Input Method") \
  X(FRAMEWORK,                   0xf102fc79u, "Framework") \
  X(PRIMITIVE_SHED,              0xf7a99012u, "Primitive Shed") \
  X(VMX_MODEL,                   0xff760820u, "VMX Model") \
  X(VMH_MODEL,                   0xff761211u, "VMH Model") \
  X(VMX3_MODEL,                  0xff761212u, "VMX3 Model") \
  X(RECTANGLE_3D,                0xff9da011u, "Rectangle 3D")
// clang-format on
