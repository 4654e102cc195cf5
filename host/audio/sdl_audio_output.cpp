// The device through SDL2's audio subsystem. SDL is not linked: it is opened
// with dlopen on the first note, and its few functions are looked up then.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "host/audio/audio_output.h"
#include "host/audio/tone_stream.h"

namespace AudioOutput {

namespace {

// 10 ms a buffer: short enough for a prompt bell, and a whole number of
// milliseconds, which SDL's disk driver needs to keep real time.
constexpr int kBufferSamples = kSampleRate / 100;
constexpr int kCloseWaitMs = 250;

const char* libraryName = "libSDL2-2.0.so.0";

// The part of SDL the device uses, looked up in the loaded library.
struct Sdl {
  decltype(&SDL_SetHint) setHint;
  decltype(&SDL_InitSubSystem) initSubSystem;
  decltype(&SDL_QuitSubSystem) quitSubSystem;
  decltype(&SDL_OpenAudioDevice) openAudioDevice;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
  decltype(&SDL_LockAudioDevice) lockAudioDevice;
  decltype(&SDL_UnlockAudioDevice) unlockAudioDevice;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice;
  decltype(&SDL_GetCurrentAudioDriver) getCurrentAudioDriver;
  decltype(&SDL_Delay) delay;
};

// Once loaded the library stays: SDL leaves threads and handlers behind that
// must not outlive their code.
const Sdl* loadSdl() {
  static Sdl sdl;
  static bool loaded = false;
  if (loaded) return &sdl;
  void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  bool complete = true;
  auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    complete = complete && function;
  };
  find(sdl.setHint, "SDL_SetHint");
  find(sdl.initSubSystem, "SDL_InitSubSystem");
  find(sdl.quitSubSystem, "SDL_QuitSubSystem");
  find(sdl.openAudioDevice, "SDL_OpenAudioDevice");
  find(sdl.pauseAudioDevice, "SDL_PauseAudioDevice");
  find(sdl.lockAudioDevice, "SDL_LockAudioDevice");
  find(sdl.unlockAudioDevice, "SDL_UnlockAudioDevice");
  find(sdl.closeAudioDevice, "SDL_CloseAudioDevice");
  find(sdl.getCurrentAudioDriver, "SDL_GetCurrentAudioDriver");
  find(sdl.delay, "SDL_Delay");
  if (!complete) {
    dlclose(library);
    return nullptr;
  }
  loaded = true;
  return &sdl;
}

const Sdl* sdl = nullptr;  // while the device is open
SDL_AudioDeviceID device = 0;
bool openFailed = false;
bool exitHookSet = false;

// Shared with the device's thread; touched only under SDL_LockAudioDevice.
ToneStream stream;

void fill(void*, Uint8* bytes, int length) {
  stream.render(reinterpret_cast<int16_t*>(bytes), static_cast<size_t>(length) / sizeof(int16_t));
}

// Sound libraries report a missing card or server on stderr, which is the
// user's terminal screen; while the device opens their chatter goes nowhere.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

void closeAtExit() { close(); }

bool open() {
  QuietStderr quiet;
  const Sdl* library = loadSdl();
  if (!library) return false;
  // The program handles its own signals; SDL must not take SIGINT or SIGTERM.
  library->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  library->setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Orvane");
  if (library->initSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = fill;
  SDL_AudioSpec have{};
  device = library->openAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    library->quitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sdl = library;
  sdl->pauseAudioDevice(device, 0);
  return true;
}

}  // namespace

bool ready() {
  if (device != 0) return true;
  if (openFailed) return false;
  if (!open()) {
    openFailed = true;
    return false;
  }
  if (!exitHookSet) {
    std::atexit(closeAtExit);
    exitHookSet = true;
  }
  return true;
}

void queue(const Music::Note& note) {
  if (!ready()) return;
  sdl->lockAudioDevice(device);
  stream.add(note);
  sdl->unlockAudioDevice(device);
}

void silence() {
  if (device == 0) return;
  sdl->lockAudioDevice(device);
  stream.silence();
  sdl->unlockAudioDevice(device);
}

bool sounding() {
  if (device == 0) return false;
  sdl->lockAudioDevice(device);
  const bool quiet = stream.quiet();
  sdl->unlockAudioDevice(device);
  return !quiet;
}

const char* driver() {
  if (device == 0) return "";
  const char* name = sdl->getCurrentAudioDriver();
  return name ? name : "";
}

void close() {
  if (device != 0) {
    for (int waited = 0; waited < kCloseWaitMs && sounding(); waited += 5) sdl->delay(5);
    sdl->closeAudioDevice(device);
    device = 0;
    sdl->quitSubSystem(SDL_INIT_AUDIO);
    sdl = nullptr;
  }
  stream.reset();
  openFailed = false;
}

void setLibraryName(const char* name) { libraryName = name; }

}  // namespace AudioOutput
