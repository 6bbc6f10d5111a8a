#include "platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/LazyLibrary.h"

namespace engine {

namespace {
// SDL_mixer, with the decoders it brings (FluidSynth, libmodplug, Opus, FLAC, ...), is a fifth
// of the libraries the game would load before main: opened by whoever opens the device, in a
// window the thread started after the first frame (LazyLibrary.h). Its calls go through this
// table.
struct Mixer {
  LazyLibrary lib{{"libSDL2_mixer-2.0.so.0"}, "SDL_mixer"};
  int (*Init)(int) = nullptr;
  void (*Quit)() = nullptr;
  int (*OpenAudio)(int, Uint16, int, int) = nullptr;
  void (*CloseAudio)() = nullptr;
  int (*QuerySpec)(int*, Uint16*, int*) = nullptr;
  int (*AllocateChannels)(int) = nullptr;
  Mix_Music* (*LoadMUS)(const char*) = nullptr;
  void (*FreeMusic)(Mix_Music*) = nullptr;
  Mix_Chunk* (*LoadWAV_RW)(SDL_RWops*, int) = nullptr;
  void (*FreeChunk)(Mix_Chunk*) = nullptr;
  double (*MusicDuration)(Mix_Music*) = nullptr;
  int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
  int (*PlayMusic)(Mix_Music*, int) = nullptr;
  int (*Playing)(int) = nullptr;
  int (*PlayingMusic)() = nullptr;
  int (*HaltChannel)(int) = nullptr;
  int (*HaltMusic)() = nullptr;
  int (*Volume)(int, int) = nullptr;
  int (*VolumeMusic)(int) = nullptr;
};

// Made once, by the first caller on any thread; every entry is set when lib.ok().
const Mixer& Mix() {
  static const Mixer mixer = [] {
    Mixer m;
    m.lib.Bind(m.Init, "Mix_Init");
    m.lib.Bind(m.Quit, "Mix_Quit");
    m.lib.Bind(m.OpenAudio, "Mix_OpenAudio");
    m.lib.Bind(m.CloseAudio, "Mix_CloseAudio");
    m.lib.Bind(m.QuerySpec, "Mix_QuerySpec");
    m.lib.Bind(m.AllocateChannels, "Mix_AllocateChannels");
    m.lib.Bind(m.LoadMUS, "Mix_LoadMUS");
    m.lib.Bind(m.FreeMusic, "Mix_FreeMusic");
    m.lib.Bind(m.LoadWAV_RW, "Mix_LoadWAV_RW");
    m.lib.Bind(m.FreeChunk, "Mix_FreeChunk");
    m.lib.Bind(m.MusicDuration, "Mix_MusicDuration");
    m.lib.Bind(m.PlayChannelTimed, "Mix_PlayChannelTimed");
    m.lib.Bind(m.PlayMusic, "Mix_PlayMusic");
    m.lib.Bind(m.Playing, "Mix_Playing");
    m.lib.Bind(m.PlayingMusic, "Mix_PlayingMusic");
    m.lib.Bind(m.HaltChannel, "Mix_HaltChannel");
    m.lib.Bind(m.HaltMusic, "Mix_HaltMusic");
    m.lib.Bind(m.Volume, "Mix_Volume");
    m.lib.Bind(m.VolumeMusic, "Mix_VolumeMusic");
    return m;
  }();
  return mixer;
}

int ToMixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

const char* HapticName(HapticKind k) {
  switch (k) {
    case HapticKind::Vibrate: return "Vibrate";
    case HapticKind::Light: return "Light";
    case HapticKind::Medium: return "Medium";
    case HapticKind::Heavy: return "Heavy";
    case HapticKind::Selection: return "Selection";
    case HapticKind::Success: return "Success";
    case HapticKind::Warning: return "Warning";
    case HapticKind::Failure: return "Failure";
  }
  return "?";
}
}  // namespace

struct SdlAudioBackend::Impl {
  bool open = false;
  bool sdlAudio = false;
  int mixInit = 0;
  int frequency = 44100, channels = 2;
  Uint16 format = AUDIO_S16SYS;

  // What opening the device came to; made on the opening thread, taken over on this one, so
  // nothing the backend's calls read changes under them.
  struct Device {
    bool ok = false, sdlAudio = false;
    int mixInit = 0, frequency = 44100, channels = 2, mixerChannels = 0;
    Uint16 format = AUDIO_S16SYS;
    std::vector<std::pair<bool, std::string>> log;  // (warning, text), written here: sinks are not thread-safe
  };

