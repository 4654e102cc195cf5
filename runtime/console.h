// The console: three text pages of 80 x 25 in PC colours, a cursor per page,
// a text area, printing, line input, a key poll and programmable function
// keys. Written once over the video memory and shared by every host; an
// argument out of range raises 5 "Illegal function call" and does nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "runtime/text.h"

namespace Console {

// Back to the state at program start: page 0 written and shown, cursors at
// (1, 1), colours 7 on 0, text area 1..24, key line shown, no soft keys.
void reset();

void selectPages(int written, int shown);
// foreground 0-31 (16-31 blink), background 0-15 (8-15 as 0-7), border 0-15.
void setColours(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                std::optional<int> border = std::nullopt);
void setTextArea(int top, int bottom);
void clearTextArea();
void print(const Text& text, bool lineEnd);
void printNumber(float value, bool lineEnd);
void moveCursor(int row, int column);
int cursorRow();
int cursorColumn();

// Line input: shows the prompt as it stands, reads one edited line ended by
// Enter, cursor to the next row. See line_input.h for the parsing.
Text readLineText(const Text& prompt);
int16_t readLineNumber(const Text& prompt);
// A field of free text, handed back as typed (no item parsing): `initial`
// stands typed already and at most `maxLength` characters are taken (further
// ones are ignored). Only text is taken: function keys are not. Esc cancels
// the field: nothing is handed back. With `movedOn`, Tab and Down also end
// the field, with the text as it stands, and set it.
std::optional<Text> readLineAsTyped(const Text& prompt, const Text& initial, size_t maxLength,
                                    bool* movedOn = nullptr);

// The cursor is hidden but while a field is being typed in: where it stands
// then on the page shown, for the front end to show it; nothing otherwise.
void showFieldCursor(bool shown);
std::optional<std::pair<int, int>> fieldCursor();

// "" when no key; one character for an ordinary key or a programmed function
// key; character 0 and the scan code for any other extended key.
Text pollKey();
// pollKey would return a key; nothing is taken.
bool keyWaiting();
// Shift was held with the key pollKey returned last (the PC's keyboard
// flags); false after a poll that found no key.
bool shiftHeld();
// The Shift, Alt and Ctrl the terminal told with that key (KeyModifier's
// bits), where the host knows them; 0 after a poll that found no key.
uint8_t modifiersHeld();
void setSoftKey(int key, const Text& text);
void hideKeyLine();

// What the front end needs to show the screen.
int writtenPage();
int foreground();
int background();
int border();
int textTop();
int textBottom();
bool keyLineHidden();

// Writes a child program's output at the cursor of the page written to as
// teletype text: CR, LF, BS, TAB and BEL act, escape sequences are dropped,
// other bytes are shown.
void teletype(const Text& bytes);

}  // namespace Console
