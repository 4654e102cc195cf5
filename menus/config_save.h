// Choice 9 of the configuration menu: the record to the configuration file,
// and "Configuration Saved." at row 19, column 12 only when the file holds
// it. On a failure the old file stays as it was, the beep sounds and a
// message in the same place says why; it stays until a key.
#pragma once

void saveConfiguration();
