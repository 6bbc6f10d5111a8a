/*
 * Records a run of the game as one JSON text, or plays such a text back to see whether it reaches
 * the same end state. Recording snapshots the starting store, clock and options; BeforeFrame then
 * notes each frame's step and input, a filter collects the ids drawn, and Finish adds the end
 * state and writes the file. For playback the file is loaded and checked, its start values go into
 * the options, StartPlayback installs store, clock and ids, BeforeFrame feeds the frames and
 * Finish compares the ends. Both directions share the one State g, so a process does one at a
 * time.
 */
#include "app/common/Replay.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/common/App.h"
#include "app/common/Script.h"
#include "platform/Clock.h"
#include "platform/Guid.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#if __has_include("BuildId.h")
#include "BuildId.h"  // generated at build time from the source revision
#endif
#ifndef ORBLINK_BUILD_ID
// Two builds without a generated id both carry this text, so StartPlayback sees them as the same
// build and prints no build notice.
#define ORBLINK_BUILD_ID "unversioned"
#endif

namespace app {

namespace {
using json = nlohmann::json;
using engine::Input;
using engine::KeyCode;
using engine::PlayerPrefs;

// Each key is one bit of FrameInput::keys, at the position of its KeyCode. The shifts of 1u need
// this count to stay at 32 or below, and reordering KeyCode changes what the bits in existing
// recordings mean.
constexpr int kKeys = static_cast<int>(KeyCode::Count);
// The bounds the command line puts on the same values.
constexpr int64_t kMaxFrames = 100000000;
constexpr int64_t kLatestNow = 253402300799;
constexpr double kMaxCoordinate = 1e6;

// Samples the pointer and the main button's level and edges as the coming frame will see them, so
// it has to run after the window's events were fed and before the edges are dropped.
FrameInput ReadInput() {
  FrameInput in;
  in.pos = Input::mousePosition();
  in.held = Input::GetMouseButton(0);
  in.down = Input::GetMouseButtonDown(0);
  in.up = Input::GetMouseButtonUp(0);
  // Only the press edge of a key is kept; a key that stays down or is released leaves nothing in
  // the recording.
  for (int k = 0; k < kKeys; ++k)
    if (Input::GetKeyDown(static_cast<KeyCode>(k))) in.keys |= 1u << k;
  return in;
}

// Puts the pointer and keys into exactly the recorded state, whatever the window fed.
void FeedInput(const FrameInput& in) {
  // Clearing first drops whatever real events came in, so the feeds below start from a released
  // button and no keys.
  Input::Reset();
  // The three flags pick the sequence of events. A tap inside one frame (down and up, not held) is
  // fed as press, release; down, up and held together as press, release, press; down and held as a
  // single press.
  if (in.down) {
    Input::FeedPointerDown(in.pos);
    if (in.up) {
      Input::FeedPointerUp(in.pos);
      // Let go and pressed again within one frame.
      if (in.held) Input::FeedPointerDown(in.pos);
    }
  } else if (in.held || in.up) {
    // Held from an earlier frame: pressed, with this frame's edge dropped.
    Input::FeedPointerDown(in.pos);
    // Ending the frame here turns the press just fed into a plain hold. Without it the game would
    // see a new press on every frame of a drag.
    Input::EndFrame();
    if (in.up) Input::FeedPointerUp(in.pos);
  }
  // Frames with no button state skip both branches above, so this is what places the pointer for
  // them.
  Input::FeedPointerMove(in.pos);
  for (int k = 0; k < kKeys; ++k)
    if (in.keys & (1u << k)) Input::FeedKeyDown(static_cast<KeyCode>(k));
}

// The state a frame starts from when nothing was fed: the pointer where it was, no edges.
FrameInput Quiet(const FrameInput& last) {
  // Recording leaves out a frame equal to this, and playback fills the gap with it. Both must
  // derive it the same way, or the frames left out come back different from what was recorded.
  FrameInput q;
  q.pos = last.pos;
  q.held = last.held;
  return q;
}

// Takes the running hash and returns it updated, so several strings can be chained into one value.
// The bytes are read as unsigned: a signed char of 0x80 or more would be sign-extended and flip
// the upper bits of h as well.
uint64_t Fnv1a(uint64_t h, const std::string& s) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// ---- reading, every value checked; a bad file gives a message, never an exception ----

struct Bad {
  // Thrown by the checking helpers below and caught in FromJson, which turns it into the error
  // text. It is not a std::exception, so a helper called outside that try block needs its own
  // handler for it.
  std::string why;
};

// Accepts integers only, so 3.0 is refused where 3 is wanted. Both bounds are inclusive.
int64_t Whole(const json& v, const std::string& what, int64_t lo, int64_t hi) {
  if (!v.is_number_integer()) throw Bad{what + " is not a whole number"};
  // JSON integers can be unsigned 64-bit; one above the int64 maximum would turn negative in the
  // conversion below and be judged by the wrong value.
  if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
    throw Bad{what + " is out of range"};
  int64_t n = v.get<int64_t>();
  if (n < lo || n > hi) throw Bad{what + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")"};
  return n;
}

double Number(const json& v, const std::string& what, double lo, double hi) {
  if (!v.is_number()) throw Bad{what + " is not a number"};
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) throw Bad{what + " is out of range"};
  return d;
}

std::string Text(const json& v, const std::string& what) {
  if (!v.is_string()) throw Bad{what + " is not a text"};
  return v.get<std::string>();
}

bool Flag(const json& v, const std::string& what) {
  if (!v.is_boolean()) throw Bad{what + " is not true or false"};
  return v.get<bool>();
}

// The reference points into the parsed document, as do those from Array and Row, so the document
// must outlive its use.
const json& Member(const json& o, const char* name) {
  auto it = o.find(name);
  if (it == o.end()) throw Bad{std::string("\"") + name + "\" is missing"};
  return *it;
}

const json& Array(const json& o, const char* name) {
  const json& a = Member(o, name);
  if (!a.is_array()) throw Bad{std::string("\"") + name + "\" is not a list"};
  return a;
}

// One row of a list of rows: an array of exactly n values.
const json& Row(const json& v, size_t n, const std::string& what) {
  if (!v.is_array() || v.size() != n) throw Bad{what + " is not a row of " + std::to_string(n) + " values"};
  return v;
}

// ---- the process-wide recorder and player ----

struct State {
  // Off is the state before any start and after Reset; BeforeFrame and Finish then leave the run
  // alone.
  enum class Mode { Off, Recording, Playing } mode = Mode::Off;
  std::string path;
  ReplayFile rec;                                // recording
  std::shared_ptr<const ReplayFile> play;        // playing
  // Number of the frame about to run, counted from 0. It equals the index into dts, because each
  // recorded frame adds exactly one step.
  int64_t frame = 0;
  // The input of the previous frame, from which Quiet works out what an unchanged frame looks
  // like.
  FrameInput last;
  int64_t lastUtc = 0;
  // Recording a running clock: it is held still within each frame and moved on by the wall
  // clock's whole seconds between frames, so every frame sees one time, the one recorded.
  bool clockRuns = false;
  int64_t lastWall = 0;
  std::pair<int, int> lastScreen{0, 0};
  // Playback positions: the next entry of each list not yet used. They only move forward, which is
  // why the lists must be in frame order.
  size_t nextInput = 0, nextClock = 0, nextScreen = 0, nextId = 0;
};
State g;

int64_t WallSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Called ahead of the frame, so what it notes is what the frame will see. Input, clock and size
// are stored only when they differ from what was expected, while the step is stored for every
// frame.
void NoteRecordedFrame(float dt) {
  ReplayFile& r = g.rec;
  if (g.clockRuns) {
    // Only the wall time passed since the last frame is added, on top of the held value. With the
    // clock held at 1000, moved by a script to 1060, and 2 s gone on the wall, the frame gets
    // 1062.
    const int64_t wall = WallSeconds();
    // UtcNowSeconds holds what scripts moved it by since the last frame.
    engine::Clock::SetFixedUtc(engine::Clock::UtcNowSeconds() + (wall - g.lastWall));
    g.lastWall = wall;
  }
  const FrameInput in = ReadInput();
  // A pointer at rest or a steady hold costs no entry; a move, an edge or a key press does.
  if (!(in == Quiet(g.last))) r.inputs.emplace_back(g.frame, in);
  g.last = in;
  // Read after the move above and stored as an absolute time, so playback can set it without
  // adding up differences.
  const int64_t utc = engine::Clock::UtcNowSeconds();
  if (utc != g.lastUtc) r.clock.emplace_back(g.frame, utc);
  g.lastUtc = utc;
  const std::pair<int, int> size{engine::Screen::width(), engine::Screen::height()};
  if (size != g.lastScreen) r.screen.emplace_back(g.frame, size);
  g.lastScreen = size;
  r.dts.push_back(dt);
}

void FeedPlayedFrame(float& dt) {
  const ReplayFile& r = *g.play;
  const auto f = size_t(g.frame);
  // Past the last recorded step the caller's own step stays in force.
  if (f < r.dts.size()) dt = r.dts[f];
  // The times are absolute, so if several entries are due the last one set wins.
  while (g.nextClock < r.clock.size() && r.clock[g.nextClock].first <= g.frame)
    engine::Clock::SetFixedUtc(r.clock[g.nextClock++].second);
  while (g.nextScreen < r.screen.size() && r.screen[g.nextScreen].first <= g.frame) {
    auto [w, h] = r.screen[g.nextScreen++].second;
    engine::Screen::SetSize(w, h);
  }
  FrameInput in = Quiet(g.last);
  // The match is exact: an entry whose frame was passed over would block all later ones. This
  // holds because BeforeFrame counts frames one by one and the loader insists on rising frame
  // numbers.
  if (g.nextInput < r.inputs.size() && r.inputs[g.nextInput].first == g.frame) in = r.inputs[g.nextInput++].second;
  FeedInput(in);
  g.last = in;
  // A window resizes the screen as the player drags it; the game must see the recorded one.
  if (g.lastScreen.first > 0) engine::Screen::SetSize(g.lastScreen.first, g.lastScreen.second);
}

// The first top-level member whose value differs, for the message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  // Parsing without exceptions gives a discarded value for bad text, which the next line answers
  // with a general phrase.
  json ja = json::parse(a, nullptr, false), jb = json::parse(b, nullptr, false);
  if (ja.is_discarded() || jb.is_discarded() || !ja.is_object() || !jb.is_object()) return "the state";
  for (auto it = ja.begin(); it != ja.end(); ++it)
    if (!jb.contains(it.key()) || jb[it.key()] != it.value()) return "\"" + it.key() + "\"";
  // The first loop goes through the members of a only; this one finds those that exist just in b.
  for (auto it = jb.begin(); it != jb.end(); ++it)
    if (!ja.contains(it.key())) return "\"" + it.key() + "\"";
  // Reached when the texts differ but the parsed values are equal.
  return "the order of the members";
}
}  // namespace

