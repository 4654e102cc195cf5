// Choice 9 of the configuration menu: the record to the configuration file
// ("qxcfg.dat" unless the command line named another), and
// "Configuration Saved." at row 19, column 12 only when the file holds it.
// On a failure the old file stays as it was and the beep sounds.
#pragma once

void saveConfiguration();
