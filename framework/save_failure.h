// The files the programs save beside themselves (options and players, the solved level, the hall of
// fame, edited levels) live in the package folder, which the player may not be able to write. A save
// that fails is told, once per file and program run, as one line on the standard error stream and in the
// message log: "Cannot save <file>: <reason>". The program goes on as before.
#pragma once

#include "host/base/types.h"

// Tells that the file at path (a program path) could not be saved, with the reason the host's last error
// gives; call it right after the failed write. Later failures of the same file in this run are not told
// again.
void ReportSaveFailure(const char* path);

// WritePrivateProfileStringA, telling a failure through ReportSaveFailure. Returns its result.
BOOL SaveProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