std::string BuildId() { return ORBLINK_BUILD_ID; }

// Hashes the path and text of every listed text asset into 16 hex digits. A renamed, edited, added
// or removed file changes the result, and so would a different listing order.
std::string ContentFingerprint() {
  uint64_t h = 14695981039346656037ull;
  for (const std::string& path : engine::Resources::ListFolder("TextAsset")) {
    h = Fnv1a(h, path);
    // The zero byte marks where a path or text ends. Without it, path "ab" with text "c" would
    // feed the same bytes as path "a" with text "bc".
    h = Fnv1a(h, std::string(1, '\0'));
    // A file that cannot be loaded counts as an empty one.
    h = Fnv1a(h, engine::Resources::LoadText(path).value_or(""));
    h = Fnv1a(h, std::string(1, '\0'));
  }
  // Sixteen digits and the closing zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string ReplayFile::ToJson() const {
  json j;
  j["replay"] = kFormat;
  j["build"] = build;
  j["content"] = content;
  j["seed"] = seed;
  j["scene"] = scene;
  j["level"] = level;
  j["now"] = now;
  j["size"] = {width, height};
  j["assets"] = assets;
  j["lang"] = lang;
  j["country"] = country;
  j["colourBlind"] = colourBlind;
  json p = json::array();
  // Each stored value is written with its kind, so playback restores an int as an int and a float
  // as a float instead of guessing from the JSON number.
  for (const auto& e : prefs) {
    switch (e.kind) {
      case PlayerPrefs::Kind::Int: p.push_back({e.key, "int", e.i}); break;
      case PlayerPrefs::Kind::Float: p.push_back({e.key, "float", e.f}); break;
      case PlayerPrefs::Kind::String: p.push_back({e.key, "string", e.s}); break;
    }
  }
  j["prefs"] = p;
  // Steps in runs: a headless run is one run of its fixed step.
  json steps = json::array();
  // Equal neighbouring steps collapse into one pair of step and count: 0.5, 0.5, 0.25 becomes
  // [0.5, 2], [0.25, 1]. The inner loop starts at n = 1, so i always advances.
  for (size_t i = 0; i < dts.size();) {
    size_t n = 1;
    while (i + n < dts.size() && dts[i + n] == dts[i]) ++n;
    steps.push_back({dts[i], n});
    i += n;
  }
  j["steps"] = steps;
  json in = json::array();
  for (const auto& [f, s] : inputs) in.push_back({f, s.pos.x, s.pos.y, s.held, s.down, s.up, s.keys});
  j["inputs"] = in;
  json c = json::array();
  for (const auto& [f, utc] : clock) c.push_back({f, utc});
  j["clock"] = c;
  json sc = json::array();
  for (const auto& [f, size] : screen) sc.push_back({f, size.first, size.second});
  j["screen"] = sc;
  j["ids"] = ids;
  j["end"] = end;
  // With the replace handler, bytes that are not valid UTF-8 become a replacement character; the
  // default handler would throw in the middle of saving.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Builds the recording in a local value and returns it only when every member has passed, so a
// caller never gets a half-read one. On failure the result is empty and error says why.
std::optional<ReplayFile> ReplayFile::FromJson(const std::string& text, std::string& error) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "it is not JSON";
    return std::nullopt;
  }
  try {
    if (!j.is_object() || !j.contains("replay")) throw Bad{"it is not a replay (no \"replay\" member)"};
    // Checked before any other member, so a file of another format is reported as such and not as
    // one with members missing.
    if (Whole(j["replay"], "\"replay\"", 0, 1 << 30) != kFormat)
      throw Bad{"it is a replay of format " + j["replay"].dump() + "; this build reads format " + std::to_string(kFormat)};
    ReplayFile r;
    r.build = Text(Member(j, "build"), "\"build\"");
    r.content = Text(Member(j, "content"), "\"content\"");
    r.seed = uint64_t(Whole(Member(j, "seed"), "\"seed\"", 0, std::numeric_limits<int64_t>::max()));
    r.scene = int(Whole(Member(j, "scene"), "\"scene\"", 0, 1000));
    r.level = int(Whole(Member(j, "level"), "\"level\"", 0, std::numeric_limits<int32_t>::max()));
    r.now = Whole(Member(j, "now"), "\"now\"", 0, kLatestNow);
    const json& size = Row(Member(j, "size"), 2, "\"size\"");
    r.width = int(Whole(size[0], "the width", 16, 8192));
    r.height = int(Whole(size[1], "the height", 16, 8192));
    r.assets = Text(Member(j, "assets"), "\"assets\"");
    r.lang = Text(Member(j, "lang"), "\"lang\"");
    r.country = Text(Member(j, "country"), "\"country\"");
    r.colourBlind = Flag(Member(j, "colourBlind"), "\"colourBlind\"");
    for (const json& e : Array(j, "prefs")) {
      const json& row = Row(e, 3, "a stored value");
      PlayerPrefs::Entry p;
      p.key = Text(row[0], "a stored key");
      const std::string kind = Text(row[1], "the kind of " + ShownText(p.key));
      if (kind == "int") p.i = Whole(row[2], ShownText(p.key), std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
      else if (kind == "float") p.f = Number(row[2], ShownText(p.key), -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
      else if (kind == "string") p.s = Text(row[2], ShownText(p.key));
      else throw Bad{"the kind of " + ShownText(p.key) + " is not int, float or string"};
      p.kind = kind == "int" ? PlayerPrefs::Kind::Int : kind == "float" ? PlayerPrefs::Kind::Float : PlayerPrefs::Kind::String;
      r.prefs.push_back(std::move(p));
    }
    for (const json& e : Array(j, "steps")) {
      const json& row = Row(e, 2, "a step");
      // A window's steps are as short as its frames; only a step of nothing is wrong.
      const float dt = float(Number(row[0], "a step", 0, 1));
      // Tested after narrowing to float, since a tiny positive double can become 0 there.
      if (!(dt > 0)) throw Bad{"a step is not longer than 0 s"};
      const int64_t n = Whole(row[1], "a step's count", 1, kMaxFrames);
      // Checked before the insert: a single short row can ask for a hundred million frames, and a
      // few of them together would otherwise grow the list without limit.
      if (int64_t(r.dts.size()) + n > kMaxFrames) throw Bad{"it has more than " + std::to_string(kMaxFrames) + " frames"};
      r.dts.insert(r.dts.end(), size_t(n), dt);
    }
    const int64_t frames = int64_t(r.dts.size());
    // Frame numbers rise and stay within the run: each list is played front to back.
    auto frameOf = [&](const json& v, int64_t after, const char* what) {
      // In a run of 3 frames the numbers 0 to 2 are allowed, and 0, 2 passes where 2, 2 does not.
      // For a run of no frames the upper bound is still 0, so frame 0 gets through to the clearer
      // message below.
      const int64_t f = Whole(v, std::string("a frame of ") + what, 0, frames > 0 ? frames - 1 : 0);
      if (f <= after) throw Bad{std::string("the frames of ") + what + " do not rise"};
      if (frames == 0) throw Bad{std::string(what) + " for a run without frames"};
      return f;
    };
    // Starts one below the first frame so that an entry for frame 0 counts as rising; it is set
    // back for each list.
    int64_t prev = -1;
    for (const json& e : Array(j, "inputs")) {
      const json& row = Row(e, 7, "an input");
      FrameInput in;
      const int64_t f = frameOf(row[0], prev, "\"inputs\"");
      in.pos = {float(Number(row[1], "a pointer x", -kMaxCoordinate, kMaxCoordinate)),
                float(Number(row[2], "a pointer y", -kMaxCoordinate, kMaxCoordinate))};
      in.held = Flag(row[3], "held");
      in.down = Flag(row[4], "down");
      in.up = Flag(row[5], "up");
      // The largest value has one bit set for each known key, so a bit beyond the last KeyCode is
      // refused. The shift is done in 64 bits to leave room for 32 keys.
      in.keys = uint32_t(Whole(row[6], "the keys", 0, (int64_t(1) << kKeys) - 1));
      r.inputs.emplace_back(f, in);
      prev = f;
    }
    prev = -1;
    for (const json& e : Array(j, "clock")) {
      const json& row = Row(e, 2, "a clock entry");
      const int64_t f = frameOf(row[0], prev, "\"clock\"");
      r.clock.emplace_back(f, Whole(row[1], "a clock time", 0, kLatestNow));
      prev = f;
    }
    prev = -1;
    for (const json& e : Array(j, "screen")) {
      const json& row = Row(e, 3, "a screen size");
      const int64_t f = frameOf(row[0], prev, "\"screen\"");
      r.screen.emplace_back(f, std::pair{int(Whole(row[1], "a width", 1, 8192)), int(Whole(row[2], "a height", 1, 8192))});
      prev = f;
    }
    for (const json& e : Array(j, "ids")) r.ids.push_back(Text(e, "an id"));
    r.end = Text(Member(j, "end"), "\"end\"");
    return r;
  } catch (const Bad& b) {
    error = b.why;
  } catch (const json::exception& e) {
    // Every read above is checked first; this is the last line, not the plan.
    error = std::string("it cannot be read: ") + e.what();
  }
  return std::nullopt;
}

// Reads the whole file as bytes and hands it to FromJson; error is filled whenever the result is
// empty.
std::optional<ReplayFile> ReplayFile::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "it cannot be opened";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = "it cannot be read";
    return std::nullopt;
  }
  return FromJson(ss.str(), error);
}

