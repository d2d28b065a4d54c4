#include "host/win/profile.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "host/win/ini_document.h"
#include "host/win/last_error.h"
#include "host/win/paths.h"
#include "host/win/whole_file_save.h"

namespace {

// One profile call at a time in this process, so a read never sees another thread's half-done edit.
std::mutex g_profileLock;

// The document of a program path; a file that is missing, unreadable or refused reads as empty.
IniDocument LoadForReading(LPCSTR file) {
    std::string path, text;
    if (file && HostResolvePath(file, path, false) &&
        HostReadKeptFile(path, kHostKeptFileMaxBytes, text) == HostKeptFileRead::kRead)
        return IniDocument(text);
    return IniDocument();
}

bool HasLineBreak(const char* text) {
    return std::strpbrk(text, "\r\n") != nullptr;
}

// Names that a line of the file could not carry back: a section name with ']', a key with '=' or one
// that would read as a section header or a comment.
bool CanStore(LPCSTR section, LPCSTR key) {
    if (HasLineBreak(section) || std::strchr(section, ']')) return false;
    if (!key) return true;
    const char* first = key + std::strspn(key, " \t\v\f");
    return !HasLineBreak(key) && !std::strchr(key, '=') && *first != '[' && *first != ';';
}

// The value as the platform hands it out: one pair of enclosing quotes removed.
std::string Unquoted(const std::string& value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

std::string TrimmedDefault(LPCSTR defaultValue) {
    std::string text = defaultValue ? defaultValue : "";
    size_t end = text.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

DWORD CopyCut(const std::string& text, LPSTR buffer, DWORD size) {
    size_t count = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return DWORD(count);
}

// Copies names as a list of terminated strings ending with an extra terminator. A list that does not
// fit is cut, still ends with two terminators, and returns size - 2, as the platform does.
DWORD CopyNameList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return DWORD(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// Decimal with an optional sign, stopping at the first non-digit; wraps like the platform's UINT.
UINT ParseLeadingInteger(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    UINT value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + UINT(text[i] - '0');
    return negative ? 0u - value : value;
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR file) {
    if (!buffer || size == 0) return 0;
    std::lock_guard<std::mutex> guard(g_profileLock);
    IniDocument document = LoadForReading(file);
    if (!section) return CopyNameList(document.SectionNames(), buffer, size);
    if (!key) return CopyNameList(document.KeyNames(section), buffer, size);
    std::string value;
    if (document.Find(section, key, value)) return CopyCut(Unquoted(value), buffer, size);
    return CopyCut(TrimmedDefault(defaultValue), buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    if (!section || !key) return UINT(defaultValue);
    std::lock_guard<std::mutex> guard(g_profileLock);
    std::string value;
    if (!LoadForReading(file).Find(section, key, value)) return UINT(defaultValue);
    return ParseLeadingInteger(value);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section || !file || !CanStore(section, key)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(g_profileLock);
    std::string path, text;
    if (!HostResolvePath(file, path, true)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // An existing file that cannot be read, or is refused, is left alone: writing would lose its lines.
    if (HostReadKeptFile(path, kHostKeptFileMaxBytes, text) != HostKeptFileRead::kRead && errno != ENOENT) {
        HostSetLastErrorFromErrno(errno);
        return FALSE;
    }
    IniDocument document(text);
    bool changed = true;
    if (!key) {
        changed = document.DeleteSection(section);
    } else if (!value) {
        changed = document.DeleteKey(section, key);
    } else {
        document.Set(section, key, value);
    }
    if (!changed) return TRUE; // nothing to delete: the file stays as it is (or absent)
    const std::string saved = document.Text();
    return HostSaveWholeMachineFile(path, saved.data(), saved.size()) ? TRUE : FALSE;
}
