// Closing the engine with one object of every kind still open closes each exactly
// once, frees everything it allocated, and leaves the program's own Direct3D objects
// usable although the window went first.
#include "device_fixture.h"

namespace {

class EngineClose : public DeviceTest {};

TEST_F(EngineClose, EveryKindClosedOnceAndNothingLeaks) {
  // The log's converters are made on first use and live as long as the process.
  KZOutputString(u"[test] leak check\n");
  KZTurnShedMemory(1);

  MakeDevice();
  Probe* probe = MakeProbe(&object_events_, &closes_[0]);
  KZInterfaceAddReference(probe);

  void* object = nullptr;
  const DWORD vertex_flags[] = {0, VYR_BUFFER_READABLE, VYR_BUFFER_DYNAMIC, VYR_BUFFER_SYSTEM_MEMORY,
                                VYR_BUFFER_DEFAULT_POOL};
  for (DWORD flags : vertex_flags) {
    ASSERT_TRUE(VYRCreateVertexBuffer(&object, 24, 6, D3DPT_TRIANGLELIST, 2, flags));
    KZInterfaceAddReference(object);
  }
  ASSERT_TRUE(VYRCreateVertexBufferDeclared(&object, VYRGetSysVertexDeclaration(5), 3, D3DPT_TRIANGLELIST, 1, 0));
  ASSERT_TRUE(VYRCreateIndexBuffer(&object, 6, 0));
  ASSERT_TRUE(VYRCreateIndexBuffer(&object, 6, VYR_BUFFER_DYNAMIC));
  KZInterfaceAddReference(object);
  ASSERT_TRUE(VYRCreateVertexDeclaration(&object, 2));
  VYRVertexDeclarationSetElement(static_cast<VYRIVD*>(object), 0, 0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION,
                                 0);
  VYRVertexDeclarationSetElement(static_cast<VYRIVD*>(object), 1, 0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD,
                                 0);
  ASSERT_TRUE(VYRBuildVertexDeclaration(static_cast<VYRIVD*>(object)));
  ASSERT_NE(vyr::AcquireSequentialIndexBuffer(16), nullptr);
  ASSERT_NE(vyr::AcquireSequentialIndexBuffer(32), nullptr);

  // The program's own: a buffer it never gives back before the close.
  IDirect3DIndexBuffer9* kept = nullptr;
  ASSERT_EQ(Direct3D()->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &kept, nullptr), D3D_OK);

  // The window closes first, then the device and everything in its registry.
  VYRClose();
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_EQ(Device(), nullptr);
  EXPECT_EQ(closes_[0], 1);
  EXPECT_EQ(object_events_, std::vector<DWORD>{VYROBJEVENT_LOST});
  EXPECT_EQ(LogCount("[+DIRECTX9] UNREFERENCED!\n"), 1);
  void* data = nullptr;
  EXPECT_EQ(kept->Lock(0, 0, &data, 0), D3D_OK);
  EXPECT_EQ(kept->Unlock(), D3D_OK);
  EXPECT_EQ(kept->Release(), 0u);

  KZ_shedmemory_Close();
  EXPECT_EQ(LogCount("[*MEM unref"), 0) << log_.Text();
}

}  // namespace
