// Vertex and index buffers of the GPU device: discard and no-overwrite locks as the
// game's batches use them, lock ranges, base vertices, strides, 32-bit indices, plain
// draws, and vertex programs reading buffers through the fixed-function fragment stages.
#include <gmock/gmock.h>

#include "engine/platform/gpu_toolkit.h"
#include "tests/platform/gpu_test_fixture.h"

namespace quellor::test {
namespace {

using platform::GpuFrame;
using platform::GpuIndexFormat;
using platform::GpuLock;
using platform::GpuPrimitive;
using platform::GpuUsage;
using ::testing::HasSubstr;

// Holds one dynamic vertex buffer with room for two quads and a fixed index buffer that draws
// either of them. SetUp leaves both bound to the device, so a test only has to fill vertices
// through WriteQuad, clear, draw and read the presented frame.
class GpuBufferTest : public GpuDeviceTest {
protected:
  void SetUp() override {
    GpuDeviceTest::SetUp();
    vertices_ = device_->CreateVertexBuffer(8 * sizeof(ScreenVertex), GpuUsage::Dynamic | GpuUsage::WriteOnly,
                                            platform::kScreenVertexFormat);
    quadIndices_ = device_->CreateIndexBuffer(12 * 2, GpuUsage::WriteOnly, GpuIndexFormat::Index16);
    // Each quad is two triangles over its four corners, 0-1-2 and 0-2-3. Indices 0 to 5 reach
    // vertices 0 to 3 and indices 6 to 11 reach vertices 4 to 7, so a draw starting at index 6
    // picks the second quad.
    const uint16_t order[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    Upload(*quadIndices_, order, sizeof order);
    device_->SetVertexFormat(platform::kScreenVertexFormat);
    device_->SetStreamSource(vertices_.get(), sizeof(ScreenVertex));
    device_->SetIndices(quadIndices_.get(), 0);
  }

  // Writes a quad at vertex `first` under a lock with the given flags.
  void WriteQuad(uint32_t first, const std::vector<ScreenVertex>& quad, uint32_t flags) {
    // Lock works in bytes, so the vertex number is scaled by the vertex size. With eight vertices
    // in the buffer, `first` can be at most 4.
    uint8_t* bytes = vertices_->Lock(first * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), flags);
    // In a helper, a failed ASSERT returns from the helper only. The calling test is marked as
    // failed but carries on to its draw.
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, quad.data(), 4 * sizeof(ScreenVertex));
    vertices_->Unlock();
  }

  std::unique_ptr<platform::GpuVertexBuffer> vertices_;
  std::unique_ptr<platform::GpuIndexBuffer> quadIndices_;
};

TEST_F(GpuBufferTest, NoOverwriteAppendsAndDiscardStartsOver) {
  ClearTo(0xFF000000);
  device_->ResetCounters();
  // Edges lie on half pixels because pixel centres are at whole coordinates: -0.5 to 15.5 covers
  // columns 0 to 15 exactly, and the next rectangle starts at column 16 with no gap or overlap.
  const auto left = ScreenRect(-0.5f, -0.5f, 15.5f, 63.5f, 0xFFFF0000);
  const auto middle = ScreenRect(15.5f, -0.5f, 31.5f, 63.5f, 0xFF00FF00);
  const auto right = ScreenRect(31.5f, -0.5f, 47.5f, 63.5f, 0xFF0000FF);
  WriteQuad(0, left, GpuLock::Discard | GpuLock::NoSysLock);
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
  WriteQuad(4, middle, GpuLock::NoOverwrite | GpuLock::NoSysLock);
  // The numbers after the primitive type are the lowest vertex, the vertex count, the first index
  // and the triangle count. This draw uses vertices 4 to 7 through indices 6 to 11.
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 4, 4, 6, 2));
  // Full: start over where the first quad was; what was drawn from it stays drawn.
  WriteQuad(0, right, GpuLock::Discard | GpuLock::NoSysLock);
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 8, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 24, 32), 0xFF00FF00u);
  EXPECT_EQ(At(frame, 40, 32), 0xFF0000FFu);
  EXPECT_EQ(At(frame, 56, 32), 0xFF000000u);
  // One upload for each of the three locks. The index upload in SetUp isn't counted, because the
  // counters were reset after it.
  EXPECT_EQ(device_->Counters().bufferUploads, 3u);
}

