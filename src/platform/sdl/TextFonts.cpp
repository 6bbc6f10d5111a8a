/*
 * Turns a script slot and a CJK region into SDL_ttf handles, starting from the file names in the
 * fonts list and the files found on disk. The constructor settles one path per slot, and an empty
 * path means the slot has no font. Open() reuses, resizes or opens a handle through OpenFile(),
 * which keeps each font file mapped for as long as the set lives. A use counter shared by Open()
 * and Trim() tells which handles may still be in a caller's hands. Provides() and Cover() ask
 * separate probe handles, so checking for glyphs never disturbs the sized ones.
 */
#include "platform/sdl/TextFonts.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Keys in the JSON list. Both arrays are indexed by enum value, so their order must follow
// FontSlot and CjkRegion.
constexpr const char* kSlotNames[kFontSlotCount] = {"Latin", "Thai", "Arabic", "CJK"};
constexpr const char* kRegionNames[4] = {"Japanese", "Korean", "SimplifiedChinese",
                                         "TraditionalChinese"};
// Enforced only by Trim(); between two calls Open() may go past it, since closing a handle there
// could pull it from under a layout.
constexpr size_t kMaxHandles = 48;
// Open handles of one font at different sizes before one is set to another size instead.
constexpr int kSizesPerFont = 6;

// The standard font folders of a Debian system, plus the user's own.
std::vector<fs::path> FontDirs() {
  std::vector<fs::path> dirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home && *home) {
    dirs.push_back(fs::path(home) / ".local/share/fonts");
    dirs.push_back(fs::path(home) / ".fonts");
  }
  return dirs;
}

// Folders are walked in FontDirs() order and emplace() ignores a name already present, so a system
// copy beats a user's file of the same name. Errors go to `ec` instead of being thrown: a folder
// that is missing or cannot be read just adds nothing. Extensions are matched in lower case only.
std::map<std::string, std::string> ScanFontFolders() {
  std::map<std::string, std::string> byName;  // file name -> full path, first found wins
  for (const auto& dir : FontDirs()) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec),
         end;
         it != end; it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file(ec)) continue;
      std::string ext = it->path().extension().string();
      if (ext != ".ttf" && ext != ".ttc" && ext != ".otf") continue;
      byName.emplace(it->path().filename().string(), it->path().string());
    }
  }
  return byName;
}

struct FontList {
  std::array<std::vector<std::string>, kFontSlotCount> files;
  std::array<std::string, 4> cjkFamilies;
};

// Without the list the game can still show Latin text; everything else needs the asset.
FontList FallbackList() {
  FontList l;
  l.files[0] = {"NotoSans-Regular.ttf", "DejaVuSans.ttf"};
  return l;
}

FontList ReadFontList(bool bold) {
  std::optional<std::string> text = Resources::LoadText("Fonts/fonts");
  if (!text) {
    Log::Error("Text: the fonts list Fonts/fonts is missing; only Latin text will draw");
    return FallbackList();
  }
  // With exceptions off, bad JSON comes back as a discarded value, which the next check catches.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  const char* weight = bold ? "bold" : "regular";
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("Text: the fonts list Fonts/fonts is malformed (not a JSON object); only Latin text will draw");
    return FallbackList();
  }
  if (!j.contains(weight) || !j[weight].is_object()) {
    Log::Error(std::string("Text: the fonts list Fonts/fonts is malformed (no \"") + weight +
               "\" object); only Latin text will draw");
    return FallbackList();
  }
  FontList l;
  for (int s = 0; s < kFontSlotCount; ++s) {
    // A slot absent from the list gives an empty array, so it ends up without a font while the
    // others still load.
    const nlohmann::json& names = j[weight].value(kSlotNames[s], nlohmann::json::array());
    if (!names.is_array()) continue;
    for (const auto& n : names)
      if (n.is_string()) l.files[s].push_back(n.get<std::string>());
  }
  if (j.contains("cjkFaces") && j["cjkFaces"].is_object())
    for (int r = 0; r < 4; ++r) l.cjkFamilies[r] = j["cjkFaces"].value(kRegionNames[r], "");
  if (l.files[0].empty()) l.files[0] = FallbackList().files[0];
  return l;
}

}  // namespace

FontSet::FontSet(bool bold) {
  FontList list = ReadFontList(bold);
  auto found = ScanFontFolders();
  for (int s = 0; s < kFontSlotCount; ++s) {
    // The first listed name that is installed wins. With none installed the path stays empty and
    // Has() reports false.
    for (const auto& name : list.files[s])
      if (auto it = found.find(name); it != found.end()) {
        files_[s] = it->second;
        break;
      }
    if (files_[s].empty())
      Log::Warning(std::string("Text: no font for ") + kSlotNames[s] +
                   " text under the system font folders (Debian: fonts-noto-core, fonts-noto-cjk)");
  }
  cjkFamilies_ = list.cjkFamilies;
}

// The flag is set before any work, so the search runs once even if it finds nothing. A region
// whose family name matches no face keeps its default index from the header.
void FontSet::FindCjkFaces() {
  cjkFacesFound_ = true;
  const std::string& cjk = files_[Index(FontSlot::Cjk)];
  if (cjk.empty()) return;
  for (int face = 0; face < 16; ++face) {
    TTF_Font* f = TTF_OpenFontIndex(cjk.c_str(), 12, face);
    if (!f) break;
    // The name belongs to the open font, so it is compared before TTF_CloseFont().
    const char* fam = TTF_FontFaceFamilyName(f);
    for (int r = 0; r < 4; ++r)
      if (fam && !cjkFamilies_[r].empty() && cjkFamilies_[r] == fam) cjkFace_[r] = face;
    long faces = TTF_FontFaces(f);
    TTF_CloseFont(f);
    if (face + 1 >= faces) break;
  }
}

