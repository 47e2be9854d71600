// The generator's bitmap and archive writers, read back by the engine's own readers.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/archive.h"
#include "engine/core/file.h"
#include "engine/render/image_loader.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/data_set.h"
#include "tools/datagen/image.h"
#include "tools/datagen/mesh.h"
#include "tools/datagen/zip_writer.h"

namespace datagen {
namespace {

// Reads four bytes, lowest first, so 50 4B 05 06 gives 0x06054B50. The top byte is widened to
// unsigned before its shift, because as a plain int a value of 128 or more would run into the sign
// bit. Neither reader checks its index, so the tests assert sizes before calling them.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Gives each channel its own pattern, so swapped channels or shifted columns change the values:
// pixel (1, 0) is {17, 0, 1} and (0, 1) is {0, 29, 1}. Up to 16 columns fit in red without
// wrapping, as 15 * 17 = 255.
Image Gradient(int w, int h) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.Set(x, y, {static_cast<uint8_t>(x * 17), static_cast<uint8_t>(y * 29), static_cast<uint8_t>(x + y)});
  return image;
}

// Each 24-bit case has a width divisible by four, so its rows of 3 * width bytes need no padding;
// 12 pixels make 36 bytes.
TEST(BitmapWriter, HeaderAndPixelsReadBackThroughTheEngineLoader) {
  struct Case { int w, h, bits; };
  for (const Case c : {Case{4, 2, 24}, Case{8, 8, 24}, Case{12, 3, 24}, Case{4, 4, 8}, Case{16, 5, 8}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bits);
    const Image image = Gradient(c.w, c.h);
    const std::vector<uint8_t> bytes = c.bits == 24 ? EncodeBmp24(image) : EncodeBmp8Grey(image);
    // A 14-byte file header and a 40-byte info header make 54. The 8-bit form adds a palette of
    // 256 entries of four bytes, 1024 in all.
    const size_t header = 54 + (c.bits == 8 ? 1024 : 0);
    // The 4 x 2 case at 24 bits must take 54 + 24 = 78 bytes. This stops the test on a mismatch,
    // since the header reads below index without a bounds check.
    ASSERT_EQ(bytes.size(), header + size_t(c.w) * c.h * (c.bits / 8));
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(U32(bytes, 2), bytes.size());
    EXPECT_EQ(U32(bytes, 10), header);
    EXPECT_EQ(U32(bytes, 14), 40u);
    EXPECT_EQ(U32(bytes, 30), 0u);  // uncompressed
    EXPECT_EQ(U16(bytes, 28), c.bits);
    ImageLoader loader;
    ASSERT_TRUE(loader.LoadBytes(bytes, "case"));
    ASSERT_EQ(loader.width, c.w);
    ASSERT_EQ(loader.height, c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // Image names its channels while the loader hands back raw bytes in blue, green, red
        // order, hence the crossed comparison.
        const Rgb want = image.Get(x, y);
        const uint8_t* got = loader.Pixel(x, y);
        if (c.bits == 24) {
          ASSERT_EQ(got[0], want.b);
          ASSERT_EQ(got[1], want.g);
          ASSERT_EQ(got[2], want.r);
        } else {
          ASSERT_EQ(got[0], want.r);  // grey: the red channel in all three
          ASSERT_EQ(got[2], want.r);
        }
      }
  }
}

// At three bytes a pixel these widths give rows of 3, 9, 15, 18 and 30 bytes, none a multiple of
// four as the bitmap format requires. An image without pixels is refused too.
TEST(BitmapWriter, RefusesWidthsThatWouldNeedRowPadding) {
  for (const int w : {1, 3, 5, 6, 10}) EXPECT_THROW(EncodeBmp24(Image(w, 2)), std::runtime_error) << w;
  EXPECT_THROW(EncodeBmp8Grey(Image(0, 0)), std::runtime_error);
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Walks the archive as an unzipper does: end record, central directory, then each local header and
// its data. The members cover an empty file, a short text and 70000 bytes, which is more than
// deflate's 32 KB window.
TEST(ZipWriter, MembersInflateBackAndTheDirectoryIsConsistent) {
  std::vector<uint8_t> binary(70000);
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>((i * 7919) >> 3);
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> members = {
      {"Data/empty.txt", {}}, {"Data/Tracks/001/world.dat", Text("Scale 10\nSky\n")}, {"Data/blob.bin", binary}};
  ZipWriter zip;
  for (const auto& [name, content] : members) zip.Add(name, content);
  const std::vector<uint8_t> archive = zip.Finish();
  // Without this check the unsigned subtraction below would wrap on a short archive.
  ASSERT_GE(archive.size(), 22u);
  // The end record is the last 22 bytes (no comment), within the last 399.
  const size_t end = archive.size() - 22;
  ASSERT_EQ(U32(archive, end), 0x06054B50u);
  ASSERT_EQ(U16(archive, end + 10), members.size());
  // Offset 16 of the end record holds the start of the central directory. From there the position
  // steps entry by entry, and the entries must come in the order the members were added.
  size_t at = U32(archive, end + 16);
  for (const auto& [name, content] : members) {
    ASSERT_EQ(U32(archive, at), 0x02014B50u);
    EXPECT_EQ(U16(archive, at + 10), 8);  // deflated
    const uint32_t compressed = U32(archive, at + 20), size = U32(archive, at + 24);
    const uint16_t nameLength = U16(archive, at + 28), extra = U16(archive, at + 30);
    const uint32_t local = U32(archive, at + 42);
    ASSERT_EQ(std::string(archive.begin() + at + 46, archive.begin() + at + 46 + nameLength), name);
    ASSERT_EQ(size, content.size());
    // The local header carries the same name and extra lengths.
    ASSERT_EQ(U32(archive, local), 0x04034B50u);
    ASSERT_EQ(U16(archive, local + 26), nameLength);
    ASSERT_EQ(U16(archive, local + 28), extra);
    // A local header has 30 fixed bytes, then the name and the extra field. For the 14-letter name
    // "Data/empty.txt" at offset 0 with no extra field, the data starts at 44.
    const size_t data = local + 30 + nameLength + extra;
    // The spare byte gives inflate room to write even for the empty member, and lets a stream that
    // runs too long show up as a wrong produced count.
    std::vector<uint8_t> out(size + 1);
    z_stream stream{};
    // Negative window bits select raw deflate, as zip members carry no zlib header or checksum; 15
    // allows the full 32 KB window.
    ASSERT_EQ(inflateInit2(&stream, -15), Z_OK);
    stream.next_in = const_cast<Bytef*>(archive.data() + data);
    stream.avail_in = compressed;
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    // Z_OK is accepted as well as the end of the stream; the length, content and CRC checks then
    // decide whether the member came back whole.
    EXPECT_TRUE(result == Z_OK || result == Z_STREAM_END);
    ASSERT_EQ(produced, content.size());
    EXPECT_TRUE(std::equal(content.begin(), content.end(), out.begin()));
    EXPECT_EQ(U32(archive, at + 16), crc32(0, content.data(), static_cast<uInt>(content.size())));
    // A directory entry has 46 fixed bytes, then name, extra field and comment, whose length is at
    // offset 32. Leaving one out would put the next signature check in the wrong place.
    at += 46 + nameLength + extra + U16(archive, at + 32);
  }
}

// The set keeps forward slashes and its own letter case, while the lookups use backslashes,
// doubled separators and other cases. The work folder is declared first and so destroyed last,
// after the file handles and the mounted set.
TEST(ZipWriter, TheEngineMountsTheArchiveAndReadsMembersInAnyCase) {
  quellor::test::TempWorkDir dir;
  DataSet set;
  set.AddText("Data/Tracks/001/world.dat", "VisRange 50000\nScale 10\n");
  set.Add("Data/Images/x.bmp", EncodeBmp24(Gradient(4, 4)));
  const std::vector<uint8_t> archive = set.PackArchive();
  dir.WriteFile("Vexa.res", std::string(archive.begin(), archive.end()));
  ZFileSet archives;
  ASSERT_EQ(archives.Mount("Vexa.res"), 1);
  for (const char* path : {"Data\\Tracks\\001\\world.dat", "data/tracks//001/WORLD.DAT", "DATA\\\\Tracks\\001\\world.dat"}) {
    t4kFileHandle file(t4kFileOpen(archives, path, "rt"));
    ASSERT_NE(file, nullptr) << path;
    char line[128];
    ASSERT_NE(t4kFileReadLine(line, sizeof line, file.get()), nullptr);
    EXPECT_STREQ(line, "VisRange 50000\n");
  }
  t4kFileHandle image(t4kFileOpen(archives, "Data\\Images\\X.bmp", "rb"));
  ASSERT_NE(image, nullptr);
  ImageLoader loader;
  EXPECT_TRUE(loader.Load(image.get()));
  EXPECT_EQ(loader.width, 4);
}

// Corners shared between faces must become one position: a quad's two triangles have six corners
// but four places. Eight sides give 8 + 8 = 16 points for the cylinder, and 8 + 1 = 9 for the
// cone, whose zero radius draws one ring into a point.
TEST(Mesh, WeldingMergesCoincidingCornersAndKeepsEveryFace) {
  struct Case {
    const char* shape;
    int positions;  // after welding
  };
  const Frame frame = Frame::Heading({100, 5, -40}, 0.7f);
  for (const Case c : {Case{"quad", 4}, Case{"box", 8}, Case{"cylinder", 16}, Case{"cone", 9}}) {
    SCOPED_TRACE(c.shape);
    Mesh mesh("Shape");
    const std::string shape = c.shape;
    if (shape == "quad") {
      const Vector3 p[4] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
      const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      AddQuad(mesh, "m", p, uv, {0, 0, -1});
    } else if (shape == "box") {
      AddBox(mesh, "m", frame, {0, 0, 0}, {10, 20, 30}, TiledUv(5), true);
    } else if (shape == "cylinder") {
      AddCylinder(mesh, "m", frame, 0, 0, 0, 10, 3, 3, 8, {0, 0, 1, 1}, false, false);
    } else {
      AddCylinder(mesh, "m", frame, 0, 0, 0, 10, 3, 0, 8, {0, 0, 1, 1}, false, false);
    }
    const Mesh welded = mesh.Welded();
    EXPECT_EQ(static_cast<int>(welded.Positions().size()), c.positions);
    // The loop uses one face index for both meshes, so the counts must agree first.
    ASSERT_EQ(welded.Faces().size(), mesh.Faces().size());
    for (size_t f = 0; f < mesh.Faces().size(); ++f)
      for (int k = 0; k < 3; ++k) {
        // Welding renumbers positions, so the comparison goes through each face's corner indices
        // instead of comparing the position lists. Faces and their corners must keep their order
        // for this to hold.
        const Vector3& before = mesh.Positions()[static_cast<size_t>(mesh.Faces()[f].corner[k])];
        const Vector3& after = welded.Positions()[static_cast<size_t>(welded.Faces()[f].corner[k])];
        EXPECT_NEAR(after.x, before.x, 1e-3f);
        EXPECT_NEAR(after.y, before.y, 1e-3f);
        EXPECT_NEAR(after.z, before.z, 1e-3f);
        // Texture coordinates belong to a face's corner, not to a position, so corners merged into
        // one position still keep their own.
        EXPECT_FLOAT_EQ(welded.Faces()[f].u[k], mesh.Faces()[f].u[k]);
        EXPECT_FLOAT_EQ(welded.Faces()[f].v[k], mesh.Faces()[f].v[k]);
      }
  }
}

// The merged files must follow the first set's own file. The record counts 4 vertices, not the 6
// triangle corners, because AddMesh measures the welded mesh. The clashing path differs from
// "Data/a.txt" in letter case only.
TEST(DataSet, MergingKeepsTheOrderAndTheMeshRecordsAndStillRefusesDuplicates) {
  DataSet first, second;
  Mesh quad("Panel");
  const Vector3 p[4] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
  const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  AddQuad(quad, "m", p, uv, {0, 0, -1});
  first.AddText("Data/a.txt", "a");
  second.AddMesh("Data/Tracks/001/SCENE/Panel.sco", quad);
  second.AddText("Data/b.txt", "b");
  first.Merge(std::move(second));
  ASSERT_EQ(first.Files().size(), 3u);
  EXPECT_EQ(first.Files()[1].path, "Data/Tracks/001/SCENE/Panel.sco");
  EXPECT_EQ(first.Files()[2].path, "Data/b.txt");
  ASSERT_EQ(first.Meshes().size(), 1u);
  EXPECT_EQ(first.Meshes()[0].name, "Panel");
  EXPECT_EQ(first.Meshes()[0].vertices, 4);
  EXPECT_EQ(first.Meshes()[0].faces, 2);
  DataSet clash;
  clash.AddText("DATA/A.TXT", "again");
  EXPECT_THROW(first.Merge(std::move(clash)), std::runtime_error);
}

TEST(Mesh, RefusesMeshesTheGameCannotDraw) {
  Mesh big("Big");
  // The loop includes the limit itself, so the mesh ends up one face over it. Adding faces is not
  // what fails; ToSco makes the check.
  for (size_t i = 0; i <= kMaxMeshFaces; ++i) big.AddTriangle("m", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0, 1, 0, 0, 1);
  EXPECT_THROW(big.ToSco(), std::runtime_error);
  Mesh unnamed;
  unnamed.AddTriangle("m", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0, 1, 0, 0, 1);
  EXPECT_THROW(unnamed.ToSco(), std::runtime_error);
}

// Both spellings reduce to "data/cars/wh18.nfo", so the second add must throw, and Find must
// accept a doubled slash as well.
TEST(DataSet, RefusesTheSamePathTwiceInAnyLetterCase) {
  DataSet set;
  set.AddText("Data/Cars/wh18.nfo", "4\n");
  EXPECT_THROW(set.AddText("data\\cars\\WH18.NFO", "4\n"), std::runtime_error);
  EXPECT_NE(set.Find("DATA/Cars//wh18.nfo"), nullptr);
  EXPECT_EQ(set.Find("Data/Cars/sport.nfo"), nullptr);
}

}  // namespace
}  // namespace datagen