TEST_F(GpuBufferTest, ANoOverwriteLockSendsOnlyItsRange) {
  WriteQuad(0, ScreenRect(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000), GpuLock::Discard);
  // Lock the second quad's range only, and scribble outside it: OpenGL never sees that.
  uint8_t* second = vertices_->Lock(4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), GpuLock::NoOverwrite);
  ASSERT_NE(second, nullptr);
  // Steps back from the locked pointer into the first quad's vertices, which works because a lock
  // points into one continuous copy of the buffer. If these zeros were uploaded, the red quad
  // would collapse to a point and column 16 would stay black.
  std::memset(second - 4 * sizeof(ScreenVertex), 0, 4 * sizeof(ScreenVertex));
  const auto quad = ScreenRect(31.5f, -0.5f, 63.5f, 63.5f, 0xFF00FF00);
  std::memcpy(second, quad.data(), 4 * sizeof(ScreenVertex));
  vertices_->Unlock();
  ClearTo(0xFF000000);
  // Both quads go in one draw: eight vertices, twelve indices, four triangles. The first must
  // still come from the data sent by the earlier discard lock.
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 8, 0, 4));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF00FF00u);
}

TEST_F(GpuBufferTest, NoOverwriteWritesBeforeADrawGoTogether) {
  ClearTo(0xFF000000);
  WriteQuad(0, ScreenRect(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000), GpuLock::Discard);
  device_->ResetCounters();
  // Two no-overwrite writes wait for the draw that reads them, then go as one upload.
  WriteQuad(4, ScreenRect(31.5f, -0.5f, 47.5f, 63.5f, 0xFF00FF00), GpuLock::NoOverwrite);
  EXPECT_TRUE(vertices_->HasPendingWrites());
  EXPECT_EQ(device_->Counters().bufferUploads, 0u);
  WriteQuad(4, ScreenRect(31.5f, -0.5f, 63.5f, 63.5f, 0xFF0000FF), GpuLock::NoOverwrite);
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 8, 0, 4));
  EXPECT_FALSE(vertices_->HasPendingWrites());
  EXPECT_EQ(device_->Counters().bufferUploads, 1u);
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF0000FFu);
}

TEST_F(GpuBufferTest, ALockOfAnotherKindSendsTheWaitingWritesFirst) {
  ClearTo(0xFF000000);
  WriteQuad(0, ScreenRect(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000), GpuLock::NoOverwrite);
  // A plain lock of the other half: the waiting first half is not lost.
  WriteQuad(4, ScreenRect(31.5f, -0.5f, 63.5f, 63.5f, 0xFF00FF00), 0);
  EXPECT_FALSE(vertices_->HasPendingWrites());
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 8, 0, 4));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF00FF00u);
}

