#include "quib/scene/mesh/corner_weld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "host/base/float_bits.h"

CornerWelder::CornerWelder(size_t corners) {
    // A sub-mesh never holds more vertices than 16-bit indices reach, whatever the corners; the table
    // holds them at most half full.
    const size_t most = std::min(corners, size_t(kMaxSubMeshElements));
    slots_.assign(std::max(size_t(16), std::bit_ceil(2 * most)), -1);
    vertices_.reserve(most);
}

bool CornerWelder::Weldable(const DPVertex& v) {
    return !(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || std::isnan(v.tu) || std::isnan(v.tv));
}

bool CornerWelder::Same(const DPVertex& a, const DPVertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.tu == b.tu && a.tv == b.tv;
}

size_t CornerWelder::Hash(const DPVertex& v) {
    uint64_t h = 0x243F6A8885A308D3ull;
    for (float value : {v.x, v.y, v.z, v.tu, v.tv}) {
        value += 0.0f; // -0 and +0 hash alike
        h = (h ^ host_base::FloatBits(value)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    return size_t(h);
}

void CornerWelder::Grow() {
    std::vector<int32_t> old(2 * slots_.size(), -1);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (int32_t index : old) {
        if (index < 0) continue;
        size_t slot = Hash(vertices_[size_t(index)]) & mask;
        while (slots_[slot] >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = index;
    }
}

int CornerWelder::Add(const DPVertex& corner) {
    // A NaN corner would never be found again: it gets a vertex without entering the table.
    const bool comparable = Weldable(corner);
    size_t slot = 0;
    if (comparable) {
        const size_t mask = slots_.size() - 1;
        for (slot = Hash(corner) & mask; slots_[slot] >= 0; slot = (slot + 1) & mask)
            if (Same(vertices_[size_t(slots_[slot])], corner)) return slots_[slot];
    }
    if (vertices_.size() >= size_t(kMaxSubMeshElements)) return -1;
    const int index = int(vertices_.size());
    vertices_.push_back(corner);
    if (comparable) {
        slots_[slot] = index;
        if (2 * ++indexed_ > slots_.size()) Grow();
    }
    return index;
}
