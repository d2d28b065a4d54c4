/*
 * Test helpers that read and write whole files in one call, find lines by prefix, wait for a file
 * another process writes, and pack or read little-endian 16- and 32-bit numbers in byte buffers.
 */
#include "tests/support/files.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <thread>

namespace testsupport {

namespace {

// Makes the folders above path; a failure shows when the file is written.
void MakeParentFolders(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error is dropped on purpose: if the folders cannot be made, the ofstream that follows
    // fails to open and nothing is written.
    std::error_code ignored;
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
}

} // namespace

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from parsing as a function declaration; a file that cannot
    // be opened yields an empty vector.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

std::string WaitForText(const std::string& path) {
    // 3000 polls of 10 ms give about 30 seconds; if the file never appears, ReadText returns
    // empty.
    for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadText(path);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    MakeParentFolders(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
    MakeParentFolders(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Bits above 16 are dropped: 0x1234 appends 0x34 then 0x12.
void PutLe16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
    // The bytes promote to int before the shift, so {0x34, 0x12} gives 0x1234.
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    // The low half is at at and the high half at at + 2, the reverse of PutLe32's writes.
    return uint32_t(Le16(bytes, at)) | uint32_t(Le16(bytes, at + 2)) << 16;
}

} // namespace testsupport
