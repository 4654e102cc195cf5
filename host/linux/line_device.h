// What the rest of the Linux host needs to know of the open serial line:
// whether received bytes wait (the keyboard's idle wait), and the line's
// descriptor for a child program that takes the line over.
#pragma once
#include <cstdint>
#include <string>

namespace LineDevice {
// The device both ports name this run, in place of ORVANE_COM1 and
// ORVANE_COM2; empty gives them back.
void chooseDevice(const std::string& path);
// The device a port names: the chosen one, else ORVANE_COM1 or ORVANE_COM2,
// else its default.
std::string devicePath(int port);
// While the line waits for its device: microseconds until its next look
// (the keyboard's idle wait ends then), a whole interval when the look is
// overdue; -1 when it does not wait.
int64_t untilNextLook();
// Bytes wait in the receive buffer of an open line.
bool bytesWaiting();
// Bytes were taken out of the receive buffer since the last call. The key
// poll that ends a pass asks: only a pass that took a byte is busy with the
// line; bytes that nobody takes (a menu is shown, the line went away) are
// no reason to stay awake.
bool takenSinceAsked();
// The open line's descriptor, -1 when closed; its port 1 or 2.
int fd();
int port();
// While a child program owns the line the background reader leaves it
// alone and the device reads bytes plainly (no error marks).
void lendToChild();
void takeBackFromChild();
// Takes every byte waiting in the receive buffer, for a child that is lent
// the line (the reader is paused: no more come meanwhile).
std::string takeWaiting();
}  // namespace LineDevice
