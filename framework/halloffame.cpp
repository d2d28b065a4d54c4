/*
 * Keeps a score table in one heap array, ordered highest first by Insert, and moves it to and from
 * a file whose 32-bit values are stored low byte first. Read overwrites entries only after
 * checking the count and the length, and Write saves Encode's image in one call.
 */
#include "framework/halloffame.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/save_failure.h"
#include "host/win/paths.h"
#include "host/win/whole_file_save.h"

namespace {

// Works on the unsigned bits, so negative scores round-trip: -1 is stored as four 0xFF bytes.
void PutLe32(unsigned char* at, int32_t value) {
    uint32_t bits = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int32_t GetLe32(const unsigned char* at) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(at[i]) << (8 * i);
    return int32_t(bits);
}

// The whole file image of a table.
std::vector<unsigned char> Encode(const HallOfFameEntry* entries, int count) {
    // A 4-byte count, then 260 bytes per entry: 4 + 20 × 260 = 5,204 bytes for 20 entries.
    std::vector<unsigned char> bytes(size_t(kHallOfFameCountBytes) + size_t(count) * kHallOfFameRecordBytes);
    PutLe32(bytes.data(), count);
    unsigned char* at = bytes.data() + kHallOfFameCountBytes;
    for (int i = 0; i < count; ++i, at += kHallOfFameRecordBytes) {
        std::memcpy(at, entries[i].name, kHallOfFameNameBytes);
        PutLe32(at + kHallOfFameNameBytes, entries[i].score);
    }
    return bytes;
}

} // namespace

void HallOfFame::Allocate(int n) {
    Free();
    if (n <= 0) return;
    m_pEntries = new HallOfFameEntry[size_t(n)]();
    m_nCount = n;
}

void HallOfFame::Free() {
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_nCount = 0;
}

int HallOfFame::Insert(const char* name, int score) {
    int at = 0;
    // A tie goes below the entries already there: with scores 50, 40, 40, 10, inserting 40 stops
    // at index 3 and pushes the 10 out.
    while (at < m_nCount && m_pEntries[at].score >= score)
        ++at;
    // Also taken on an empty table, and nothing moves.
    if (at >= m_nCount) return 0;
    for (int n = m_nCount - 1; n > at; --n)
        m_pEntries[n] = m_pEntries[n - 1];
    HallOfFameEntry& entry = m_pEntries[at];
    // Zeroing first keeps the name terminated when strncpy stops at 255 characters, and leaves it
    // empty for a null name.
    std::memset(entry.name, 0, sizeof entry.name);
    if (name) std::strncpy(entry.name, name, sizeof entry.name - 1);
    entry.score = score;
    return 1;
}

int HallOfFame::GetTopScore() const {
    return m_nCount > 0 ? m_pEntries[0].score : 0;
}

int HallOfFame::Read(const char* path) {
    std::string machinePath, file;
    if (!path || !HostResolvePath(path, machinePath, false) ||
        HostReadKeptFile(machinePath, kHostKeptFileMaxBytes, file) != HostKeptFileRead::kRead)
        return 0;
    const size_t records = size_t(m_nCount) * kHallOfFameRecordBytes;
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    // A table never allocated has count 0, so only a file whose count is 0 passes.
    if (file.size() < size_t(kHallOfFameCountBytes) || GetLe32(bytes) != m_nCount) return 0;
    // A short file leaves the old table as it was.
    if (file.size() < size_t(kHallOfFameCountBytes) + records) return 0;
    const unsigned char* at = bytes + kHallOfFameCountBytes;
    for (int i = 0; i < m_nCount; ++i, at += kHallOfFameRecordBytes) {
        std::memcpy(m_pEntries[i].name, at, kHallOfFameNameBytes);
        // A name filling all 256 bytes in the file loses its last byte to the terminator.
        m_pEntries[i].name[kHallOfFameNameBytes - 1] = '\0';
        m_pEntries[i].score = GetLe32(at + kHallOfFameNameBytes);
    }
    return 1;
}

int HallOfFame::Write(const char* path) const {
    if (!path) return 0;
    std::vector<unsigned char> bytes = Encode(m_pEntries, m_nCount);
    // Saved whole or not at all: a failure or crash mid-write keeps the old scores.
    if (!HostSaveWholeFile(path, bytes.data(), bytes.size())) {
        ReportSaveFailure(path);
        return 0;
    }
    return 1;
}
