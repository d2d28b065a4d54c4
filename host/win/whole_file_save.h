// Saving a whole file so that it is never left half-written, as the profile functions, the hall of fame
// and the level editor save theirs: the new content goes to a file beside the old one, is flushed to the
// disk, and then renamed over it, so a reader or a crash sees the old file or the whole new one.
#pragma once

#include "host/base/export.h"
#include "host/base/types.h"

#include <cstddef>
#include <string>

// Makes size bytes the whole content of the file at a program path (through HostResolvePath; the folder
// must exist). The new file keeps the old one's permissions (and owner, where it may). FALSE, with the
// last error set (HostLastErrorText names the reason) and the old file untouched, when it cannot be
// written. A file that may be written in a folder that refuses new files is rewritten in place instead:
// the room is reserved first, and a write that fails part-way puts the old content back.
HOST_API BOOL HostSaveWholeFile(LPCSTR path, const void* bytes, size_t size);

// The same for a path of this machine that is already resolved.
bool HostSaveWholeMachineFile(const std::string& path, const void* bytes, size_t size);