// Returns an empty string on success and a message for the user otherwise. All conflicts are
// checked before the first assignment, so a refused replay leaves the options as they were.
std::string ApplyReplayToOptions(const ReplayFile& r, AppOptions& o) {
  if (!o.script.empty()) return "--replay plays the recorded input; it takes no --script";
  if (!o.prefs.empty()) return "--replay starts from the recorded store; it takes no --pref";
  if (o.seed || o.now) return "--replay takes the recorded --seed and --now";
  if (!o.record.empty()) return "--replay and --record cannot go together";
  o.seed = r.seed;
  o.scene = r.scene;
  o.now = r.now;
  o.width = r.width;
  o.height = r.height;
  // The recording's folder unless this command line names one (a moved checkout, another
  // machine): the content fingerprint tells whether the levels are still the same.
  std::error_code ec;
  // With the error code passed in, a path that cannot be examined counts as no folder instead of
  // throwing.
  if (o.assets.empty() && !r.assets.empty() && std::filesystem::is_directory(r.assets, ec)) o.assets = r.assets;
  o.lang = r.lang;
  o.country = r.country;
  o.colourBlind = r.colourBlind;
  // Fits an int because the loader caps a run at kMaxFrames.
  o.frames = int(r.dts.size());
  // Just the starting value: FeedPlayedFrame replaces the step frame by frame.
  if (!r.dts.empty()) o.dt = r.dts.front();
  return "";
}

