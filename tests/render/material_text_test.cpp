// Text material libraries on a real device: blocks in file order, appending to a library,
// flag words, file-name values, the textures a block loads, and malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "tests/render/bitmap_bytes.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::Bgr;
using quellor::test::BitmapBytes;

// The same folder in two spellings: this one, with backslashes, goes to the loader and shows up in
// texture names, while the slash form below is used to write the files. Both must name the same
// place, or written bitmaps would load as missing-file placeholders.
constexpr const char* kFolder = "Data\\Tracks\\t\\SCENE\\TEXTURES\\";
constexpr const char* kFolderOnDisk = "Data/Tracks/t/SCENE/TEXTURES/";

// A fixture file next to this test.
std::string Fixture(const char* name) { return std::string(QUELLOR_TEST_DIR) + "/render/material_fixtures/" + name; }

// A library and its count, freed with its textures when it goes.
struct Library {
  t4kMaterialLibrary materials;
  // Passed by reference to MatLibLoad, which reads it as the number of entries already held and
  // raises it by what it adds. It has to start at 0 for a new library.
  int count = 0;
  const t4kMaterial& operator[](int index) const { return materials[static_cast<size_t>(index)]; }
};

// The first pixel of a texture's level 0, 0xAARRGGBB.
uint32_t FirstPixel(t4kTexture& texture) {
  const uint8_t* bits = texture.Lock(false);
  EXPECT_NE(bits, nullptr);
  uint32_t pixel = 0;
  // EXPECT_NE does not stop the test, so the copy is guarded and a failed lock gives 0. The four
  // bytes are taken in memory order, blue first, which reads as 0xAARRGGBB on a little-endian
  // machine.
  if (bits != nullptr) std::memcpy(&pixel, bits, sizeof pixel);
  texture.Unlock();
  return pixel;
}

class MaterialText : public quellor::test::SharedRenderDeviceTest {
protected:
  // Writes a uniform 4 × 4 bitmap into the texture folder.
  void WriteBitmap(const std::string& name, Bgr colour) const {
    // Bgr lists blue first, so the colour {30, 60, 90} comes back from FirstPixel as 0xFF5A3C1E:
    // red 90 is 5A, green 60 is 3C, blue 30 is 1E.
    BitmapBytes layout;
    layout.width = 4;
    layout.height = 4;
    dir().WriteFile(kFolderOnDisk + name, layout.Build(std::vector<Bgr>(16, colour)));
  }
  // Writes a material file into the working folder and loads it as a new library.
  Library LoadText(const std::string& text) const {
    // Each call overwrites the same test.mat. Libraries loaded earlier in a test stay usable,
    // since their materials are already in memory.
    dir().WriteFile("test.mat", text);
    return Load("test.mat");
  }
  static Library Load(const std::string& path) {
    Library library;
    // A null library with a count of 0 asks for a new one, whose entry 0 is the default material,
    // so the first block of the file is always entry 1.
    library.materials = MatLibLoad(path.c_str(), kFolder, library.count, nullptr);
    return library;
  }
  // Reads the whole log, so a search in it shows only that a line was written at some point, not
  // by which of several loads.
  std::string Log() const { return dir().ReadFile("t4klog.txt"); }
  // The texture path a block's file name gives: folder, backslash, name.
  static std::string PathOf(const std::string& name) { return std::string(kFolder) + "\\" + name; }
};