// A large dynamic buffer: after a discard OpenGL holds only what that lock wrote (a batch
// discards a megabyte to write a few kilobytes); writes and draws past that storage grow it
// from the bytes in memory, so appends, plain writes and draws of what was written before
// the discard all show.
TEST_F(GpuBufferTest, ADiscardLeavesADynamicBufferTheStorageItWrote) {
  constexpr uint32_t kVertices = 4096;
  constexpr uint32_t kFar = 3000;  // well past the storage a discard leaves
  const uint32_t size = kVertices * sizeof(ScreenVertex);
  ASSERT_GT(kFar * sizeof(ScreenVertex), platform::GpuBuffer::kDiscardStorageMin);
  vertices_ = device_->CreateVertexBuffer(size, GpuUsage::Dynamic | GpuUsage::WriteOnly, platform::kScreenVertexFormat);
  ASSERT_NE(vertices_, nullptr);
  EXPECT_EQ(vertices_->StorageSize(), size);
  device_->SetStreamSource(vertices_.get(), sizeof(ScreenVertex));
  const auto red = ScreenRect(-0.5f, -0.5f, 15.5f, 63.5f, 0xFFFF0000);
  const auto green = ScreenRect(15.5f, -0.5f, 31.5f, 63.5f, 0xFF00FF00);
  const auto blue = ScreenRect(31.5f, -0.5f, 47.5f, 63.5f, 0xFF0000FF);
  const auto white = ScreenRect(47.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
  auto drawQuadAt = [&](uint32_t first) {
    device_->SetIndices(quadIndices_.get(), first);
    return device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2);
  };
  ClearTo(0xFF000000);
  WriteQuad(kFar, blue, 0);  // a plain write, drawn once before the discard
  ASSERT_TRUE(drawQuadAt(kFar));

  WriteQuad(0, red, GpuLock::Discard | GpuLock::NoSysLock);
  EXPECT_EQ(vertices_->StorageSize(), platform::GpuBuffer::kDiscardStorageMin);
  ASSERT_TRUE(drawQuadAt(0));
  // An append past the storage is sent when the draw reads it.
  WriteQuad(kFar + 4, green, GpuLock::NoOverwrite | GpuLock::NoSysLock);
  EXPECT_EQ(vertices_->StorageSize(), platform::GpuBuffer::kDiscardStorageMin);
  ASSERT_TRUE(drawQuadAt(kFar + 4));
  EXPECT_GE(vertices_->StorageSize(), (kFar + 8) * sizeof(ScreenVertex));
  EXPECT_FALSE(vertices_->HasPendingWrites());

  // What lay past the storage before the discard is drawn from the bytes kept in memory,
  // and a plain write there after another discard reaches OpenGL.
  WriteQuad(0, red, GpuLock::Discard);
  ASSERT_TRUE(drawQuadAt(kFar));
  EXPECT_GE(vertices_->StorageSize(), (kFar + 4) * sizeof(ScreenVertex));
  WriteQuad(0, red, GpuLock::Discard);
  WriteQuad(kFar + 8, white, 0);
  ASSERT_TRUE(drawQuadAt(kFar + 8));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 8, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 24, 32), 0xFF00FF00u);
  EXPECT_EQ(At(frame, 40, 32), 0xFF0000FFu);
  EXPECT_EQ(At(frame, 56, 32), 0xFFFFFFFFu);
}

// A dynamic buffer holds what has been written from its start; one written whole by one
// discard lock (a grass cell's) gives up its bytes and draws from OpenGL's; one written in
// part keeps them, and so does an index buffer.
TEST_F(GpuBufferTest, ADynamicVertexBufferWrittenWholeGivesUpItsBytes) {
  const auto red = ScreenRect(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000);
  const auto green = ScreenRect(31.5f, -0.5f, 63.5f, 63.5f, 0xFF00FF00);
  WriteQuad(0, red, GpuLock::Discard);
  EXPECT_TRUE(vertices_->HoldsMemory());  // half of it written, and only that half held
  EXPECT_EQ(vertices_->HeldBytes(), 4 * sizeof(ScreenVertex));
  uint8_t* bytes = vertices_->Lock(0, 0, GpuLock::Discard);
  ASSERT_NE(bytes, nullptr);
  std::memcpy(bytes, red.data(), 4 * sizeof(ScreenVertex));
  std::memcpy(bytes + 4 * sizeof(ScreenVertex), green.data(), 4 * sizeof(ScreenVertex));
  vertices_->Unlock();
  EXPECT_FALSE(vertices_->HoldsMemory());
  auto indices = device_->CreateIndexBuffer(12 * 2, GpuUsage::Dynamic | GpuUsage::WriteOnly, GpuIndexFormat::Index16);
  ASSERT_NE(indices, nullptr);
  const uint16_t order[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  uint8_t* indexBytes = indices->Lock(0, 0, GpuLock::Discard);
  ASSERT_NE(indexBytes, nullptr);
  std::memcpy(indexBytes, order, sizeof order);
  indices->Unlock();
  EXPECT_TRUE(indices->HoldsMemory());
  device_->SetIndices(indices.get(), 0);
  ClearTo(0xFF000000);
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 8, 0, 4));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF00FF00u);
}

