// The transfer program's command lines, built from the user's choice and the
// configuration record at that moment. They are words, not one text: a typed
// file name (with the download path in front, for downloads) is one word
// however many blanks it holds, and an empty name is an empty word.
#pragma once
#include <vector>

#include "runtime/text.h"

// `choice` is the protocol's number in the menus (Transfer::protocols());
// a choice that names no protocol gives no words.
std::vector<Text> uploadCommand(int choice, const Text& fileName);
// Where the user names the received file, the download path and the name
// are joined as stored, with nothing put between them.
std::vector<Text> downloadCommand(int choice, const Text& fileName);
// What the transfer program is told of a download beside its command line:
// the download path (ORVANE_DOWNLOAD_PATH), where the files that the sender
// names land too.
std::vector<Text> downloadSettings();
