// The command line of orvane-ansi: `orvane-ansi [options] [FILE]`. Every
// option is one line of the table in viewer_options.cpp; the help text is
// made from that table.
#pragma once
#include <string>
#include <vector>

struct ViewerOptions {
  bool cells = false;
  int rows = 0;  // 0: the page grows with the art
  bool quiet = false;
  std::string file = "-";
  bool capture = false;  // draw every byte, as the terminal drew the session
};

struct ViewerCommandLine {
  bool exit = false;  // help, version or an error: print, end with status
  int status = 0;     // 0 after --help or --version, 2 after an error
  std::string out;    // for standard output
  std::string err;    // for standard error
  ViewerOptions options;
};

// Reads the arguments after the program's name; --help and --version end the
// reading at once.
ViewerCommandLine readViewerCommandLine(const std::vector<std::string>& arguments);