TEST_F(MaterialText, ThreeBlocksGiveTheDefaultMaterialThenTheThreeInFileOrder) {
  const Library library = Load(Fixture("three_blocks.mat"));
  // Three blocks plus the default material in front of them.
  ASSERT_EQ(library.count, 4);
  EXPECT_STREQ(library[0].name, "-DEFAULT-");
  EXPECT_EQ(library[0].flags, MaterialFlag::Constant);
  EXPECT_EQ(library[0].colour, 0xFF808080u);
  EXPECT_STREQ(library[1].name, "Stone");
  EXPECT_EQ(library[1].flags, MaterialFlag::Constant);
  // Colours are stored as alpha, red, green, blue, so 0xFF5A5046 is an opaque 90, 80, 70.
  EXPECT_EQ(library[1].colour, 0xFF5A5046u);
  EXPECT_STREQ(library[2].name, "Glass");  // the first word of the value
  EXPECT_EQ(library[2].flags, MaterialFlag::AlphaOp | MaterialFlag::Gouraud);
  EXPECT_EQ(library[2].Opacity(), 100);
  EXPECT_STREQ(library[3].name, "Lamp");  // keys ignore letter case
  EXPECT_EQ(library[3].flags, MaterialFlag::AddOp);
  EXPECT_FLOAT_EQ(library[3].specular, 12.5f);
  EXPECT_FLOAT_EQ(library[3].alphaRef, 0.5f);
  EXPECT_FLOAT_EQ(library[3].detailScale, 0.25f);
  EXPECT_FLOAT_EQ(library[3].bumpPower, 2.5f);
  EXPECT_FLOAT_EQ(library[3].bumpDirection, -1.0f);
  EXPECT_EQ(library[3].envPower, 77);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(library[i].drawRoutine, &DrawDefault);
    EXPECT_EQ(library[i].texture, nullptr);
    if (i > 0) {
      // Identities must rise from entry to entry, but the test does not ask that they be
      // consecutive.
      EXPECT_GT(library[i].id, library[i - 1].id);
    }
  }
  // The log counts the blocks in the file, so it says 3 where the library's count is 4.
  EXPECT_NE(Log().find("MatLib: Loading " + Fixture("three_blocks.mat") + ", 3 materials\n"), std::string::npos);
  EXPECT_NE(Log().find("Material: Material Lamp loaded, ID: " + std::to_string(library[3].id) + "\n"),
            std::string::npos);
}

TEST_F(MaterialText, AppendingKeepsTheIdentitiesNamesAndTexturesOfTheFirstLibrary) {
  // Writes the bitmaps for both fixture files up front, so the textures compared below come from
  // real files.
  for (const char* name : {"wall.bmp", "fence.bmp", "fence_a.bmp", "crate.bmp"}) WriteBitmap(name, {40, 80, 120});
  Library library = Load(Fixture("room.mat"));
  ASSERT_EQ(library.count, 4);
  // Identities, names and texture pointers are copied out first, because appending takes over the
  // old array and may put the entries into another one.
  std::vector<int32_t> ids;
  std::vector<std::string> names;
  std::vector<t4kTexture*> textures;
  for (int i = 0; i < library.count; ++i) {
    ids.push_back(library[i].id);
    names.push_back(library[i].name);
    textures.push_back(library[i].texture);
  }
  ASSERT_NE(textures[1], nullptr);
  EXPECT_EQ(textures[1], textures[3]);  // "wall" and "glow" share one texture
  EXPECT_EQ(textures[1]->refCount, 2);

  // Ownership goes in with the move and comes back as the result, which must be stored again or
  // the whole library would be freed. The count is updated in place through its reference.
  library.materials = MatLibLoad(Fixture("objects.mat").c_str(), kFolder, library.count, std::move(library.materials));
  // Four entries plus the two new ones: appending adds no second default material.
  ASSERT_EQ(library.count, 6);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(library[i].id, ids[static_cast<size_t>(i)]);
    EXPECT_EQ(library[i].name, names[static_cast<size_t>(i)]);
    EXPECT_EQ(library[i].texture, textures[static_cast<size_t>(i)]);
  }
  // Had moving an entry released its texture the count would be lower, and had it taken a second
  // hold without dropping the first it would be higher.
  EXPECT_EQ(textures[1]->refCount, 2);  // nothing that moved was released
  EXPECT_EQ(textures[2]->refCount, 1);
  EXPECT_STREQ(library[4].name, "crate");
  EXPECT_STREQ(library[5].name, "sign");
  EXPECT_GT(library[4].id, ids[3]);
  // The index found is a position in the joined library, so the first appended block is 4.
  EXPECT_EQ(MatLibFind("crate", library.materials.get(), library.count), 4);
}

