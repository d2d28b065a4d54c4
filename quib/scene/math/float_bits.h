// A float's bit pattern and back, as the engine uses it: render-state values, the little-endian words its
// file formats store floats in, and hashes of float keys. The host's functions, under the engine's names.
#pragma once

#include "host/base/float_bits.h"

using host_base::FloatBits;
using host_base::FloatFromBits;