// Fonts are closed before the files are unmapped, because they read their glyphs from that memory.
FontSet::~FontSet() {
  for (auto& h : handles_) TTF_CloseFont(h.font);
  for (auto* p : probe_)
    if (p) TTF_CloseFont(p);
  for (auto& m : mapped_) munmap(const_cast<void*>(m.data), m.size);
}

TTF_Font* FontSet::OpenFile(const std::string& file, int px, int face) {
  const Mapping* map = nullptr;
  for (const auto& m : mapped_)
    if (m.file == file) map = &m;
  // First use of this file: map it whole. The mapping outlives the descriptor, which can be closed
  // straight away.
  if (!map) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        mapped_.push_back({file, p, static_cast<size_t>(st.st_size)});
        map = &mapped_.back();
      }
    }
    if (fd >= 0) close(fd);
  }
  if (!map) return TTF_OpenFontIndex(file.c_str(), px, face);  // read through the file instead
  // The stream only points into the mapping. The 1 passed below hands the stream to SDL_ttf, which
  // frees it with the font or when opening fails.
  SDL_RWops* rw = SDL_RWFromConstMem(map->data, static_cast<int>(map->size));
  return rw ? TTF_OpenFontIndexRW(rw, 1, px, face) : nullptr;
}

FontFace FontSet::Face(FontSlot slot, CjkRegion region) {
  int s = Index(slot);
  if (slot == FontSlot::Cjk && !cjkFacesFound_) FindCjkFaces();
  return {files_[s], slot == FontSlot::Cjk ? cjkFace_[static_cast<int>(region)] : 0};
}

// Handles are matched by face index, not region, so regions that resolve to the same face share
// one. The clock moves on with each call, which gives every handle used after a Trim() a stamp
// above trimmedAt_.
TTF_Font* FontSet::Open(FontSlot slot, CjkRegion region, int px, int outline) {
  assert(px > 0 && outline >= 0);
  int s = Index(slot);
  FontFace face = Face(slot, region);
  ++clock_;
  for (auto& h : handles_)
    if (h.slot == s && h.face == face.index && h.px == px && h.outline == outline) {
      h.lastUse = clock_;
      return h.font;
    }
  if (!face) return nullptr;
  // A pop-up growing in asks for a new size of the same font in every frame. Opening each
  // anew parses the file and makes SDL_ttf's shaper plan again (most of laying out a label
  // the first time); a handle of that font not used since the last Trim() is set to the new
  // size instead, which keeps both.
  Handle* spare = nullptr;
  int sameFont = 0;
  for (auto& h : handles_)
    if (h.slot == s && h.face == face.index && h.outline == outline) {
      ++sameFont;
      // Only handles untouched since the last Trim() qualify, oldest first. With trimmedAt_ at 40,
      // handles stamped 38 and 40 may be resized and 38 is chosen; one stamped 41 may be in use by
      // the current layout and is left alone.
      if (h.lastUse <= trimmedAt_ && (!spare || h.lastUse < spare->lastUse)) spare = &h;
    }
  // Below the limit a new size gets its own handle, so a few steady sizes stay open side by side.
  // If resizing fails, a new handle is opened as well.
  if (spare && sameFont >= kSizesPerFont && TTF_SetFontSize(spare->font, px) == 0) {
    spare->px = px;
    spare->lastUse = clock_;
    return spare->font;
  }
  TTF_Font* font = OpenFile(face.file, px, face.index);
  if (!font) {
    Log::Warning("Text: cannot open " + face.file + ": " + TTF_GetError());
    files_[s].clear();  // do not retry a broken file on every label
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(font, outline);
  handles_.push_back({s, face.index, px, outline, font, clock_});
  return font;
}

// Recording the clock releases all current handles for resizing, even when none is closed. With 50
// open, the two least recently used are closed.
void FontSet::Trim() {
  trimmedAt_ = clock_;
  while (handles_.size() > kMaxHandles) {
    auto it = std::min_element(handles_.begin(), handles_.end(),
                               [](const Handle& a, const Handle& b) { return a.lastUse < b.lastUse; });
    TTF_CloseFont(it->font);
    handles_.erase(it);
  }
}

// The probe is opened on the first question about a slot and kept outside handles_, so Trim()
// cannot close it. Its size does not matter, as coverage is the same at every size.
bool FontSet::Provides(FontSlot slot, char32_t cp) {
  int s = Index(slot);
  if (!probe_[s]) {
    if (files_[s].empty()) return false;
    // Every regional face of the CJK collection covers the same characters.
    probe_[s] = OpenFile(files_[s], 16, Face(slot, CjkRegion::SimplifiedChinese).index);
    if (!probe_[s]) return false;
  }
  return TTF_GlyphIsProvided32(probe_[s], cp) != 0;
}

// For a Thai character missing from the Thai font, the order tried is Latin, Cjk, Arabic.
std::optional<FontSlot> FontSet::Cover(FontSlot preferred, char32_t cp) {
  if (Provides(preferred, cp)) return preferred;
  for (FontSlot alt : {FontSlot::Latin, FontSlot::Cjk, FontSlot::Thai, FontSlot::Arabic})
    if (alt != preferred && Provides(alt, cp)) return alt;
  return std::nullopt;
}

}  // namespace engine
