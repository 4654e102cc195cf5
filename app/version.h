// What --version prints: the program's name and version, and the libraries
// this build was made with.
#pragma once
#include <string>

std::string versionText();
