/*
 * Checks what is needed to start helper programs through a shell: quoting the words of a command,
 * finding the helper folder, building the search path, choosing the shell and making its start-up
 * script. Quoting and the script are tried on the real /bin/sh through runSh, which returns the
 * output and, if asked, the exit status. The other results are compared as text, some of them
 * against folders made under /tmp.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "host/linux/child_program.h"

namespace {
// What /bin/sh makes of a command line.
std::string runSh(const std::string& line, int* status = nullptr) {
  FILE* p = popen(line.c_str(), "r");
  std::string out;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  // pclose returns a wait status, not an exit code; a shell ended by a signal gives -1 here.
  const int s = pclose(p);
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

TEST(CommandLine, EveryWordArrivesWholeAndRunsNothing) {
  // printf repeats its format for each further word, so every word comes out in its own brackets
  // and even the empty one shows, as "[]".
  const std::vector<Text> words = {"printf", "[%s]\\n", "two words", "it's", "a;b",
                                   "$HOME",  "`id`",    "\"q\"",     "\\",   "*",
                                   "",       "x|y&z>w", "$(echo no)"};
  const std::string out = runSh(shellCommand(words));
  EXPECT_EQ(out,
            "[two words]\n[it's]\n[a;b]\n[$HOME]\n[`id`]\n[\"q\"]\n[\\]\n[*]\n[]\n"
            "[x|y&z>w]\n[$(echo no)]\n");
  // No quote can stand inside single quotes: the text is closed, an escaped quote added and the
  // text opened again.
  EXPECT_EQ(shellQuote("it's"), "'it'\\''s'");
}

TEST(CommandLine, HelperFolderBesideTheExecutable) {
  EXPECT_EQ(helperFolder("/usr/bin/orvane"), "/usr/bin/../libexec/orvane");
  EXPECT_EQ(childPath("/opt/h", "/usr/bin:/bin"), "/opt/h:/usr/bin:/bin");
  EXPECT_EQ(childPath("/opt/h", nullptr), "/opt/h:/usr/local/bin:/usr/bin:/bin");
  // No colon in front, since an empty entry in PATH means the current folder.
  EXPECT_EQ(childPath("", "/bin"), "/bin");

  // A build tree: orvane and libexec/orvane in one folder.
  char folder[] = "/tmp/orvane-helpers-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const std::string root = folder;
  ASSERT_EQ(system(("mkdir -p " + root + "/libexec/orvane").c_str()), 0);
  // A libexec/orvane beside the executable is taken; bin/ below has none, so there the path goes
  // up through "..".
  EXPECT_EQ(helperFolder(root + "/orvane"), root + "/libexec/orvane");
  ASSERT_EQ(system(("mkdir -p " + root + "/bin " + root + "/libexec/orvane").c_str()), 0);
  EXPECT_EQ(helperFolder(root + "/bin/orvane"), root + "/bin/../libexec/orvane");
  ASSERT_EQ(system(("rm -rf " + root).c_str()), 0);
}

TEST(CommandLine, TheShellIsShDashOrBashElseBinSh) {
  EXPECT_EQ(chosenShell("/bin/sh"), "/bin/sh");
  if (access("/bin/bash", X_OK) == 0) {
    EXPECT_EQ(chosenShell("/bin/bash"), "/bin/bash");
  }
  EXPECT_EQ(chosenShell("/usr/bin/zsh"), "/bin/sh");
  // The name fits, but there is no such program to run.
  EXPECT_EQ(chosenShell("/bin/no-such/bash"), "/bin/sh");
  EXPECT_EQ(chosenShell("bash"), "/bin/sh");  // not a path
  EXPECT_EQ(chosenShell(nullptr), "/bin/sh");
  EXPECT_EQ(chosenShell(""), "/bin/sh");
}

TEST(CommandLine, TheStartUpFileMakesExitInAnyCaseLeave) {
  char path[] = "/tmp/orvane-rc-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string script = exitStartupScript(false);
  ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
  // The script has to be written out before the shells below read it.
  close(fd);
  for (const char* word : {"EXIT", "Exit", "eXIt", "exiT", "exit"}) {
    int status = -1;
    // If the word did not leave the shell, "exit 9" would be reached; 3 also shows that the
    // argument is passed on.
    runSh(std::string("/bin/sh -c '. ") + path + "; " + word + " 3; exit 9'", &status);
    EXPECT_EQ(status, 3) << word;
  }
  unlink(path);
}
}  // namespace
