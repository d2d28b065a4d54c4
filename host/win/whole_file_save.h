// The files the programs keep beside themselves (options, setup, hall of fame, levels): read whole and
// saved whole. A save writes the new content to a file beside the old one, flushes it to the disk and
// renames it over the old one, so a reader or a crash sees the old file or the whole new one. Where the
// folder refuses new files but the file may be written, the file is rewritten in place under an
// exclusive lock, which every reader here waits for, so no reader sees it half done.
#pragma once

#include "host/base/export.h"
#include "host/base/types.h"

#include <cstddef>
#include <string>

// The largest such file read or replaced: far above any real one (a settings file holds a few hundred
// bytes, a hall of fame 5204), and small enough that the programs, which read a settings file again at
// every value (some forty times as the menu starts), stay quick with one that large.
constexpr size_t kHostKeptFileMaxBytes = size_t(1) << 20;

enum class HostKeptFileRead {
    kRead,       // text holds the whole file
    kUnreadable, // missing, a folder or unreadable (errno set, ENOENT when missing): the defaults apply
    kRefused,    // another kind of file, or more than limit bytes (errno EINVAL or EFBIG): told
                 // once on stderr; the caller's defaults apply and the file is not replaced
};

// Reads the whole file at a machine path under a shared lock. A FIFO, a device or a file of more than
// limit bytes is refused without waiting for or reading it, and told once per file and run as one line on
// stderr: "Ignoring <path>: not a regular file" or "Ignoring <path>: larger than <limit> bytes".
HOST_API HostKeptFileRead HostReadKeptFile(const std::string& path, size_t limit, std::string& text);

// Makes size bytes the whole content of the file at a program path (through HostResolvePath; the folder
// must exist). A symbolic link is followed and its target saved. The new file keeps the old one's
// permissions, and its owner and group where the saver may give them. FALSE, with the last error set
// (HostLastErrorText names the reason) and the old file untouched, when it cannot be written: a file
// the saver may not write or that has no write permission for anyone (read-only), one that is not a regular
// file or is beyond kHostKeptFileMaxBytes, a full disk or a file-size limit ("File too large", the process
// not stopped by SIGXFSZ). A rewrite in place reserves its room first and puts the old content back when it
// fails all the same.
HOST_API BOOL HostSaveWholeFile(LPCSTR path, const void* bytes, size_t size);

// The same for a path of this machine that is already resolved.
bool HostSaveWholeMachineFile(const std::string& path, const void* bytes, size_t size);
