// How a thread that hands work over wakes a thread that sometimes sleeps on
// a descriptor: the sleeper is woken (one write to the descriptor) only while
// it sleeps, and only once a sleep. Work handed over while it is awake costs
// no system call on either side; it makes the sleeper's next sleep end before
// it begins, as a write left waiting on the descriptor would.
#pragma once
#include <atomic>

class SleepHandOff {
 public:
  // The producer handed work over. True when the sleeper must be woken now
  // (the caller writes to the descriptor).
  bool handOver() { return state_.fetch_or(kPending) == kAsleep; }

  // The sleeper is about to sleep. False when work was handed over since its
  // last sleep: then it must not sleep (that work ends this sleep at once).
  bool startSleep() {
    int expected = kAwake;
    if (state_.compare_exchange_strong(expected, kAsleep)) return true;
    state_.store(kAwake);
    return false;
  }

  // The sleeper woke (or did not sleep): what was handed over meanwhile has
  // woken it.
  void endSleep() { state_.store(kAwake); }

 private:
  static constexpr int kAwake = 0;
  static constexpr int kAsleep = 1;
  static constexpr int kPending = 2;
  std::atomic<int> state_{kAwake};
};
