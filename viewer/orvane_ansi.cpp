// orvane-ansi: shows an ANSI art file as the terminal's display emulator
// draws it, on a page 80 columns wide and as tall as the art.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "viewer/art_input.h"
#include "viewer/art_page.h"
#include "viewer/page_output.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvane-ansi [--cells] [--rows N] [FILE]\n"
    "Draws FILE (standard input when FILE is \"-\" or absent) with the Orvane\n"
    "display emulator on a page 80 columns wide and prints the result.\n"
    "\n"
    "  --cells     print every cell as a character:attribute hex pair\n"
    "  --rows N    use a page of exactly N rows (1-1000); taller art scrolls,\n"
    "              as it does on the terminal's 25-row screen\n"
    "  --help      show this help\n"
    "\n"
    "Without --rows the page grows with the art, up to 1000 rows. Drawing\n"
    "stops at the first end-of-file character (26), as DOS TYPE does; a SAUCE\n"
    "record at the end of the file is never drawn.\n";

struct Options {
  bool cells = false;
  int rows = 0;
  std::string file = "-";
};

[[noreturn]] void usageError(const std::string& message) {
  std::fprintf(stderr, "orvane-ansi: %s\nTry 'orvane-ansi --help'.\n", message.c_str());
  std::exit(2);
}

int parseRows(std::string_view text) {
  int rows = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rows);
  if (error != std::errc() || end != text.data() + text.size() || rows < 1 ||
      rows > ArtPage::kMaxRows)
    usageError("--rows wants a number from 1 to 1000, not '" + std::string(text) + "'");
  return rows;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  bool haveFile = false;
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsDone && arg == "--") {
      optionsDone = true;
    } else if (!optionsDone && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (!optionsDone && arg == "--cells") {
      options.cells = true;
    } else if (!optionsDone && arg == "--rows") {
      if (i + 1 >= argc) usageError("--rows wants a number");
      options.rows = parseRows(argv[++i]);
    } else if (!optionsDone && arg.starts_with("--rows=")) {
      options.rows = parseRows(arg.substr(7));
    } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
      usageError("unknown option '" + std::string(arg) + "'");
    } else if (haveFile) {
      usageError("only one file can be shown at a time");
    } else {
      options.file = std::string(arg);
      haveFile = true;
    }
  }
  return options;
}

// Draws the art of the file (or standard input) as it is read; false with
// errno set when reading fails.
bool drawInput(int fd, ArtPage::Drawing& drawing) {
  ArtInput input([&](std::string_view art) { drawing.draw(art); });
  char buffer[65536];
  while (!input.done()) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) {
      input.finish();
    } else if (got > 0) {
      input.take(std::string_view(buffer, static_cast<size_t>(got)));
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool drawFile(const std::string& file, ArtPage::Drawing& drawing) {
  if (file == "-") return drawInput(STDIN_FILENO, drawing);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = drawInput(fd, drawing);
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  ArtPage::Drawing drawing(options.rows);
  if (!drawFile(options.file, drawing)) {
    const char* name = options.file == "-" ? "standard input" : options.file.c_str();
    std::fprintf(stderr, "orvane-ansi: cannot read %s: %s\n", name, std::strerror(errno));
    return 1;
  }
  const ArtPage::Page page = drawing.page();
  const std::string out =
      options.cells ? PageOutput::cellDump(page) : PageOutput::terminalText(page);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "orvane-ansi: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
