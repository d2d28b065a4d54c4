// A fresh temporary folder of a benchmark's own, so that two runs at once never share their files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

// A new folder in the system's temporary folder (named prefix and six random characters); empty with
// error set when it cannot be made. The caller removes it.
inline std::filesystem::path MakeTemporaryFolder(const std::string& prefix, std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return {};
    }
    return pattern;
}

// The same, made the current folder.
inline std::filesystem::path EnterTemporaryFolder(const std::string& prefix, std::string& error) {
    std::filesystem::path folder = MakeTemporaryFolder(prefix, error);
    if (!folder.empty()) std::filesystem::current_path(folder);
    return folder;
}

// Removes folder and everything in it, when there is one.
inline void RemoveTemporaryFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

} // namespace bench
