// orvane-ansi: shows an ANSI art file, or a capture of a session, as the
// terminal's display emulator draws it, on a page 80 columns wide and as tall
// as the art.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/art_input.h"
#include "viewer/art_page.h"
#include "viewer/page_output.h"
#include "viewer/viewer_options.h"

namespace {

// Draws the art of the file (or standard input) as it is read; false with
// errno set when reading fails.
bool drawInput(int fd, ArtInput::Reading reading, ArtPage::Drawing& drawing) {
  ArtInput input([&](std::string_view art) { drawing.draw(art); }, reading);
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

bool drawFile(const std::string& file, ArtInput::Reading reading, ArtPage::Drawing& drawing) {
  if (file == "-") return drawInput(STDIN_FILENO, reading, drawing);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = drawInput(fd, reading, drawing);
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const ViewerCommandLine commandLine =
      readViewerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (commandLine.exit) {
    std::fputs(commandLine.out.c_str(), stdout);
    std::fputs(commandLine.err.c_str(), stderr);
    return commandLine.status;
  }
  const ViewerOptions& options = commandLine.options;
  ArtPage::Drawing drawing(options.rows, options.quiet);
  const ArtInput::Reading reading =
      options.capture ? ArtInput::Reading::Capture : ArtInput::Reading::ArtFile;
  if (!drawFile(options.file, reading, drawing)) {
    const char* name = options.file == "-" ? "standard input" : options.file.c_str();
    std::fprintf(stderr, "orvane-ansi: cannot read %s: %s\n", name, std::strerror(errno));
    return 1;
  }
  // A page of --rows N scrolls as asked; the growing page only when the art
  // outgrew it, which the reader has to be told.
  if (options.rows == 0 && drawing.scrolledOffRows() > 0)
    std::fprintf(stderr,
                 "orvane-ansi: the art is taller than %d rows: its first %d rows scrolled off "
                 "the page and are not shown\n",
                 ArtPage::kMaxRows, drawing.scrolledOffRows());
  const ArtPage::Page page = drawing.page();
  const std::string out =
      options.cells ? PageOutput::cellDump(page) : PageOutput::terminalText(page);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "orvane-ansi: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