// The same for a dynamic index buffer: the indices a draw reads past the storage are sent.
TEST_F(GpuBufferTest, ADrawReadsIndicesPastADiscardedIndexBuffersStorage) {
  constexpr uint32_t kIndices = 65536;  // 128 KB of 16-bit indices
  constexpr uint32_t kFar = 60000;
  auto indices = device_->CreateIndexBuffer(kIndices * 2, GpuUsage::Dynamic | GpuUsage::WriteOnly,
                                            GpuIndexFormat::Index16);
  ASSERT_NE(indices, nullptr);
  const uint16_t quad[] = {0, 1, 2, 0, 2, 3};
  auto writeIndices = [&](uint32_t first, uint32_t flags) {
    uint8_t* bytes = indices->Lock(first * 2, sizeof quad, flags);
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, quad, sizeof quad);
    indices->Unlock();
  };
  WriteQuad(0, ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF00FF00), GpuLock::Discard);
  writeIndices(kFar, GpuLock::NoOverwrite);
  writeIndices(0, GpuLock::Discard);
  EXPECT_LT(indices->StorageSize(), kFar * 2);
  device_->SetIndices(indices.get(), 0);
  ClearTo(0xFF000000);
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, kFar, 2));
  EXPECT_GE(indices->StorageSize(), (kFar + 6) * 2);
  EXPECT_EQ(At(PresentAndRead(), 32, 32), 0xFF00FF00u);
}

TEST_F(GpuBufferTest, AStaticVertexBufferGivesUpItsMemoryAndReadsItBackWhenLocked) {
  auto still = device_->CreateVertexBuffer(4 * sizeof(ScreenVertex), GpuUsage::WriteOnly, platform::kScreenVertexFormat);
  ASSERT_NE(still, nullptr);
  const auto quad = ScreenRect(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000);
  Upload(*still, quad.data(), 4 * sizeof(ScreenVertex));
  device_->ReleaseHeldCopies();
  EXPECT_FALSE(still->HoldsMemory());
  // Dynamic buffers and index buffers keep theirs.
  EXPECT_TRUE(vertices_->HoldsMemory());
  EXPECT_TRUE(quadIndices_->HoldsMemory());
  // Drawing needs no copy; a lock reads back what was sent.
  device_->SetStreamSource(still.get(), sizeof(ScreenVertex));
  ClearTo(0xFF000000);
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF000000u);
  const uint8_t* bytes = still->Lock(0, 0, GpuLock::ReadOnly);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, quad.data(), 4 * sizeof(ScreenVertex)), 0);
  still->Unlock();
  EXPECT_TRUE(still->HoldsMemory());
}

// A static vertex buffer gives up its bytes once OpenGL holds every one of them, and reads
// them back at the next lock; a buffer of which only part was ever sent keeps them, and so
// does one that keeps being locked (after kReadBacksBeforeKeeping read-backs). A discard
// lock reads nothing back.
TEST_F(GpuBufferTest, AStaticVertexBufferGivesUpItsBytesOnceOpenGlHoldsThemAll) {
  const uint32_t size = 4 * sizeof(ScreenVertex);
  const auto quad = ScreenRect(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000);
  auto partial = device_->CreateVertexBuffer(size, GpuUsage::WriteOnly, platform::kScreenVertexFormat);
  ASSERT_NE(partial, nullptr);
  uint8_t* half = partial->Lock(0, size / 2);
  ASSERT_NE(half, nullptr);
  std::memcpy(half, quad.data(), size / 2);
  partial->Unlock();
  EXPECT_TRUE(partial->HoldsMemory());

  auto still = device_->CreateVertexBuffer(size, GpuUsage::WriteOnly, platform::kScreenVertexFormat);
  ASSERT_NE(still, nullptr);
  Upload(*still, quad.data(), size);
  EXPECT_FALSE(still->HoldsMemory());
  for (int readBack = 1; readBack <= platform::kReadBacksBeforeKeeping; ++readBack) {
    SCOPED_TRACE(readBack);
    uint8_t* bytes = still->Lock(0, 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, quad.data(), size), 0);
    still->Unlock();
    EXPECT_EQ(still->HoldsMemory(), readBack == platform::kReadBacksBeforeKeeping);
  }

  auto rewritten = device_->CreateVertexBuffer(size, GpuUsage::WriteOnly, platform::kScreenVertexFormat);
  ASSERT_NE(rewritten, nullptr);
  for (int pass = 0; pass < 2 * platform::kReadBacksBeforeKeeping; ++pass) {
    uint8_t* bytes = rewritten->Lock(0, 0, GpuLock::Discard);
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, quad.data(), size);
    rewritten->Unlock();
    EXPECT_FALSE(rewritten->HoldsMemory());
  }
  device_->SetStreamSource(rewritten.get(), sizeof(ScreenVertex));
  ClearTo(0xFF000000);
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF000000u);
}