TEST_F(MaterialText, AMissingFileGivesBackTheExistingLibraryUnchanged) {
  Library library = Load(Fixture("three_blocks.mat"));
  const t4kMaterial* before = library.materials.get();
  library.materials = MatLibLoad("missing.mat", kFolder, library.count, std::move(library.materials));
  // The pointer is compared, not just the contents: the very array that was moved in has to come
  // back, or a failed append would cost the caller its library.
  EXPECT_EQ(library.materials.get(), before);
  EXPECT_EQ(library.count, 4);
  // An arbitrary non-zero count, so that a reset to 0 on failure would show.
  int count = 7;
  EXPECT_EQ(MatLibLoad("missing.mat", kFolder, count, nullptr), nullptr);
  EXPECT_EQ(count, 7);
  EXPECT_NE(Log().find("MatLib: can't open missing.mat\n"), std::string::npos);
}

TEST_F(MaterialText, FlagWordsFollowTheirPrecedenceAndAccumulate) {
  struct Case {
    const char* lines;
    uint32_t flags;
  };
  // Words are found inside the value, so run-together words show which one wins: t4kconstant is
  // not also taken as constant, constant beats gouraud, and addop beats subop, which beats
  // alphaop. Flags from separate lines add up, as with uvanim and gouraud, except that solid drops
  // an earlier texture.
  const Case cases[] = {
      {"Flags= texture\nFlags= solid\n", 0},
      {"Flags= t4kconstant\n", MaterialFlag::T4kConstant},
      {"Flags= constant\n", MaterialFlag::Constant},
      {"Flags= gouraudconstant\n", MaterialFlag::Constant},
      {"Flags= gouraud\n", MaterialFlag::Gouraud},
      {"Flags= addopsubopalphaop\n", MaterialFlag::AddOp},
      {"Flags= subopalphaop\n", MaterialFlag::SubOp},
      {"Flags= alphaop\n", MaterialFlag::AlphaOp},
      {"Flags= uvanim\nFlags= gouraud\n", MaterialFlag::UvAnim | MaterialFlag::Gouraud},
      {"Flags= ALPHAOP\n", 0},                   // the words are case-sensitive
      {"fLaGs= alphaop\n", MaterialFlag::AlphaOp},  // the key is not
      {"Flags= alphaop gouraud\n", MaterialFlag::AlphaOp},  // only the first word counts
      {" Flags= alphaop\n", 0},                 // the key must start the line
      {"Flags alphaop\n", 0},                   // a line without '=' is no key line
  };
  for (const Case& c : cases) {
    const Library library = LoadText(std::string("[MaterialBegin]\n") + c.lines + "[MaterialEnd]\n");
    ASSERT_EQ(library.count, 2) << c.lines;
    EXPECT_EQ(library[1].flags, c.flags) << c.lines;
  }
}

TEST_F(MaterialText, FileNamesAreTrimmedAndNoneInAnyCaseNamesNoFile) {
  WriteBitmap("wall.bmp", {30, 60, 90});
  const Library loaded = Load(Fixture("room.mat"));
  ASSERT_NE(loaded[1].texture, nullptr);
  EXPECT_EQ(loaded[1].texture->name, PathOf("wall.bmp"));
  EXPECT_EQ(FirstPixel(*loaded[1].texture), 0xFF5A3C1Eu);
  for (const char* none : {"NONE", "none", "NoNe", " \tNONE  "}) {
    const Library library =
        LoadText(std::string("[MaterialBegin]\nFlags= texture\nTexture=") + none + "\nAlphaMask= " + none + "\n");
    ASSERT_NE(library[1].texture, nullptr) << none;
    // Without a file name the path is the folder alone: the missing-file placeholder.
    EXPECT_EQ(library[1].texture->name, kMissingTexturePrefix + PathOf("")) << none;
    EXPECT_EQ(library[1].flags & MaterialFlag::AlphaMask, 0u) << none;
  }
}