namespace replay {

// Must run once the store, clock and screen are set up and before the first frame, since it takes
// them as the start of the run. Ids drawn before this call are not in the recording.
void StartRecording(const AppOptions& o, uint64_t seed, bool clockRuns) {
  g = State{};
  g.clockRuns = clockRuns;
  g.lastWall = WallSeconds();
  // Holds the clock at its present reading before r.now is taken below, so the start time and the
  // first frame's time have the same base.
  if (clockRuns) engine::Clock::SetFixedUtc(engine::Clock::UtcNowSeconds());
  g.mode = State::Mode::Recording;
  g.path = o.record;
  ReplayFile& r = g.rec;
  r.build = BuildId();
  r.content = ContentFingerprint();
  r.seed = seed;
  r.scene = o.scene;
  r.assets = o.assets;
  r.lang = o.lang;
  r.country = o.country;
  r.colourBlind = o.colourBlind;
  r.level = PlayerPrefs::GetInt("Level", 1);
  r.now = engine::Clock::UtcNowSeconds();
  r.width = engine::Screen::width();
  r.height = engine::Screen::height();
  r.prefs = PlayerPrefs::All();
  g.lastUtc = r.now;
  g.lastScreen = {r.width, r.height};
  // Passes each id through unchanged and keeps a copy in the order drawn.
  engine::SetGuidFilter([](std::string id) {
    g.rec.ids.push_back(id);
    return id;
  });
}

// Has to come before anything reads the store, clock or ids for this run. A build or content that
// differs gives only a notice; whether it mattered shows in the comparison at the end.
void StartPlayback(std::shared_ptr<const ReplayFile> r) {
  assert(r);
  g = State{};
  g.mode = State::Mode::Playing;
  g.play = std::move(r);
  const ReplayFile& p = *g.play;
  // The recorded store, in memory: a replay never touches the player's saves.
  PlayerPrefs::UseMemory();
  for (const auto& e : p.prefs) {
    switch (e.kind) {
      case PlayerPrefs::Kind::Int: PlayerPrefs::SetInt64(e.key, e.i); break;
      case PlayerPrefs::Kind::Float: PlayerPrefs::SetDouble(e.key, e.f); break;
      case PlayerPrefs::Kind::String: PlayerPrefs::SetString(e.key, e.s); break;
    }
  }
  engine::Clock::SetFixedUtc(p.now);
  engine::Screen::SetSize(p.width, p.height);
  // Hands out the recorded ids in the order they were drawn. If the run asks for more than were
  // recorded, the newly drawn ones are used.
  engine::SetGuidFilter([](std::string drawn) {
    const auto& ids = g.play->ids;
    return g.nextId < ids.size() ? ids[g.nextId++] : drawn;
  });
  g.lastScreen = {p.width, p.height};
  if (p.build != BuildId())
    std::cerr << "replay: recorded by build " << ShownText(p.build) << ", this is build " << BuildId()
              << "; it plays on and may end elsewhere\n";
  if (p.content != ContentFingerprint())
    std::cerr << "replay: the level files differ from the recording's; it plays on and may end elsewhere\n";
}

bool Playing() { return g.mode == State::Mode::Playing; }

// To be called exactly once ahead of every frame. Recording leaves dt as it is, playback
// overwrites it, and the count moves on only afterwards, so the first frame is number 0.
void BeforeFrame(float& dt) {
  if (g.mode == State::Mode::Recording) NoteRecordedFrame(dt);
  else if (g.mode == State::Mode::Playing) FeedPlayedFrame(dt);
  else return;
  ++g.frame;
}

// Ends the session and returns its part of the exit code: 0 when all went well or nothing was
// active, 1 when the recording could not be written, 4 when playback stopped early or ended in
// another state.
int Finish() {
  int rc = 0;
  if (g.mode == State::Mode::Recording) {
    // Taken while the clock is still held, as it is during playback, so a time in the state does
    // not differ just because the clock ran on.
    g.rec.end = StateJson();
    if (g.clockRuns) {
      // Running again from where it stood.
      const int64_t at = engine::Clock::UtcNowSeconds();
      // The difference is measured after switching to real time. If the run stood at 5000 and the
      // real clock then reads 4400, it is advanced by 600.
      engine::Clock::UseRealTime();
      engine::Clock::Advance(at - engine::Clock::UtcNowSeconds());
    }
    std::ofstream out(g.path, std::ios::binary | std::ios::trunc);
    out << g.rec.ToJson() << "\n";
    // Closing flushes the buffer, so the test below also catches a write that fails only at the
    // end, such as on a full disk.
    out.close();
    if (!out) {
      std::cerr << "could not write the recording " << ShownText(g.path) << "\n";
      rc = 1;
    }
  } else if (g.mode == State::Mode::Playing) {
    const ReplayFile& p = *g.play;
    const std::string now = StateJson();
    // Tested first, because the state of a run cut short says nothing about whether it would have
    // matched.
    if (g.frame < int64_t(p.dts.size())) {
      std::cerr << "replay: stopped after " << g.frame << " of " << p.dts.size() << " frames\n";
      // Both playback failures share this code; the message tells them apart.
      rc = 4;
    } else if (now != p.end) {
      std::cerr << "replay: ended elsewhere than the recording (first difference: " << FirstDifference(p.end, now)
                << ")\n";
      rc = 4;
    } else {
      std::cerr << "replay: ended in the recorded state after " << g.frame << " frames\n";
    }
  }
  // Releases the recording that p refers to, so it has to stay after the last use of p.
  Reset();
  return rc;
}

void Reset() {
  // The filter goes first: the playback one reads g.play, which is null once g is cleared.
  engine::SetGuidFilter(nullptr);
  g = State{};
}

}  // namespace replay

}  // namespace app
