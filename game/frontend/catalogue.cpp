#include "game/frontend/catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/core/file.h"
#include "engine/platform/pixel_format.h"
#include "engine/render/renderer.h"
#include "game/race_selection.h"

CatalogueEntry TruckCatalogue[kTruckCatalogueSize] = {};
int32_t truckCount = 0;
CatalogueEntry TrackCatalogue[kTrackCatalogueSize] = {};
int32_t trackCount = 0;

namespace {

static_assert(kCatalogueWordCapacity == kTruckNameCapacity, "a truck folder fills a TruckList entry");

constexpr int kPicturePathCapacity = 160;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Copies the word starting at text into field, cut to fit; the position after the word.
const char* TakeWord(const char* text, char (&field)[kCatalogueWordCapacity]) {
  int length = 0;
  for (; *text != '\0' && !IsBlank(*text); ++text)
    if (length < kCatalogueWordCapacity - 1) field[length++] = *text;
  field[length] = '\0';
  return text;
}

const char* SkipBlanks(const char* text) {
  while (*text != '\0' && IsBlank(*text)) ++text;
  return text;
}

// The entry count of a list's first line: the number it starts with, at least 0 and at
// most the catalogue's slots. A line that does not start with a number gives 0.
int32_t ListCount(const char* line, int slots) {
  char* end = nullptr;
  const long count = std::strtol(line, &end, 10);
  if (end == line || count <= 0) return 0;
  return count < slots ? static_cast<int32_t>(count) : slots;
}

// The cache's texture of one picture of an entry.
t4kTexture* LoadPicture(const char* pictureFolder, const char* folder, const char* picture) {
  char path[kPicturePathCapacity];
  std::snprintf(path, sizeof path, "%s\\%s\\%s", pictureFolder, folder, picture);
  if (g_renderer == nullptr) return nullptr;
  return g_renderer->LoadTexture(path, platform::PixelFormat::Unknown, nullptr, 1);
}

void LoadPictures(const char* pictureFolder, CatalogueEntry& entry) {
  entry.icon = LoadPicture(pictureFolder, entry.folder, "Icon.bmp");
  entry.grayIcon = LoadPicture(pictureFolder, entry.folder, "GrayIcon.bmp");
  entry.image = LoadPicture(pictureFolder, entry.folder, "Image.bmp");
}

// Reads a list file into a catalogue: as many entries as its count says, the catalogue
// holds and the file has lines for. Each entry read gets its pictures, and onEntry sees it.
// The count of entries read; a missing file reads none and changes nothing else.
template <typename OnEntry>
int32_t LoadCatalogue(const char* listFile, const char* pictureFolder, std::span<CatalogueEntry> entries,
                      OnEntry onEntry) {
  const t4kFileHandle file(t4kFileOpen(listFile, "rt"));
  if (!file) return 0;
  char line[kCatalogueLineCapacity] = {};
  if (t4kFileReadLine(line, kCatalogueLineCapacity, file.get()) == nullptr) return 0;
  const int32_t count = ListCount(line, static_cast<int>(entries.size()));
  int32_t read = 0;
  for (; read < count; ++read) {
    if (t4kFileReadLine(line, kCatalogueLineCapacity, file.get()) == nullptr) break;
    CatalogueEntry& entry = entries[static_cast<size_t>(read)];
    SplitCatalogueLine(line, entry.folder, entry.secondWord);
    onEntry(read, entry);
    LoadPictures(pictureFolder, entry);
  }
  return read;
}

}  // namespace

int SplitCatalogueLine(const char* line, char (&first)[kCatalogueWordCapacity],
                       char (&second)[kCatalogueWordCapacity]) {
  const char* at = SkipBlanks(line);
  if (*at == '\0') return 0;
  at = SkipBlanks(TakeWord(at, first));
  if (*at == '\0') return 1;
  TakeWord(at, second);
  return 2;
}

void LoadTruckCatalogue() {
  truckCount = 0;
  truckCount = LoadCatalogue(TruckListFiles[0], "Data\\Cars", TruckCatalogue, [](int32_t index, const CatalogueEntry& entry) {
    std::snprintf(TruckList[index], kTruckNameCapacity, "%s", entry.folder);
  });
}

void LoadTrackCatalogue() {
  trackCount = 0;
  trackCount = LoadCatalogue(kTrackListFile, "Data\\Tracks", TrackCatalogue, [](int32_t, const CatalogueEntry&) {});
}