TEST_F(MaterialText, ATexturedGouraudMaterialTurnsWhiteKeepingItsOpacityUnlessAdditive) {
  WriteBitmap("wall.bmp", {1, 2, 3});
  const Library library = Load(Fixture("room.mat"));
  // Opacity 128 is 0x80 and stays in the alpha byte while red, green and blue all become FF.
  EXPECT_EQ(library[1].colour, 0x80FFFFFFu);  // wall: Color24 10 20 30, Opacity 128, gouraud
  // 10, 20, 30 are 0A, 14, 1E in hex. The wall and glow materials can share one texture and still
  // differ here, because the colour belongs to the material.
  EXPECT_EQ(library[3].colour, 0x800A141Eu);  // glow: the same with addop keeps its colour
  // Gouraud without the texture flag keeps the colour too.
  const Library untextured = LoadText("[MaterialBegin]\nFlags= gouraud\nColor24= 10 20 30\nOpacity= 128\n");
  EXPECT_EQ(untextured[1].colour, 0x800A141Eu);
}

TEST_F(MaterialText, AnAlphaMaskLoadsTheTextureWithAlphaAndMarksTheMaterial) {
  WriteBitmap("fence.bmp", {10, 20, 30});
  // Only the blue byte of the mask is set, and the alpha expected below is exactly 0x40. An
  // average over the three channels would give 0x15 instead.
  WriteBitmap("fence_a.bmp", {0x40, 0, 0});
  const Library library = Load(Fixture("room.mat"));
  const t4kMaterial& fence = library[2];
  EXPECT_EQ(fence.flags, MaterialFlag::Texture | MaterialFlag::AlphaMask);
  ASSERT_NE(fence.texture, nullptr);
  EXPECT_EQ(fence.texture->hasAlpha, 1);
  EXPECT_STREQ(fence.texture->alphaName, PathOf("fence_a.bmp").c_str());
  // Alpha 40 comes from the mask, and 1E 14 0A is the red 30, green 20 and blue 10 of fence.bmp.
  EXPECT_EQ(FirstPixel(*fence.texture), 0x401E140Au);
}

TEST_F(MaterialText, ADetailMapLineSelectsTheDetailRoutineWhateverItsValue) {
  for (const char* value : {"NONE", "detail.bmp"}) {
    const Library library = LoadText(std::string("[MaterialBegin]\nDetailMap= ") + value + "\n[MaterialEnd]\n");
    // The block has no Flags line, so the DetailMap key alone sets the flag, even with the value
    // NONE.
    EXPECT_EQ(library[1].flags, MaterialFlag::DetailMap) << value;
    EXPECT_EQ(library[1].drawRoutine, &DrawDetailMap) << value;
    ASSERT_NE(library[1].detailTexture, nullptr) << value;  // a missing file is a placeholder
  }
  // With NONE the path is the folder alone, and the log still reports it as loaded because a
  // placeholder stands in for the file.
  EXPECT_NE(Log().find("Material: DetailMap texture " + PathOf("") + " loaded\n"), std::string::npos);
}

TEST_F(MaterialText, AGlossMapLineLoadsTheGlossMapWhateverItsValue) {
  WriteBitmap("gloss.bmp", {9, 9, 9});
  const Library library = LoadText("[MaterialBegin]\nGlossMap= gloss.bmp\n[MaterialEnd]\n");
  EXPECT_EQ(library[1].flags, MaterialFlag::GlossMap);
  ASSERT_NE(library[1].glossTexture, nullptr);
  EXPECT_EQ(library[1].glossTexture->name, PathOf("gloss.bmp"));
  // Unlike a detail map, a gloss map does not choose a draw routine of its own.
  EXPECT_EQ(library[1].drawRoutine, &DrawDefault);
  EXPECT_NE(Log().find("Material: GlossMap texture " + PathOf("gloss.bmp") + " loaded\n"), std::string::npos);
}