TEST_F(GpuBufferTest, LockRanges) {
  const uint32_t size = vertices_->Size();
  struct Case {
    uint32_t offset, length;
    bool locks;
  };
  // A length of 0 is accepted at the start of the buffer but not beyond its end. The last case
  // overflows: 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a check that simply compared offset
  // + length with the size would let it through.
  for (const Case& c : {Case{0, 0, true}, Case{0, size, true}, Case{size - 1, 1, true}, Case{size, 1, false},
                        Case{1, size, false}, Case{size + 4, 0, false}, Case{0xFFFFFFF0u, 0x20, false}}) {
    uint8_t* bytes = vertices_->Lock(c.offset, c.length);
    EXPECT_EQ(bytes != nullptr, c.locks) << c.offset << "+" << c.length;
    // The buffer must be unlocked before the next case, since a second lock is refused while one
    // is held and every later case would then look like a bad range.
    if (bytes) vertices_->Unlock();
  }
  ASSERT_NE(vertices_->Lock(0, 16), nullptr);
  EXPECT_EQ(vertices_->Lock(16, 16), nullptr);  // one lock at a time
  vertices_->Unlock();
  // A read-only lock changes nothing, so unlocking it must leave the upload count where it was.
  const uint64_t uploads = device_->Counters().bufferUploads;
  vertices_->Lock(0, 0, GpuLock::ReadOnly);
  vertices_->Unlock();
  EXPECT_EQ(device_->Counters().bufferUploads, uploads);
  EXPECT_EQ(device_->CreateVertexBuffer(0, 0, 0), nullptr);
}

TEST_F(GpuBufferTest, TheBaseVertexOffsetsEveryIndex) {
  // Only vertices 4 to 7 are filled. The first six indices name vertices 0 to 3, so the colour can
  // appear only if the base vertex is added to each index.
  WriteQuad(4, ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF123456), GpuLock::Discard);
  device_->SetIndices(quadIndices_.get(), 4);  // indices 0..3 now reach vertices 4..7
  ClearTo(0xFF000000);
  // The vertex range 0 and 4 describes the indices as stored, before the base vertex of 4 is
  // added.
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
  EXPECT_EQ(At(PresentAndRead(), 32, 32), 0xFF123456u);
}

TEST_F(GpuBufferTest, ThirtyTwoBitIndicesAndPlainDraws) {
  WriteQuad(0, ScreenRect(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000), GpuLock::Discard);
  auto wide = device_->CreateIndexBuffer(6 * 4, 0, GpuIndexFormat::Index32);
  // 24 bytes hold six indices of four bytes. Counting them as 16-bit would give twelve.
  ASSERT_EQ(wide->IndexCapacity(), 6u);
  const uint32_t order[] = {0, 1, 2, 0, 2, 3};
  Upload(*wide, order, sizeof order);
  device_->SetIndices(wide.get(), 0);
  ClearTo(0xFF000000);
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
  // A fan straight from the vertices, no indices.
  WriteQuad(4, ScreenRect(31.5f, -0.5f, 63.5f, 63.5f, 0xFF00FF00), GpuLock::NoOverwrite);
  // A fan of n triangles reads n + 2 vertices, so two triangles from vertex 4 use 4 to 7, the last
  // four in the buffer.
  ASSERT_TRUE(device_->DrawPrimitive(GpuPrimitive::TriangleFan, 4, 2));
  EXPECT_FALSE(device_->DrawPrimitive(GpuPrimitive::TriangleFan, 6, 2));  // would read vertex 9 of 8
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF00FF00u);
}

