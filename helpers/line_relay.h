// Runs a transfer program against the serial line through pipes that pcz
// joins to the line. The program never holds the line itself: on its way
// out lrzsz drains and then flushes its tty, and on a pseudo-terminal that
// flush throws away the last bytes the far end has not read yet (the final
// ACK of a Ymodem batch, say). Through a pipe nothing is flushed, and pcz
// hands on every byte the program wrote before it lets the line go.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Pcz {

// Limits on progress, as lrzsz reports it (helpers/transfer_progress.h).
struct RunLimits {
  // A download that received no new file data for this long, counted from
  // the last data or from the start, is ended: the far end has gone, though
  // the line may not be quiet (lrzsz itself would wait for ever). 0: none.
  int stallSeconds = 0;
  // An upload whose sender is on the file's last block, with nothing from
  // the line for this long once all it wrote has left, is ended: the
  // receiver will not confirm. 0: no limit.
  int confirmSeconds = 0;
  int64_t uploadSize = 0;     // the file being sent
  int64_t blockLength = 128;  // its Xmodem or Ymodem blocks (lrzsz's -k: 1024)
  // Bytes the terminal had already read from the line: the program gets
  // them before the line's own.
  std::string ahead;
  // A Zmodem download the terminal started by itself on a header in the
  // line's text: without a sender's answer (helpers/zmodem_answer.h) within
  // this long, or before the program ends, it was no start, and every byte
  // from the line (the ahead ones first) is kept for the terminal to show.
  // 0: no such watch.
  int answerSeconds = 0;
};

struct RunOutcome {
  int status = -1;             // the wait status; -1 when no child could be started
  bool lineLost = false;       // the line hung up or failed
  bool stalled = false;        // stallSeconds ended it
  bool unconfirmed = false;    // confirmSeconds ended it
  bool terminalEnded = false;  // SIGTERM or SIGHUP reached pcz
  bool noAnswer = false;       // answerSeconds: no sender answered
  std::string heard;           // with noAnswer: what the line sent, in order
};

// `argv` includes the program's name. The program's stderr (its progress)
// goes to pcz's stdout as shownProgress() makes it. The program ends when
// pcz does, however pcz ends; when the line is lost, a limit runs out or
// the terminal ends, it is asked to stop (SIGTERM), then killed if it lingers.
RunOutcome runOnLine(const std::string& path, const std::vector<std::string>& argv, int lineFd,
                     const RunLimits& limits);

}  // namespace Pcz
