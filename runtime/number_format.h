// The number form of single-precision values: a blank or "-", at most seven
// significant digits without trailing zeros, plain or exponent notation, then
// one blank ("125.5" prints as " 125.5 ", 0.01171875 as " 1.171875E-02 ").
#pragma once
#include "runtime/text.h"

Text formatSingle(float value);
