/*
 * Moves .dpm tile files field by field through little-endian byte buffers. The header goes as one
 * 300-byte block at fixed offsets. Vertices and triangles pass through one reused buffer of up to
 * 1024 records. DpmGridFits and DpmHeaderProblem check that a header's counts, sizes and name
 * describe a tile, and DpmFileBytes gives the whole file's length from those counts.
 */
#include "quib/scene/world/dpm_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/base/float_bits.h"

namespace {

// Vertices and triangles move through a buffer of this many records at a time.
constexpr size_t kRecordsPerChunk = 1024;

uint32_t GetU32(const uint8_t* p) {
    // Built from the lowest byte up, so the value is the same on any host: bytes 01 02 00 00 give
    // 513.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

float GetF32(const uint8_t* p) {
    return host_base::FloatFromBits(GetU32(p));
}

void PutF32(uint8_t* p, float value) {
    PutU32(p, host_base::FloatBits(value));
}

uint16_t GetU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void PutU16(uint8_t* p, uint16_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

bool ReadBytes(FILE* file, uint8_t* bytes, size_t n) {
    // With an element size of 1, fread returns a byte count, so any short read is caught.
    return std::fread(bytes, 1, n, file) == n;
}

bool WriteBytes(FILE* file, const uint8_t* bytes, size_t n) {
    return std::fwrite(bytes, 1, n, file) == n;
}

// The header's float fields in file order.
float* HeaderFloats(DpmFile& h, int i) {
    // The order matches the file offsets 0 to 24, four bytes apart; i must be 0 to 6.
    float* fields[] = {&h.originX, &h.originY, &h.originZ, &h.sizeX, &h.sizeZ, &h.centreX, &h.centreZ};
    return fields[i];
}

constexpr int kHeaderFloats = 7;
// cols follows the seven floats (7 x 4 = 28); the 256-byte name from 36 ends at 292, and the two
// counts fill the header to 300.
constexpr size_t kColsOffset = 28;
constexpr size_t kRowsOffset = 32;
constexpr size_t kNameOffset = 36;
constexpr size_t kVertexCountOffset = 292;
constexpr size_t kTriangleCountOffset = 296;

} // namespace

bool DpmGridFits(int cols, int rows) {
    if (cols < 1 || rows < 1 || cols > kMaxSubMeshElements || rows > kMaxSubMeshElements) return false;
    // Each side is bounded before the products, which are taken in long long: 10 x 10 cells need
    // 121 vertices and 200 triangles.
    const long long vertices = (long long)(cols + 1) * (rows + 1);
    const long long triangles = 2LL * cols * rows;
    return vertices <= kMaxSubMeshElements && triangles <= kMaxSubMeshElements;
}

const char* DpmHeaderProblem(const DpmFile& h) {
    if (!DpmGridFits(h.cols, h.rows)) return "the grid has no cells or too many for 16-bit counts";
    // The grid already fits, so these int products stay within kMaxSubMeshElements.
    if (h.vertexCount != uint32_t((h.cols + 1) * (h.rows + 1))) return "the vertex count is not the grid's";
    if (h.triangleCount != uint32_t(2 * h.cols * h.rows)) return "the triangle count is not the grid's";
    if (!std::isfinite(h.sizeX) || !std::isfinite(h.sizeZ) || !(h.sizeX > 0) || !(h.sizeZ > 0))
        return "the tile has no positive size";
    // Only the origin's x and z are checked; origin y and both centres are not.
    if (!std::isfinite(h.originX) || !std::isfinite(h.originZ)) return "the tile has no place";
    // The name needs a NUL somewhere in its 256 bytes.
    if (!std::memchr(h.textureName, 0, sizeof h.textureName)) return "the texture name is not terminated";
    return nullptr;
}

size_t DpmFileBytes(const DpmFile& h) {
    // 10 x 10 cells: 300 + 32 x 121 + 6 x 200 = 5372 bytes.
    return kDpmHeaderBytes + kDpmVertexBytes * h.vertexCount + kDpmTriangleBytes * h.triangleCount;
}

bool ReadDpmHeader(FILE* file, DpmFile& h) {
    uint8_t bytes[kDpmHeaderBytes];
    // On a short read, h is left untouched.
    if (!ReadBytes(file, bytes, sizeof bytes)) return false;
    for (int i = 0; i < kHeaderFloats; ++i)
        *HeaderFloats(h, i) = GetF32(bytes + 4 * i);
    // Values above INT32_MAX become negative and fail DpmGridFits.
    h.cols = int32_t(GetU32(bytes + kColsOffset));
    h.rows = int32_t(GetU32(bytes + kRowsOffset));
    // Copied raw; termination is checked only by DpmHeaderProblem.
    std::memcpy(h.textureName, bytes + kNameOffset, sizeof h.textureName);
    h.vertexCount = GetU32(bytes + kVertexCountOffset);
    h.triangleCount = GetU32(bytes + kTriangleCountOffset);
    return true;
}

bool WriteDpmHeader(FILE* file, const DpmFile& header) {
    // A copy, because HeaderFloats takes a non-const header.
    DpmFile h = header;
    uint8_t bytes[kDpmHeaderBytes] = {};
    for (int i = 0; i < kHeaderFloats; ++i)
        PutF32(bytes + 4 * i, *HeaderFloats(h, i));
    PutU32(bytes + kColsOffset, uint32_t(h.cols));
    PutU32(bytes + kRowsOffset, uint32_t(h.rows));
    // Only the name and its terminator: the rest of the field stays zero, so equal tiles give equal files.
    const size_t length = strnlen(h.textureName, sizeof h.textureName - 1);
    std::memcpy(bytes + kNameOffset, h.textureName, length);
    PutU32(bytes + kVertexCountOffset, h.vertexCount);
    PutU32(bytes + kTriangleCountOffset, h.triangleCount);
    return WriteBytes(file, bytes, sizeof bytes);
}

bool ReadDpmVertices(FILE* file, DPVertex* vertices, size_t n) {
    // n = 0 gives an empty buffer and no reads; n = 2500 reads 1024, 1024, then 452 records.
    std::vector<uint8_t> bytes(kDpmVertexBytes * std::min(n, kRecordsPerChunk));
    for (size_t done = 0; done < n;) {
        const size_t batch = std::min(n - done, kRecordsPerChunk);
        // A failure partway leaves earlier batches already stored in vertices.
        if (!ReadBytes(file, bytes.data(), batch * kDpmVertexBytes)) return false;
        for (size_t i = 0; i < batch; ++i) {
            const uint8_t* p = bytes.data() + i * kDpmVertexBytes;
            float f[8];
            for (int k = 0; k < 8; ++k)
                f[k] = GetF32(p + 4 * k);
            // Same field order as WriteDpmVertices.
            vertices[done + i] = DPVertex{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
        }
        done += batch;
    }
    return true;
}

bool WriteDpmVertices(FILE* file, const DPVertex* vertices, size_t n) {
    std::vector<uint8_t> bytes(kDpmVertexBytes * std::min(n, kRecordsPerChunk));
    for (size_t done = 0; done < n;) {
        const size_t batch = std::min(n - done, kRecordsPerChunk);
        for (size_t i = 0; i < batch; ++i) {
            const DPVertex& v = vertices[done + i];
            const float f[8] = {v.x, v.y, v.z, v.tu, v.tv, v.nx, v.ny, v.nz};
            for (int k = 0; k < 8; ++k)
                PutF32(bytes.data() + i * kDpmVertexBytes + 4 * k, f[k]);
        }
        // A failed write leaves earlier batches already in the file.
        if (!WriteBytes(file, bytes.data(), batch * kDpmVertexBytes)) return false;
        done += batch;
    }
    return true;
}

bool ReadDpmTriangles(FILE* file, DPTriangle* triangles, size_t n) {
    std::vector<uint8_t> bytes(kDpmTriangleBytes * std::min(n, kRecordsPerChunk));
    for (size_t done = 0; done < n;) {
        const size_t batch = std::min(n - done, kRecordsPerChunk);
        if (!ReadBytes(file, bytes.data(), batch * kDpmTriangleBytes)) return false;
        for (size_t i = 0; i < batch; ++i)
            for (int k = 0; k < 3; ++k)
                triangles[done + i].v[k] = GetU16(bytes.data() + i * kDpmTriangleBytes + 2 * k);
        done += batch;
    }
    return true;
}

bool WriteDpmTriangles(FILE* file, const DPTriangle* triangles, size_t n) {
    std::vector<uint8_t> bytes(kDpmTriangleBytes * std::min(n, kRecordsPerChunk));
    for (size_t done = 0; done < n;) {
        const size_t batch = std::min(n - done, kRecordsPerChunk);
        for (size_t i = 0; i < batch; ++i)
            for (int k = 0; k < 3; ++k)
                PutU16(bytes.data() + i * kDpmTriangleBytes + 2 * k, triangles[done + i].v[k]);
        if (!WriteBytes(file, bytes.data(), batch * kDpmTriangleBytes)) return false;
        done += batch;
    }
    return true;
}
