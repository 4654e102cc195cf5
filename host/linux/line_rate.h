// The rate of an open tty through the kernel's termios2, which carries any
// rate in bits per second (BOTHER) besides the standard ones. Apart from
// line_settings, since <asm/termbits.h> and <termios.h> do not mix.
#pragma once

// The kernel's constant for a standard rate (B115200), 0 for any other; the
// same number <termios.h> gives it as a speed_t.
unsigned standardRateConstant(int bitsPerSecond);
// Sets the rate both ways, as the standard constant where there is one and
// as BOTHER otherwise. 0, or the errno of the device's refusal.
int setLineRate(int fd, int bitsPerSecond);
// The output rate the device runs at now, in bits per second; 0 when it
// cannot say.
int lineRate(int fd);
