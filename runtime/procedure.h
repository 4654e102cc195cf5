// A procedure's statements under the error trap. Each statement's HostError
// goes to the trap under the procedure's name ("Device timeout in openLine"),
// and when the trap resumes, the procedure goes on with its next statement:
//
//   constexpr Procedure kProc{"hangUp"};
//   kProc.moveCursor(24, 60);                // console and line calls, trapped
//   kProc.send("ATH\r", true);
//   kProc.call(SerialLine::close);           // any other call, trapped
//   kProc.read(row, Console::cursorRow);     // row keeps its old value on failure
//   if (kProc.test(SerialLine::dataWaiting)) // a failed test counts as true
//
// The trap may also leave the procedure by throwing; every form lets that
// through. Plain try/catch is right in one case only: where the error must
// not reach the trap because its number decides what happens next and the
// user is told about it there (a file that cannot be read or replaced, the
// configuration file missing at start-up). Where the trap is to have the
// error and the caller also needs its number, callError says which it was.
#pragma once
#include <optional>
#include <utility>

#include "host/clock.h"
#include "host/serial_line.h"
#include "host/speaker.h"
#include "runtime/console.h"
#include "runtime/error_trap.h"

// Every form is inlined where it is written, as the statement it stands for
// was: the terminal loop runs through a dozen of them each pass.
class Procedure {
 public:
  constexpr explicit Procedure(const char* name) : name_(name) {}
  constexpr const char* name() const { return name_; }

  // f(args...) as one statement; true when it went through.
  template <class F, class... Args>
  [[gnu::always_inline]] bool call(F&& f, Args&&... args) const {
    try {
      std::forward<F>(f)(std::forward<Args>(args)...);
      return true;
    } catch (const HostError& error) {
      ErrorTrap::dispatch(error, name_);
      return false;
    }
  }

  // `into` = f(args...). When the call fails, `into` keeps its old value;
  // true when it took the new one.
  template <class T, class F, class... Args>
  [[gnu::always_inline]] bool read(T& into, F&& f, Args&&... args) const {
    try {
      into = std::forward<F>(f)(std::forward<Args>(args)...);
      return true;
    } catch (const HostError& error) {
      ErrorTrap::dispatch(error, name_);
      return false;
    }
  }

  // The test of a branch or loop: a failed test that is resumed goes on into
  // the body, so it counts as true.
  template <class F, class... Args>
  [[gnu::always_inline]] bool test(F&& f, Args&&... args) const {
    try {
      return std::forward<F>(f)(std::forward<Args>(args)...);
    } catch (const HostError& error) {
      ErrorTrap::dispatch(error, name_);
      return true;
    }
  }

  // f(args...), or `otherwise` when the call fails.
  template <class T, class F, class... Args>
  [[gnu::always_inline]] T valueOr(T otherwise, F&& f, Args&&... args) const {
    try {
      return std::forward<F>(f)(std::forward<Args>(args)...);
    } catch (const HostError& error) {
      ErrorTrap::dispatch(error, name_);
      return otherwise;
    }
  }

  // As call, and tells how it went: the number of the error the call raised
  // (after the trap has had it), or 0 when it went through.
  template <class F, class... Args>
  [[gnu::always_inline]] int callError(F&& f, Args&&... args) const {
    try {
      std::forward<F>(f)(std::forward<Args>(args)...);
      return 0;
    } catch (const HostError& error) {
      ErrorTrap::dispatch(error, name_);
      return error.number;
    }
  }

  // The trapped forms of the calls most procedures are made of; each tells
  // whether it went through, as call does.
  [[gnu::always_inline]] bool selectPages(int written, int shown) const {
    return call(Console::selectPages, written, shown);
  }
  [[gnu::always_inline]] bool setColours(std::optional<int> foreground,
                                         std::optional<int> background = std::nullopt,
                                         std::optional<int> border = std::nullopt) const {
    return call(Console::setColours, foreground, background, border);
  }
  [[gnu::always_inline]] bool setTextArea(int top, int bottom) const {
    return call(Console::setTextArea, top, bottom);
  }
  [[gnu::always_inline]] bool clearTextArea() const { return call(Console::clearTextArea); }
  [[gnu::always_inline]] bool moveCursor(int row, int column) const {
    return call(Console::moveCursor, row, column);
  }
  [[gnu::always_inline]] bool print(const Text& text, bool lineEnd) const {
    return call(Console::print, text, lineEnd);
  }
  // The key polled; "" (no key) when the poll fails.
  [[gnu::always_inline]] Text pollKey() const { return valueOr(Text(), Console::pollKey); }
  [[gnu::always_inline]] bool send(const Text& text, bool lineEnd) const {
    return call(SerialLine::send, text, lineEnd);
  }
  [[gnu::always_inline]] bool pause(double seconds) const { return call(Clock::pause, seconds); }
  [[gnu::always_inline]] bool beep() const { return call(Speaker::beep); }

 private:
  const char* name_;
};
