// The configuration menu on page 2, black, blue and red on cyan: six fields
// stepped through their cycles, two typed in, save, and Exit, which opens the
// line again with the edited settings.
#include "core/config_file.h"
#include "core/session.h"
#include "host/serial_line.h"
#include "host/speaker.h"
#include "menus/config_cycles.h"
#include "menus/config_save.h"
#include "menus/menu_screens.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {

constexpr Procedure kProc{"configMenu"};
constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kRed = 4;
constexpr int kPromptColumn = 12;
constexpr int kPathRow = 18, kInitRow = 19;

void printLine(const Text& text) { kProc.print(text, true); }

void drawMenu() {
  const TerminalConfig& c = session.config;
  kProc.setColours(kBlack, kCyan);
  kProc.clearTextArea();
  printLine("");
  printLine(Text(29, ' ') + "Configuration Menu");
  printLine(Text(29, ' ') + cp437("──────────────────"));
  printLine("");
  kProc.setColours(kBlue, kCyan);
  printLine("");
  printLine("      1>  ANSI Music   : " + musicLabel(c.music));
  printLine("      2>  Baudrate     : " + c.speed);
  printLine("      3>  Com port     : " + c.port);
  printLine("      4>  Parity       : " + c.parity);
  printLine("      5>  Data Bits    : " + c.dataBits);
  printLine("      6>  Stop Bits    : " + c.stopBits);
  printLine("      7>  Download Path: " + c.downloadPath);
  printLine("      8>  Init String  : " + c.initString);
  printLine("      9>  Save Configuration");
  printLine("      0>  Exit");
  printLine("");
}

// A typed field at (row, 12), black on cyan, then wiped with 25 cyan blanks.
// The configuration file keeps texts between double quotes and cannot hold
// one inside: such a text is refused with the beep and the field stays.
void typeField(int row, const char* prompt, Text& field) {
  kProc.moveCursor(row, kPromptColumn);
  kProc.setColours(kBlack, kCyan);
  Text text;
  const bool typed = kProc.read(text, Console::readLineText, prompt);
  if (typed && text.find('"') == Text::npos) {
    field = text;
  } else if (typed) {
    kProc.beep();
  }
  kProc.setColours(kCyan, kCyan);
  kProc.moveCursor(row, kPromptColumn);
  kProc.print(Text(25, ' '), true);
}

}  // namespace

Screen configMenu() {
  TerminalConfig& c = session.config;
  for (;;) {
    drawMenu();
    kProc.setColours(kRed, kCyan);
    // A read that fails chooses nothing: the menu is drawn again.
    int16_t choice = -1;
    kProc.read(choice, Console::readLineNumber, "      ->");
    switch (choice) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
        stepConfigCycle(choice, c);
        break;
      case 7:
        typeField(kPathRow, "Enter Download Path (I.E. C:\\DOWNLOAD\\):", c.downloadPath);
        break;
      case 8:
        typeField(kInitRow, "Enter Init String:", c.initString);
        break;
      case 9:
        saveConfiguration();
        break;
      case 0:
        kProc.call(SerialLine::close);
        kProc.clearTextArea();
        return Screen::OpenLine;
      default:
        break;
    }
  }
}