TEST_F(MaterialText, AHeightMapIsConvertedOnceAndANormalMapIsUsedAsItIs) {
  // Red 255 with no green or blue: unconverted, this bitmap would read 0xFFFF0000, which makes a
  // conversion easy to tell.
  WriteBitmap("height.bmp", {0, 0, 255});
  WriteBitmap("normal.bmp", {10, 20, 255});
  const Library library = LoadText(
      "[MaterialBegin]\nName= h\nFlags= bumpmap\nBumpMap= height.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= n\nFlags= bumpmap\nBumpMap= height.bmp\nNormalMap= normal.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= again\nFlags= bumpmap\n[MaterialEnd]\n");
  ASSERT_EQ(library.count, 4);
  for (int i = 1; i < 4; ++i) {
    ASSERT_NE(library[i].bumpTexture, nullptr) << i;
    EXPECT_EQ(library[i].drawRoutine, &DrawBumpMap) << i;
  }
  // A uniform height has no slope, so the normal points straight out: x and y at their middle
  // value 0x80 and z at full 0xFF.
  EXPECT_EQ(FirstPixel(*library[1].bumpTexture), 0xFF8080FFu);  // a uniform height of 255
  // The second block names both maps and the normal map wins. Its bytes 10, 20, 255 appear
  // unchanged as FF 14 0A in red, green, blue.
  EXPECT_EQ(FirstPixel(*library[2].bumpTexture), 0xFFFF140Au);  // the normal map as loaded
  // A block naming no map uses the normal map named last by an earlier block.
  EXPECT_EQ(library[3].bumpTexture, library[2].bumpTexture);
  EXPECT_NE(Log().find("Material: BumpMap texture " + PathOf("height.bmp") + " loaded\n"), std::string::npos);

  // The same height map for a second library, while the first still holds it, is not
  // converted a second time.
  const uint32_t converted = FirstPixel(*library[1].bumpTexture);
  // The first library has to stay in scope, since its hold keeps the converted texture alive. The
  // block's own BumpMap line is used here although normal.bmp was the normal map named last.
  const Library second = LoadText("[MaterialBegin]\nFlags= bumpmap\nBumpMap= height.bmp\n[MaterialEnd]\n");
  EXPECT_EQ(second[1].bumpTexture, library[1].bumpTexture);
  EXPECT_EQ(FirstPixel(*second[1].bumpTexture), converted);
  // A bitmap a block already holds as its colour texture is still converted for the
  // bump pass, once.
  WriteBitmap("shared.bmp", {0, 0, 255});
  const Library colourFirst = LoadText(
      "[MaterialBegin]\nName= c\nFlags= texture\nTexture= shared.bmp\nAlphaMask= shared.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= b\nFlags= bumpmap\nBumpMap= shared.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= b2\nFlags= bumpmap\nBumpMap= shared.bmp\n[MaterialEnd]\n");
  ASSERT_EQ(colourFirst.count, 4);
  // The colour texture and the bump texture must be one object, otherwise the pixel check below
  // would only show a separate copy being converted.
  ASSERT_EQ(colourFirst[2].bumpTexture, colourFirst[1].texture);
  EXPECT_EQ(colourFirst[3].bumpTexture, colourFirst[1].texture);
  EXPECT_EQ(FirstPixel(*colourFirst[2].bumpTexture), 0xFF8080FFu);
  // "NONE" forgets the held normal map name.
  const Library cleared = LoadText("[MaterialBegin]\nNormalMap= NONE\nFlags= bumpmap\n[MaterialEnd]\n");
  ASSERT_NE(cleared[1].bumpTexture, nullptr);
  // With no name held and no map in the block, the path is the folder alone, which gives the
  // placeholder.
  EXPECT_EQ(cleared[1].bumpTexture->name, kMissingTexturePrefix + PathOf(""));
}

