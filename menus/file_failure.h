// Why a data file could not be read or written, as the user would put it;
// other errors by their own text.
#pragma once
#include "runtime/text.h"

Text fileFailureReason(int error);