TEST_F(GpuBufferTest, AStrideWiderThanTheVertexSkipsThePadding) {
  // The grass's 40-byte vertices hold a 32-byte format (position, normal, one uv) plus 8
  // bytes of padding; position-only vertices (the terrain's) draw in white.
  struct Padded {
    float x, y, z, nx, ny, nz, u, v;
    uint32_t padding[2];
  };
  // The struct's size is passed as the stride, so padding added by the compiler would shift every
  // vertex after the first. Eight floats and two 32-bit words make 32 + 8 = 40 bytes.
  static_assert(sizeof(Padded) == 40);
  auto buffer = device_->CreateVertexBuffer(4 * sizeof(Padded), GpuUsage::WriteOnly, platform::kGrassVertexFormat);
  // The padding is filled with all-ones words, which are NaN when read as floats. If the device
  // stepped by the format's 32 bytes instead of the 40-byte stride, the second vertex would begin
  // in that padding and the quad would be lost.
  const Padded quad[] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0, {0xFFFFFFFF, 0xFFFFFFFF}},
                         {0, 1, 0.5f, 0, 0, -1, 1, 0, {0xFFFFFFFF, 0xFFFFFFFF}},
                         {0, -1, 0.5f, 0, 0, -1, 1, 1, {0xFFFFFFFF, 0xFFFFFFFF}},
                         {-1, -1, 0.5f, 0, 0, -1, 0, 1, {0xFFFFFFFF, 0xFFFFFFFF}}};
  Upload(*buffer, quad, sizeof quad);
  device_->SetVertexFormat(platform::kGrassVertexFormat);
  device_->SetStreamSource(buffer.get(), sizeof(Padded));
  // The vertices carry no colour of their own, so the red expected on the left can come only from
  // this texture.
  const auto red = Solid(*device_, 0xFFFF0000);
  device_->SetTexture(0, red.get());
  ClearTo(0xFF000000);
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
  // The same bytes are now read as positions alone, with normal, uv and padding all skipped by the
  // stride. The texture is taken off so that the white comes from the missing vertex colour.
  device_->SetVertexFormat(platform::kPositionVertexFormat);
  device_->SetStreamSource(buffer.get(), sizeof(Padded));
  device_->SetTexture(0, nullptr);
  // Moves the quad from x -1..0 to 0..1, the right half of the target, so the second draw doesn't
  // cover the first and each half can be checked separately.
  device_->SetTransform(platform::GpuTransform::World, platform::MatrixTranslation(1, 0, 0));
  ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFFFFFFFFu);
}

// --- Vertex programs ------------------------------------------------------------------