TEST_F(MaterialText, TheDetailRoutineWinsOverBumpWhichWinsOverEnvironment) {
  struct Case {
    const char* lines;
    t4kDrawRoutine routine;
  };
  // Only the first word of a Flags value counts, so both names are written as one word to set both
  // flags. Each later case takes away the winner of the one before it.
  const Case cases[] = {
      {"Flags= envmapbumpmap\nDetailMap= d.bmp\n", &DrawDetailMap},
      {"Flags= envmapbumpmap\n", &DrawBumpMap},
      {"Flags= envmap\n", &DrawEnvMap},
      {"Flags= gouraud\n", &DrawDefault},
  };
  for (const Case& c : cases) {
    const Library library = LoadText(std::string("[MaterialBegin]\n") + c.lines + "[MaterialEnd]\n");
    EXPECT_EQ(library[1].drawRoutine, c.routine) << c.lines;
  }
  // The envmap blocks name no environment map, so the logged path is the folder alone.
  EXPECT_NE(Log().find("Material: EnvMap texture " + PathOf("") + " loading\n"), std::string::npos);
}

TEST_F(MaterialText, FindComparesNamesExactly) {
  const Library library = Load(Fixture("three_blocks.mat"));
  struct Case {
    const char* name;
    int index;
  };
  // Names match whole and case for case. "Glass Pane" fails because only its first word was
  // stored, and "Lam" fails because a prefix is not enough.
  const Case cases[] = {{"-DEFAULT-", 0}, {"Stone", 1}, {"stone", -1}, {"STONE", -1}, {"Glass", 2},
                        {"Glass Pane", -1}, {"Lamp ", -1}, {"", -1}, {"Lam", -1}};
  for (const Case& c : cases) EXPECT_EQ(MatLibFind(c.name, library.materials.get(), library.count), c.index) << c.name;
  // Stone is entry 1, and a count of 1 covers entry 0 only.
  EXPECT_EQ(MatLibFind("Stone", library.materials.get(), 1), -1);  // only the first `count` entries
  EXPECT_EQ(MatLibFind("Stone", nullptr, 0), -1);
}

