// The pieces the transfer screens share: the upload and download menus
// (transfer_menus.cpp) and the transfers that start by themselves
// (zmodem_auto_start.cpp).
#pragma once
#include <vector>

#include "core/screens.h"
#include "runtime/procedure.h"
#include "runtime/text.h"

// A protocol menu on the page written to: title, rule, the protocols, Exit
// and "->"; light grey from then on.
void drawProtocols(const Procedure& proc, const char* title, const char* rule, const char* choose);
// The instruction on the row below, then "->" and the name on the row the
// cursor stood on.
Text askFileName(const Procedure& proc, const char* instruction);
// The transfer on the terminal's page, with the line open; then
// closeTransfer.
Screen runTransfer(const Procedure& proc, const std::vector<Text>& words,
                   const std::vector<Text>& settings, const char* pressKey);
// After a transfer: `pressKey`, a key, and the terminal's page is cleared.
Screen closeTransfer(const Procedure& proc, const char* pressKey);

inline constexpr const char* kUploadPressKey = "Press a key.";
inline constexpr const char* kDownloadPressKey = "Press any key...";
inline constexpr const char* kUploadInstruction =
    "Enter the path/filename of the file you want to send.";
