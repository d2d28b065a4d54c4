// A float's bit pattern and back: the form render states take float values in (fog start, end and
// density), the form file formats store floats in, and what hashes of float keys read.
#pragma once

#include <bit>

#include "host/base/types.h"

namespace host_base {

// The IEEE bits of value.
inline DWORD FloatBits(float value) {
    return std::bit_cast<DWORD>(value);
}

// The float whose IEEE bits are bits.
inline float FloatFromBits(DWORD bits) {
    return std::bit_cast<float>(bits);
}

} // namespace host_base
