// A face corner of a mesh builder, also as the ".x" reader's helper program sends it.
#pragma once

#include <cstdint>

// A corner of a face: a vertex and a normal of the builder's lists. A zero normal stands for none.
struct HostRMCorner {
    uint32_t vertex = 0;
    uint32_t normal = 0;
};
