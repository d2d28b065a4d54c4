// The state kernels: the span loops of the states the engine draws with beyond the plain untextured
// loop, four pixels at a time, all made from one template over the flags below
// (raster_state_kernels.cpp).
#pragma once

#include "host/d3d/raster.h"

namespace host_d3d {

enum DepthMode { kDepthOff, kDepthWrite, kDepthTestOnly }; // test: less-or-equal
// Textures are 16-bit, power-of-two and wrapped. kTexCopy: decal texels laid out as the target, copied
// (only without filtering, fog, blending or specular).
enum TexMode { kTexNone, kTexModulate, kTexDecal, kTexCopy };
// SRCALPHA/INVSRCALPHA; ONE/ONE; ZERO/SRCCOLOR.
enum BlendMode { kBlendNone, kBlendAlpha, kBlendAdd, kBlendMultiply };

// The kernel of a state (texturing none, modulate or decal; bilinear read only when textured), or NULL
// where the lane kernels are not built (without SSE2).
SpanKernel StateKernel(DepthMode depth, TexMode texturing, bool bilinear, bool fog, BlendMode blend);
// The kernel of the decal copy, or NULL where the lane kernels are not built.
SpanKernel CopyKernel(DepthMode depth);

} // namespace host_d3d