TEST_F(MaterialText, MalformedFilesGiveDefaultsAndNeverReadPastTheirLines) {
  struct Case {
    // A std::string rather than a plain pointer, because one case holds a zero byte that would end
    // a C string early.
    std::string text;
    int count;
    // Null also marks the case whose long name is not compared here; its exact cut is checked
    // after the loop.
    const char* name;  // of entry 1, when there is one
    t4kColor colour;
  };
  const std::string longWord(300, 'a');
  // The explicit length of 25 keeps the embedded zero byte and the byte after it. The block marker
  // sits in the middle of a line between stray bytes and still opens a block, so this case expects
  // two entries.
  const std::string garbage = std::string("\xFF\x01=[MaterialBegin]\x01\n=\n\x80\0\x81", 25) + std::string(600, '=') +
                              "\n[MaterialEnd]\n";
  // A block counts only if some line follows its start marker, and a second start marker inside a
  // block opens no new one. A number that is missing or unreadable leaves its part alone:
  // "Color24= 5" changes red only, giving 0xFF058080. Out-of-range numbers are masked: 300 is
  // 0x12C and gives 2C, 999 is 0x3E7 and gives E7, and -5 gives FB.
  const Case cases[] = {
      {"", 1, nullptr, 0},
      {"no blocks at all\nName= x\n", 1, nullptr, 0},
      {"[MaterialBegin]", 1, nullptr, 0},  // the file ends right after the block's start
      {"[MaterialBegin]\n", 1, nullptr, 0},
      {"[MaterialBegin]\n[MaterialEnd]\n", 2, "", kDefaultMaterialColour},  // an empty block
      {"[MaterialBegin]\nName=abc", 2, "abc", kDefaultMaterialColour},  // a last line without its line end
      {"[MaterialBegin]\nName=abc\n", 2, "abc", kDefaultMaterialColour},  // a block the file ends
      {"[MaterialBegin]\nOpacity=\nColor24= 5\nSpecular= x\nName=\n[MaterialEnd]\n", 2, "", 0xFF058080u},
      // Each value gives its low byte.
      {"[MaterialBegin]\nOpacity= 300\nColor24= 999 -1 256\n[MaterialEnd]\n", 2, "", 0x2CE7FF00u},
      {"[MaterialBegin]\nOpacity= 300\nColor24= 256 -1 10\n[MaterialEnd]\n", 2, "", 0x2C00FF0Au},
      {"[MaterialBegin]\nOpacity= -5\n[MaterialEnd]\n", 2, "", 0xFB808080u},
      {"[MaterialBegin]\nOpacity= 255\nColor24= 0 255 -256\n[MaterialEnd]\n", 2, "", 0xFF00FF00u},
      {"[MaterialBegin]\nName=" + longWord + "\n[MaterialEnd]\n", 2, nullptr, kDefaultMaterialColour},
      {"[MaterialBegin]\n[MaterialBegin]\nName= x\n[MaterialEnd]\n", 2, "x", kDefaultMaterialColour},
      {"[MaterialBegin]\nFlags= texture\nTexture= " + longWord + "\n[MaterialEnd]\n", 2, "", 0xFF808080u},
      {garbage, 2, "", kDefaultMaterialColour},
  };
  for (const Case& c : cases) {
    const Library library = LoadText(c.text);
    ASSERT_NE(library.materials, nullptr);
    ASSERT_EQ(library.count, c.count) << c.text;
    EXPECT_STREQ(library[0].name, "-DEFAULT-");
    // With only the default material there is no entry 1 to look at.
    if (c.count < 2) continue;
    if (c.name != nullptr) {
      EXPECT_STREQ(library[1].name, c.name) << c.text;
    }
    // A length below the capacity means that the terminating zero lies inside the name array.
    EXPECT_LT(std::strlen(library[1].name), static_cast<size_t>(kMaterialNameCapacity));
    EXPECT_EQ(library[1].colour, c.colour) << c.text;
  }
  EXPECT_NE(Log().find("MatLib: Loading test.mat, 0 materials\n"), std::string::npos);
  // The long name is cut to 63 characters.
  const Library named = LoadText("[MaterialBegin]\nName=" + longWord + "\n");
  EXPECT_EQ(std::string(named[1].name), std::string(63, 'a'));
}

TEST_F(MaterialText, AFileNameIsCutTo127Characters) {
  BitmapBytes layout;
  layout.width = 2;
  layout.height = 2;
  // The file on disk has a name of exactly 127 characters and the material asks for 200, so it is
  // found only if the last 73 are dropped.
  dir().WriteFile("T/" + std::string(127, 'a'), layout.Build(std::vector<Bgr>(4, Bgr{7, 8, 9})));
  dir().WriteFile("long.mat", "[MaterialBegin]\nFlags= texture\nTexture= " + std::string(200, 'a') + "\n");
  Library library;
  library.materials = MatLibLoad("long.mat", "T\\", library.count, nullptr);
  ASSERT_EQ(library.count, 2);
  ASSERT_NE(library[1].texture, nullptr);
  // The pixels are those of the file named by the first 127 characters.
  EXPECT_EQ(std::string(library[1].texture->name).find(kMissingTexturePrefix), std::string::npos);
  EXPECT_EQ(FirstPixel(*library[1].texture), 0xFF090807u);
}

TEST_F(MaterialText, LoadAsciiNeedsAnOpenFile) {
  t4kMaterial material;
  // Both a null file and one that was never opened must give false, and the name stays empty after
  // the two calls.
  EXPECT_FALSE(material.LoadAscii(nullptr, kFolder));
  t4kFile unopened;
  EXPECT_FALSE(material.LoadAscii(&unopened, kFolder));
  EXPECT_STREQ(material.name, "");
}

}  // namespace
