#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "host/audio/audio_output.h"
#include "host/audio/square_wave.h"

namespace AudioOutput {

namespace {

// 10 ms a buffer: short enough for a prompt bell, and a whole number of
// milliseconds, which SDL's disk driver needs to keep real time.
constexpr int kBufferSamples = kSampleRate / 100;
constexpr int kCloseWaitMs = 250;

struct Segment {
  double hertz;  // 0: silence
  int64_t samples;
};

SDL_AudioDeviceID device = 0;
bool openFailed = false;
bool exitHookSet = false;

// Shared with the device's thread; touched only under SDL_LockAudioDevice.
std::deque<Segment> segments;
SquareWave::Voice voice;

// Segments are cut from a running total of time, so rounding to whole
// samples never adds up over a long tune.
double givenSeconds = 0;
int64_t givenSamples = 0;

void fill(void*, Uint8* stream, int bytes) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  int count = bytes / static_cast<int>(sizeof(int16_t));
  for (int i = 0; i < count; ++i) {
    while (!segments.empty() && segments.front().samples == 0) segments.pop_front();
    double hertz = 0;
    if (!segments.empty()) {
      hertz = segments.front().hertz;
      --segments.front().samples;
    }
    out[i] = static_cast<int16_t>(std::lround(SquareWave::next(voice, hertz, kSampleRate) * 32767));
  }
}

void give(double hertz, double seconds) {
  if (seconds <= 0) return;
  givenSeconds += seconds;
  int64_t total = std::llround(givenSeconds * kSampleRate);
  int64_t samples = total - givenSamples;
  givenSamples = total;
  if (samples <= 0) return;
  if (!segments.empty() && segments.back().hertz == hertz) {
    segments.back().samples += samples;
  } else {
    segments.push_back({hertz, samples});
  }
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

}  // namespace

bool ready() {
  if (device != 0) return true;
  if (openFailed) return false;
  // The program handles its own signals; SDL must not take SIGINT or SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Orvane");
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    openFailed = true;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = fill;
  SDL_AudioSpec have{};
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    openFailed = true;
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  if (!exitHookSet) {
    std::atexit(closeAtExit);
    exitHookSet = true;
  }
  return true;
}

void queue(const Music::Note& note) {
  if (!ready()) return;
  SDL_LockAudioDevice(device);
  give(note.hertz, note.soundSeconds);
  give(0, note.silentSeconds);
  SDL_UnlockAudioDevice(device);
}

const char* driver() {
  if (device == 0) return "";
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

void close() {
  if (device != 0) {
    for (int waited = 0; waited < kCloseWaitMs; waited += 5) {
      SDL_LockAudioDevice(device);
      bool quiet = segments.empty() && voice.gain == 0;
      SDL_UnlockAudioDevice(device);
      if (quiet) break;
      SDL_Delay(5);
    }
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  segments.clear();
  voice = {};
  givenSeconds = 0;
  givenSamples = 0;
  openFailed = false;
}

}  // namespace AudioOutput
