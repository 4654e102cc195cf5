// The number of the HostError a call raises, 0 when it raises none.
#pragma once
#include <functional>

#include "runtime/host_error.h"

inline int errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const HostError& e) {
    return e.number;
  }
  return 0;
}
