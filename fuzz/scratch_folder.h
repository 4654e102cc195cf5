// A new folder under the temporary directory for the files a fuzz target
// writes, so that the working directory stays where libFuzzer reads its
// corpus from. `fail` (which does not return) is called when none can be made.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

template <class Fail>
std::string newScratchFolder(Fail fail) {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) fail("no temporary folder");
  return pattern;
}
