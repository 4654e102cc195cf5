/*
 * Joins the --version text from adjacent literals, so each macro must expand to one.
 */
#include "app/version.h"

std::string versionText() {
  return "Orvane " ORVANE_VERSION
         " Beta\n"
         "Built with ncursesw " ORVANE_NCURSESW_VERSION ", libtelnet " ORVANE_LIBTELNET_VERSION
         ", SDL2 " ORVANE_SDL2_VERSION " (for sound)\n";
}
