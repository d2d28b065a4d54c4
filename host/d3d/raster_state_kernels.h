// The state kernels: the span loops of the states the engine draws with beyond the plain untextured
// loop, four pixels at a time, all made from one template over the flags below
// (raster_state_kernels.cpp).
#pragma once

#include "host/d3d/raster.h"

namespace host_d3d {

// Textures are 16-bit, power-of-two and wrapped. kTexCopy: decal texels laid out as the target, copied
// (only without filtering, fog, blending or specular).
enum TexMode { kTexNone, kTexModulate, kTexDecal, kTexCopy };
// SRCALPHA/INVSRCALPHA; ONE/ONE; ZERO/SRCCOLOR; ONE/DESTCOLOR (the shadows': src + dest * dest).
enum BlendMode { kBlendNone, kBlendAlpha, kBlendAdd, kBlendMultiply, kBlendByDestination };

// The blend mode of the pipeline's factors, or -1 when no kernel covers them (the general loop must
// then draw: ChooseSpanKernel takes it).
int BlendModeOf(const PixelPipeline& pipeline);

// The kernel of a state (texturing none, modulate or decal; bilinear read only when textured), or NULL
// where the lane kernels are not built (without SSE2). The depth test is less-or-equal; whether depth is
// written and the blend mode are read from the pipeline. Precondition when blended: BlendModeOf of the
// pipeline the kernel draws with is not -1 (asserted as each triangle is set up).
SpanKernel StateKernel(bool depthTest, TexMode texturing, bool bilinear, bool fog, bool blended);
// The kernel of the decal copy, or NULL where the lane kernels are not built.
SpanKernel CopyKernel(bool depthTest);

} // namespace host_d3d
