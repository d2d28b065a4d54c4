// Welding of triangle corners into a vertex array, as the model loaders build their sub-meshes: corners
// with equal position and texture coordinates share one vertex, kept in the order the corners first
// occur. Equality is float equality, so -0.0 and +0.0 are one value and a NaN equals nothing (such a
// corner always gets a vertex of its own). An open-addressing table of vertex indices keeps it linear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quib/dp_mesh_records.h"

class CornerWelder {
  public:
    // Sized for about `corners` corners (the table grows past that when needed).
    explicit CornerWelder(size_t corners = 0);

    // The index of corner's vertex: the earlier equal one (x, y, z, tu, tv), else a new vertex (a copy of
    // corner, normal included). -1 when it is new and a sub-mesh's 65535 vertices are already taken.
    int Add(const DPVertex& corner);
    const std::vector<DPVertex>& Vertices() const { return vertices_; }
    // Whether corner can share a vertex at all (it holds no NaN).
    static bool Weldable(const DPVertex& corner);

  private:
    static bool Same(const DPVertex& a, const DPVertex& b);
    static size_t Hash(const DPVertex& v);
    // Doubles the table and enters every indexed vertex again.
    void Grow();

    std::vector<DPVertex> vertices_;
    std::vector<int32_t> slots_; // vertex index, -1 for a free slot; a power of two long
    size_t indexed_ = 0;         // vertices in the table (those without a NaN)
};