// A program in the form the shader assembler writes: c0..c3 hold the transposed
// world-view-projection, c4 the colour.
constexpr const char* kProgramSource = R"(
uniform vec4 c[96];
void ProgramMain() {
  vec4 position = vec4(gl_Vertex.xyz, 1.0);
  gl_Position = vec4(dot(position, c[0]), dot(position, c[1]), dot(position, c[2]), dot(position, c[3]));
  gl_FrontColor = c[4];
  gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

// Eight floats with no padding, in the order of the grass format: position, normal and one texture
// coordinate pair.
struct ProgramVertex {
  float x, y, z, nx, ny, nz, u, v;
};

// Adds a vertex program and a four-vertex buffer in the layout it reads, and reuses the base
// fixture's quad indices. The base SetUp has to run first because it makes the device that creates
// both.
class GpuProgramTest : public GpuBufferTest {
protected:
  void SetUp() override {
    GpuBufferTest::SetUp();
    program_ = device_->CreateVertexProgram(kProgramSource, platform::kGrassVertexFormat);
    ASSERT_NE(program_, nullptr) << workDir_->ReadFile("t4klog.txt");
    buffer_ = device_->CreateVertexBuffer(4 * sizeof(ProgramVertex), GpuUsage::WriteOnly, platform::kGrassVertexFormat);
  }

  // Sets c0..c3 from a matrix (transposed, as the game does) and c4 from a colour.
  void SetConstants(const Matrix4& worldViewProjection, std::array<float, 4> colour) {
    // After transposing, each register holds one column of the matrix, so the program's
    // dot(position, c[i]) gives component i of the row vector position times the matrix. Sent
    // untransposed, the registers would hold rows, and a matrix that isn't symmetric would place
    // vertices wrongly.
    const Matrix4 transposed = platform::MatrixTranspose(worldViewProjection);
    // Counts here are registers of four floats, so 4 sends the sixteen floats of the matrix and 1
    // sends a single colour.
    ASSERT_TRUE(device_->SetVertexShaderConstants(0, &transposed.m[0][0], 4));
    ASSERT_TRUE(device_->SetVertexShaderConstants(4, colour.data(), 1));
  }

  // Draws a quad from (x0, y0) to (x1, y1) at depth z through the program.
  void DrawProgramQuad(float x0, float y0, float x1, float y1, float z) {
    // Corners run top-left, top-right, bottom-right, bottom-left, as the quad indices expect. Here
    // y points up, so y1 is the top edge, unlike the screen rectangles, where y grows downwards.
    const ProgramVertex quad[] = {{x0, y1, z, 0, 0, -1, 0, 0}, {x1, y1, z, 0, 0, -1, 1, 0},
                                  {x1, y0, z, 0, 0, -1, 1, 1}, {x0, y0, z, 0, 0, -1, 0, 1}};
    // Each call refills the same buffer, so a test that draws two quads depends on the first
    // keeping what it was drawn from. The program and stream stay bound afterwards.
    Upload(*buffer_, quad, sizeof quad);
    device_->SetVertexShader(program_.get());
    device_->SetStreamSource(buffer_.get(), sizeof(ProgramVertex));
    device_->SetIndices(quadIndices_.get(), 0);
    ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
  }

  std::unique_ptr<platform::GpuVertexProgram> program_;
  std::unique_ptr<platform::GpuVertexBuffer> buffer_;
};

TEST_F(GpuProgramTest, AProgramPlacesVerticesAndTheStagesStillColourThem) {
  // The stage multiplies texture and program colour: 0x80 × 1, 0xFF × 0.5 and 0x40 × 1 give about
  // 0x80, 0x80 and 0x40. The half of 255 may round either way, hence the tolerance in the check.
  const auto texture = Solid(*device_, 0xFF80FF40);
  device_->SetTexture(0, texture.get());
  device_->SetTextureStageState(0, platform::StageState::ColorOp, platform::GpuTextureOp::Modulate);
  SetConstants(platform::MatrixScaling(0.5f, 0.5f, 1.0f), {1.0f, 0.5f, 1.0f, 1.0f});
  ClearTo(0xFF000000);
  DrawProgramQuad(0, 0, 2, 2, 0.5f);  // scaled into the top-right quarter
  const GpuFrame frame = PresentAndRead();
  EXPECT_THAT(At(frame, 48, 16), NearColour(0xFF808040u, 2));  // texture × the program's colour
  EXPECT_EQ(At(frame, 16, 16), 0xFF000000u);
  EXPECT_EQ(At(frame, 48, 48), 0xFF000000u);
}

TEST_F(GpuProgramTest, AProgramsDepthRunsZeroToOne) {
  device_->SetRenderState(platform::RenderState::DepthEnable, 1);
  // The depth buffer starts at 0.5, so the quad at 0.4 passes and the one at 0.6 is hidden. If
  // program depth were taken in OpenGL's -1..1 range, 0.4 would land at 0.7 and the left quad
  // would vanish too.
  device_->Clear(platform::GpuClear::Target | platform::GpuClear::ZBuffer, 0xFF000000, 0.5f, 0);
  SetConstants(IdentityMatrix(), {1, 1, 1, 1});
  DrawProgramQuad(-1, -1, 0, 1, 0.4f);
  DrawProgramQuad(0, -1, 1, 1, 0.6f);
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFFFFFFu);
  EXPECT_EQ(At(frame, 48, 32), 0xFF000000u);
}

