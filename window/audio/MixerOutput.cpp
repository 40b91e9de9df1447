#include "window/audio/MixerOutput.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "window/GameWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace ls::window {
namespace {

constexpr int kChannels = 32;

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Puts the mixer behind the engine's sound while the window is open, and silence back after.
class MixerHook final : public FrameHook {
 public:
  explicit MixerHook(GameWindow& w) : engine_(w.engine()) {
    engine_.service<AudioService>().setOutput(
        std::make_unique<MixerOutput>(engine_.config().contentDir / "resources", engine_.log()));
  }
  ~MixerHook() override { engine_.service<AudioService>().setOutput(nullptr); }

 private:
  Engine& engine_;
};

const Registrar<FrameHook> kMixer("sound", 0, [](GameWindow& w) { return std::make_unique<MixerHook>(w); });

#if defined(__linux__)
void alsaQuiet(const char*, int, const char*, int, const char*, ...) {}

// With no sound card (a server, a virtual display) ALSA writes a dozen lines of its own to stderr
// each time the device is opened; the game already says once that it plays silent. SDL loads
// the same library by name, so the handler set here is the one it reports through.
void quietenAlsa() {
  static const bool done = [] {
    void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (set) set(&alsaQuiet);
    return true;  // the library stays loaded: SDL holds it too, and the handler must outlive it
  }();
  (void)done;
}
#else
void quietenAlsa() {}
#endif

}  // namespace

MixerOutput::MixerOutput(std::filesystem::path resourcesDir, Log& log) : dir_(std::move(resourcesDir)), log_(log) {
  quietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.warningf("audio: no sound device ({}); the game plays silent", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log_.warningf("audio: no sound device ({}); the game plays silent", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kChannels);
  channelVoice_.assign(kChannels, 0);
  open_ = true;
}

MixerOutput::~MixerOutput() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [path, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerOutput::chunk(const AudioClip& clip) {
  if (auto it = chunks_.find(clip.path); it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  for (const char* ext : {".wav", ".ogg"}) {
    std::filesystem::path f = dir_ / (clip.path + ext);
    if (std::filesystem::is_regular_file(f) && (c = Mix_LoadWAV(f.string().c_str()))) break;
  }
  if (!c) log_.warningf("audio: [{}] cannot be played: {}; it stays silent", clip.path, Mix_GetError());
  chunks_[clip.path] = c;
  return c;
}

AudioOutput::Voice MixerOutput::play(const AudioClip& clip, float volume, bool loop) {
  if (!open_) return 0;
  Mix_Chunk* c = chunk(clip);
  if (!c) return 0;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: this one is not heard
  Mix_Volume(ch, mixVolume(volume));
  channelVoice_[static_cast<std::size_t>(ch)] = ++next_;
  return next_;
}

int MixerOutput::channelOf(Voice voice) const {
  for (int ch = 0; ch < kChannels && open_; ++ch)
    if (channelVoice_[static_cast<std::size_t>(ch)] == voice) return ch;
  return -1;
}

void MixerOutput::setVolume(Voice voice, float volume) {
  if (int ch = channelOf(voice); ch >= 0 && Mix_Playing(ch)) Mix_Volume(ch, mixVolume(volume));
}

void MixerOutput::stop(Voice voice) {
  if (int ch = channelOf(voice); ch >= 0) {
    Mix_HaltChannel(ch);
    channelVoice_[static_cast<std::size_t>(ch)] = 0;
  }
}

}  // namespace ls::window
