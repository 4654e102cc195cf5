// lrzsz's progress as pcz shows it. The sender picks the names lrzsz prints
// ("Receiving: NAME"), and a name may hold any byte but '/' and 0: control
// characters in it, a line end among them, are shown as '_', as the file is
// stored. Elsewhere only CR, LF, tab and backspace pass; any other control
// character shows as '_' too.
#pragma once
#include <string>

namespace Pcz {

// `message` is what lrzsz wrote in one go (one write on its stderr).
std::string shownProgress(const std::string& message);

}  // namespace Pcz