TEST_F(GpuProgramTest, PerPixelFogGoesByTheProgramsDepth) {
  device_->SetRenderState(platform::RenderState::FogEnable, 1);
  device_->SetRenderState(platform::RenderState::FogTableMode, platform::GpuFog::Linear);
  device_->SetRenderState(platform::RenderState::FogColor, 0xFFFF0000);
  // Render states take integers, so a float setting is passed as its bit pattern.
  device_->SetRenderState(platform::RenderState::FogStart, platform::GpuFloatBits(20.0f));
  device_->SetRenderState(platform::RenderState::FogEnd, platform::GpuFloatBits(40.0f));
  // Clip w = 30 for every vertex: eye depth 30, half-way through the fog.
  Matrix4 project = platform::MatrixScaling(30.0f, 30.0f, 15.0f);
  // Dividing by w = 30 brings x and y back to -1..1, so the quad still fills the target, and depth
  // becomes 0.5 × 15 / 30 = 0.25. Fog based on that depth instead of w would fall before the start
  // at 20 and leave the quad blue.
  project.m[3][3] = 30.0f;
  SetConstants(project, {0, 0, 1, 1});
  ClearTo(0xFF000000);
  DrawProgramQuad(-1, -1, 1, 1, 0.5f);
  // The fog factor is (40 - 30) / (40 - 20) = 0.5, an even mix of the blue quad and the red fog.
  EXPECT_THAT(At(PresentAndRead(), 32, 32), NearColour(0xFF800080u, 2));
}

TEST_F(GpuProgramTest, UnbindingGoesBackToTheDevicesOwnVertexWork) {
  SetConstants(IdentityMatrix(), {0, 1, 0, 1});
  ClearTo(0xFF000000);
  DrawProgramQuad(-1, -1, 1, 1, 0.5f);
  EXPECT_EQ(device_->GetVertexShader(), program_.get());
  // With the program unbound, the screen-space quad must be placed by its own coordinates and keep
  // its own red. The right half still shows the green drawn by the program before.
  device_->SetVertexShader(nullptr);
  device_->SetVertexFormat(platform::kScreenVertexFormat);
  DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF00FF00u);
}

TEST_F(GpuProgramTest, ConstantsOutsideTheNinetySixAreRefused) {
  // Eight floats, so that the call asking for two registers has real data behind it and is refused
  // for its range alone: registers 95 and 96, where 95 is the last.
  const float four[8] = {};
  EXPECT_TRUE(device_->SetVertexShaderConstants(95, four, 1));
  EXPECT_FALSE(device_->SetVertexShaderConstants(95, four, 2));
  EXPECT_FALSE(device_->SetVertexShaderConstants(-1, four, 1));
  EXPECT_FALSE(device_->SetVertexShaderConstants(0, nullptr, 1));
}

TEST_F(GpuProgramTest, AProgramThatDoesNotBuildIsLoggedAndRefused) {
  struct Case {
    const char* what;
    const char* source;
    uint32_t format;
  };
  const Case cases[] = {
      {"syntax", "void ProgramMain() { gl_Position = ; }", platform::kGrassVertexFormat},
      {"no entry point", "void Main() { gl_Position = vec4(0.0); }", platform::kGrassVertexFormat},
      {"screen vertices", kProgramSource, platform::kScreenVertexFormat},
  };
  // The first two sources fail to build, while the third source is the working one and is refused
  // only for its vertex format. The log is read once after the loop, so its checks cover the cases
  // together.
  for (const Case& c : cases) EXPECT_EQ(device_->CreateVertexProgram(c.source, c.format), nullptr) << c.what;
  const std::string log = workDir_->ReadFile("t4klog.txt");
  EXPECT_THAT(log, HasSubstr("vertex program failed to build"));
  EXPECT_THAT(log, HasSubstr("can't read vertex format 0x4C4"));
}

}  // namespace
}  // namespace quellor::test
