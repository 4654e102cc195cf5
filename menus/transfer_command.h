// The transfer program's command lines, built from the user's choice and the
// configuration record at that moment. They are words, not one text: a typed
// file name (with the download path in front, for downloads) is one word
// however many blanks it holds, and an empty name is an empty word.
#pragma once
#include <vector>

#include "host/text.h"

// choice 1 Zmodem, 2 Ymodem, 3 Xmodem, 4 Xmodem 1K.
std::vector<Text> uploadCommand(int choice, const Text& fileName);
// Zmodem and Ymodem take no name; Xmodem's take the download path and the
// name joined as stored, with nothing put between them.
std::vector<Text> downloadCommand(int choice, const Text& fileName);