  // Each voice's latest request while the device opens in the background.
  struct Request {
    std::string clip;
    float volume = 0;
    bool loop = false;
    std::chrono::steady_clock::time_point at;
    uint64_t order = 0;
  };
  bool opening = false;  // requests are kept (HoldRequests, OpenInBackground)
  std::thread opener;
  std::atomic<bool> openerDone{false};  // `opened` is there to take over
  Device opened;
  std::unordered_map<int, Request> pending;
  uint64_t requests = 0;

  // Loaded once per clip path; a null entry remembers a clip that cannot be loaded.
  std::unordered_map<std::string, Mix_Chunk*> chunks;
  std::unordered_map<std::string, Mix_Music*> musics;
  std::unordered_map<std::string, bool> isMusic;

  struct Voice {
    bool music = false;
    int channel = -1;
  };
  std::unordered_map<int, Voice> voices;
  std::vector<int> channelOwner;  // voice per mixer channel, -1 when free
  int musicOwner = -1;

  ~Impl() { Close(); }

  static Device OpenDevice() {
    Device d;
    if (!Mix().lib.ok()) {
      d.log.emplace_back(true, "Audio: " + Mix().lib.missing() + "; sound is recorded only");
      return d;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      d.log.emplace_back(true, std::string("Audio: no audio system (") + SDL_GetError() + "); sound is recorded only");
      return d;
    }
    d.sdlAudio = true;
    d.mixInit = Mix().Init(MIX_INIT_OGG);
    if ((d.mixInit & MIX_INIT_OGG) == 0) d.log.emplace_back(true, std::string("Audio: no Ogg decoder: ") + SDL_GetError());
    if (Mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      d.log.emplace_back(true, std::string("Audio: cannot open the audio device (") + SDL_GetError() +
                                   "); sound is recorded only");
      // Shut here too: SDL's ALSA driver ends its hot-plug thread, which wakes every 100 ms,
      // and a background opening keeps that wait off the frames.
      if (d.mixInit) Mix().Quit();
      d.mixInit = 0;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      d.sdlAudio = false;
      return d;
    }
    d.ok = true;
    Mix().QuerySpec(&d.frequency, &d.format, &d.channels);
    d.mixerChannels = std::max(Mix().AllocateChannels(16), 0);
    d.log.emplace_back(false, "Audio: SDL_mixer at " + std::to_string(d.frequency) + " Hz, " +
                                  std::to_string(d.channels) + " channels, driver " +
                                  (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return d;
  }

  // The device's state as this backend's; on failure what was started is shut again.
  // `quiet` when it is taken only to be closed: the lines would come after the run's own end.
  bool TakeDevice(Device d, bool quiet = false) {
    if (!quiet)
      for (auto& [warning, text] : d.log) warning ? Log::Warning(text) : Log::Info(text);
    sdlAudio = d.sdlAudio;
    mixInit = d.mixInit;
    if (!d.ok) {
      Close();
      return false;
    }
    open = true;
    frequency = d.frequency;
    format = d.format;
    channels = d.channels;
    channelOwner.assign(static_cast<size_t>(d.mixerChannels), -1);
    return true;
  }

  // Ends the holding; what the opening came to, if it ran.
  std::optional<Device> JoinOpener() {
    if (opener.joinable()) opener.join();
    opening = false;
    if (!openerDone) return std::nullopt;
    openerDone = false;
    return std::move(opened);
  }

  void Close() {
    if (opening) {  // the device may be opening still: it is let go like an open one
      std::optional<Device> d = JoinOpener();
      pending.clear();
      if (!d || !TakeDevice(std::move(*d), true)) return;
    }
    if (open) {
      Mix().HaltChannel(-1);
      Mix().HaltMusic();
    }
    for (auto& [p, c] : chunks)
      if (c) Mix().FreeChunk(c);
    chunks.clear();
    for (auto& [p, m] : musics)
      if (m) Mix().FreeMusic(m);
    musics.clear();
    isMusic.clear();
    voices.clear();
    channelOwner.clear();
    musicOwner = -1;
    if (open) Mix().CloseAudio();
    open = false;
    if (mixInit) Mix().Quit();
    mixInit = 0;
    if (sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio = false;
  }

  static std::string File(const std::string& clip) {
    return Resources::FindFile(clip, {".wav", ".ogg"});
  }

  Mix_Music* Music(const std::string& clip) {
    if (auto it = musics.find(clip); it != musics.end()) return it->second;
    std::string file = File(clip);
    Mix_Music* m = file.empty() || !Mix().lib.ok() ? nullptr : Mix().LoadMUS(file.c_str());
    if (!m && !file.empty()) Log::Warning("Audio: cannot stream " + clip + ": " + SDL_GetError());
    musics.emplace(clip, m);
    return m;
  }

  Mix_Chunk* Chunk(const std::string& clip) {
    if (auto it = chunks.find(clip); it != chunks.end()) return it->second;
    std::string file = File(clip);
    Mix_Chunk* c =
        file.empty() || !Mix().lib.ok() ? nullptr : Mix().LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!c && !file.empty()) Log::Warning("Audio: cannot load " + clip + ": " + SDL_GetError());
    chunks.emplace(clip, c);
    return c;
  }

  bool IsMusicClip(const std::string& clip) {
    if (auto it = isMusic.find(clip); it != isMusic.end()) return it->second;
    bool music = false;
    std::string file = File(clip);
    std::filesystem::path p(clip);
    if (p.filename() == "game_bgm") {
      music = true;
    } else if (!file.empty() && std::filesystem::path(file).extension() == ".ogg") {
      // Long Ogg tracks would cost tens of megabytes decoded; short ones play as effects.
      if (Mix_Music* m = Music(clip)) {
        double d = Mix().MusicDuration(m);
        music = d > kMusicSeconds || d < 0;
      }
    }
    isMusic.emplace(clip, music);
    return music;
  }

  int FreeChannel() {
    int n = static_cast<int>(channelOwner.size());
    for (int ch = 0; ch < n; ++ch)
      if (!Mix().Playing(ch)) return ch;
    // Every channel busy: double them (the mixer keeps the playing ones).
    int want = std::max(8, n * 2);
    int got = Mix().AllocateChannels(want);
    channelOwner.resize(static_cast<size_t>(got), -1);
    return got > n ? n : -1;
  }

  void StopVoice(int voice) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    Voice& v = it->second;
    if (v.music) {
      if (musicOwner == voice) {
        Mix().HaltMusic();
        musicOwner = -1;
      }
    } else if (v.channel >= 0 && channelOwner[static_cast<size_t>(v.channel)] == voice) {
      Mix().HaltChannel(v.channel);
      channelOwner[static_cast<size_t>(v.channel)] = -1;
    }
    voices.erase(it);
  }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {}
SdlAudioBackend::~SdlAudioBackend() = default;

bool SdlAudioBackend::Open() {
  Impl& m = *impl_;
  if (m.opening) return WaitForDevice();
  if (m.open) return true;
  return m.TakeDevice(Impl::OpenDevice());
}

void SdlAudioBackend::HoldRequests() {
  Impl& m = *impl_;
  if (m.open || m.opening) return;
  m.openerDone = false;
  m.opening = true;
}

void SdlAudioBackend::OpenInBackground() {
  Impl& m = *impl_;
  if (m.open || m.opener.joinable() || m.openerDone) return;  // open, or opening already
  HoldRequests();
  try {
    m.opener = std::thread([&m] {
      m.opened = Impl::OpenDevice();
      // SDL keeps its error text per thread and frees it only for threads it started itself;
      // without this, every run that opens the device leaks it (LeakSanitizer fails the run).
      SDL_TLSCleanup();
      m.openerDone.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {  // no thread to spare: opened here, taken over as any
    m.opened = Impl::OpenDevice();
    m.openerDone = true;
  }
}

bool SdlAudioBackend::WaitForDevice() {
  Impl& m = *impl_;
  if (!m.opening) return m.open;
  if (!m.opener.joinable() && !m.openerDone) {  // held, never started: opened now
    m.opened = Impl::OpenDevice();
    m.openerDone = true;
  }
  std::optional<Impl::Device> device = m.JoinOpener();
  assert(device);
  std::vector<std::pair<int, Impl::Request>> asked(m.pending.begin(), m.pending.end());
  m.pending.clear();
  if (!m.TakeDevice(std::move(*device))) {
    if (&AudioBackend::Get() == this) AudioBackend::Set(nullptr);
    return false;
  }
  std::sort(asked.begin(), asked.end(), [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
  const auto now = std::chrono::steady_clock::now();
  for (auto& [voice, r] : asked) {
    const double since = std::chrono::duration<double>(now - r.at).count();
    if (r.loop || since < ClipLength(r.clip)) Play(voice, r.clip, r.volume, r.loop);
  }
  return true;
}

bool SdlAudioBackend::opening() const { return impl_->opening; }

void SdlAudioBackend::Update(float) {
  if (impl_->opening && impl_->openerDone.load(std::memory_order_acquire)) WaitForDevice();
}

void SdlAudioBackend::Close() { impl_->Close(); }
bool SdlAudioBackend::isOpen() const { return impl_->open; }
int SdlAudioBackend::channelCount() const { return static_cast<int>(impl_->channelOwner.size()); }
bool SdlAudioBackend::IsMusicClip(const std::string& clipPath) { return impl_->IsMusicClip(clipPath); }

void SdlAudioBackend::Play(int voice, const std::string& clipPath, float volume, bool loop) {
  Impl& m = *impl_;
  if (m.opening) {
    m.pending[voice] = {clipPath, volume, loop, std::chrono::steady_clock::now(), ++m.requests};
    return;
  }
  if (!m.open) return;
  m.StopVoice(voice);  // a voice plays one clip at a time; playing again restarts it
  if (m.IsMusicClip(clipPath)) {
    Mix_Music* mus = m.Music(clipPath);
    if (!mus) return;
    if (m.musicOwner >= 0) m.StopVoice(m.musicOwner);  // one music stream at a time
    Mix().VolumeMusic(ToMixVolume(volume));
    if (Mix().PlayMusic(mus, loop ? -1 : 1) != 0) {
      Log::Warning("Audio: cannot play " + clipPath + ": " + SDL_GetError());
      return;
    }
    m.musicOwner = voice;
    m.voices[voice] = {true, -1};
    return;
  }
  Mix_Chunk* chunk = m.Chunk(clipPath);
  if (!chunk) return;
  int ch = m.FreeChannel();
  if (ch < 0) {
    Log::Warning("Audio: no free mixer channel for " + clipPath);
    return;
  }
  Mix().Volume(ch, ToMixVolume(volume));
  if (Mix().PlayChannelTimed(ch, chunk, loop ? -1 : 0, -1) < 0) {
    Log::Warning("Audio: cannot play " + clipPath + ": " + SDL_GetError());
    return;
  }
  m.channelOwner[static_cast<size_t>(ch)] = voice;
  m.voices[voice] = {false, ch};
}

void SdlAudioBackend::Stop(int voice) {
  if (impl_->opening) impl_->pending.erase(voice);
  if (impl_->open) impl_->StopVoice(voice);
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
  Impl& m = *impl_;
  if (auto p = m.pending.find(voice); p != m.pending.end()) p->second.volume = volume;
  auto it = m.voices.find(voice);
  if (!m.open || it == m.voices.end()) return;
  if (it->second.music) {
    if (m.musicOwner == voice) Mix().VolumeMusic(ToMixVolume(volume));
  } else if (it->second.channel >= 0 &&
             m.channelOwner[static_cast<size_t>(it->second.channel)] == voice) {
    Mix().Volume(it->second.channel, ToMixVolume(volume));
  }
}

bool SdlAudioBackend::IsPlaying(int voice) {
  Impl& m = *impl_;
  if (m.opening) return m.pending.count(voice) != 0;
  auto it = m.voices.find(voice);
  if (!m.open || it == m.voices.end()) return false;
  if (it->second.music) return m.musicOwner == voice && Mix().PlayingMusic() != 0;
  int ch = it->second.channel;
  return ch >= 0 && m.channelOwner[static_cast<size_t>(ch)] == voice && Mix().Playing(ch) != 0;
}

float SdlAudioBackend::ClipLength(const std::string& clipPath) {
  Impl& m = *impl_;
  if (!m.open) return 0;
  if (m.IsMusicClip(clipPath)) {
    Mix_Music* mus = m.Music(clipPath);
    double d = mus ? Mix().MusicDuration(mus) : 0;
    return d > 0 ? static_cast<float>(d) : 0.f;
  }
  Mix_Chunk* c = m.Chunk(clipPath);
  if (!c) return 0;
  // Chunks are held in the device's format.
  int bytesPerFrame = (SDL_AUDIO_BITSIZE(m.format) / 8) * m.channels;
  double perSecond = static_cast<double>(m.frequency) * bytesPerFrame;
  return perSecond > 0 ? static_cast<float>(c->alen / perSecond) : 0.f;
}

bool SdlAudioBackend::ClipExists(const std::string& clipPath) { return !Impl::File(clipPath).empty(); }

void SdlAudioBackend::Haptic(HapticKind kind) {
  Log::Debug(std::string("Haptic: ") + HapticName(kind) + " (no vibration motor on this device)");
}

}  // namespace engine
