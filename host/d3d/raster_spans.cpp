#include "host/d3d/raster_span.h"

#include <atomic>

#include "host/d3d/raster_pixel.h"
#include "host/d3d/raster_state_kernels.h"
#include "host/d3d/testing.h"

namespace host_d3d {
namespace {

std::atomic<bool> g_fastSpans{true};

// The fixed-point attributes the general loop steps, in order.
constexpr int kFixedOrder[] = {kDepth,       kRed,           kGreen,        kBlue, kAlpha,
                               kSpecularRed, kSpecularGreen, kSpecularBlue, kFog};
constexpr int kFloatOrder[] = {kQ, kUQ, kVQ, kRhw};

// The whole pixel pipeline per pixel (ShadePixel) over one row, stepping only the attributes the state
// reads.
void GeneralRow(const SpanJob& job, const RowWalk& rows, int y, int x0, int x1) {
    const PixelPipeline& p = *job.pipeline;
    const int n = x1 - x0;
    uint32_t fixed[kAttributeCount] = {}, step[kAttributeCount] = {};
    FloatRamp ramps[kAttributeCount] = {};
    int stepped[kAttributeCount];
    int count = 0;
    for (int k : kFixedOrder)
        if ((job.live >> k) & 1) {
            FixedRamp(job, rows, k, x0, n, fixed[k], step[k]);
            stepped[count++] = k;
        }
    for (int k : kFloatOrder)
        if ((job.live >> k) & 1) ramps[k] = FloatRampAt(job, rows, k, x0);
    const bool is555 = job.target->is555;
    uint16_t* dst = job.target->Row(y) + x0;
    uint16_t* depth = p.depthTest ? job.target->DepthRow(y) + x0 : nullptr;
    for (int i = 0; i < n; ++i) {
        const PixelInputs in{fixed[kDepth] >> 16,
                             fixed[kRed] >> 16,
                             fixed[kGreen] >> 16,
                             fixed[kBlue] >> 16,
                             fixed[kAlpha] >> 16,
                             fixed[kSpecularRed] >> 16,
                             fixed[kSpecularGreen] >> 16,
                             fixed[kSpecularBlue] >> 16,
                             fixed[kFog] >> 16,
                             ramps[kQ].At(i),
                             ramps[kUQ].At(i),
                             ramps[kVQ].At(i),
                             ramps[kRhw].At(i)};
        ShadePixel(p, job.texture, is555, in, dst + i, depth ? depth + i : nullptr);
        for (int s = 0; s < count; ++s)
            fixed[stepped[s]] += step[stepped[s]];
        for (int k : kFloatOrder)
            ramps[k].Past(i);
    }
}

// The reference loop for every state: the whole pixel pipeline per pixel.
void GeneralSpans(const SpanJob& job, int y, const Span* spans, int count) {
    ForEachRow(job, y, spans, count,
               [&](int row, int x0, int x1, const RowWalk& rows) { GeneralRow(job, rows, row, x0, x1); });
}

// The plain untextured loop: optional depth test (less-or-equal) with write, Gouraud or flat colour,
// written as 5-6-5 or 5-5-5, nothing else. Every pixel costs little, so it is written without
// branches: a pixel failing the depth test (random on small overlapping triangles) rewrites what was
// there.
template <bool kZ, bool k555> void PlainRow(const SpanJob& job, const RowWalk& rows, int y, int x0, int x1) {
    const int n = x1 - x0;
    uint16_t* dst = job.target->Row(y) + x0;
    uint16_t* depth = kZ ? job.target->DepthRow(y) + x0 : nullptr;
    uint32_t z = 0, dz = 0, r, g, b, dr, dg, db;
    if (kZ) FixedRamp(job, rows, kDepth, x0, n, z, dz);
    FixedRamp(job, rows, kRed, x0, n, r, dr);
    FixedRamp(job, rows, kGreen, x0, n, g, dg);
    FixedRamp(job, rows, kBlue, x0, n, b, db);
    for (int i = 0; i < n; ++i) {
        uint32_t colour = Pack(r >> 16, g >> 16, b >> 16, k555);
        if (kZ) {
            uint32_t zi = z >> 16, stored = depth[i];
            uint32_t keep = 0u - uint32_t(zi > stored); // all ones when the test fails
            dst[i] = uint16_t((colour & ~keep) | (dst[i] & keep));
            depth[i] = uint16_t((zi & ~keep) | (stored & keep));
            z += dz;
        } else {
            dst[i] = uint16_t(colour);
        }
        r += dr;
        g += dg;
        b += db;
    }
}

template <bool kZ, bool k555> void PlainSpans(const SpanJob& job, int y, const Span* spans, int count) {
    ForEachRow(job, y, spans, count, [&](int row, int x0, int x1, const RowWalk& rows) {
        PlainRow<kZ, k555>(job, rows, row, x0, x1);
    });
}

} // namespace

uint32_t LiveAttributes(const PixelPipeline& p, const RasterTexture* texture) {
    uint32_t live = 0;
    if (p.depthTest) live |= 1u << kDepth;
    if (texture) live |= (1u << kQ) | (1u << kUQ) | (1u << kVQ);
    if (!texture || !p.decal) live |= (1u << kRed) | (1u << kGreen) | (1u << kBlue);
    if (p.blend) live |= 1u << kAlpha;
    if (p.specular) live |= (1u << kSpecularRed) | (1u << kSpecularGreen) | (1u << kSpecularBlue);
    if (p.fog) live |= p.tableFog ? (1u << kRhw) : (1u << kFog);
    return live;
}

void SetFastSpans(bool on) {
    g_fastSpans = on;
}

SpanKernel ChooseSpanKernel(const PixelPipeline& p, const RasterTexture* texture,
                            const RasterTarget& target) {
    if (!g_fastSpans) return &GeneralSpans;
    if (p.depthTest && p.depthFunc != D3DCMP_LESSEQUAL) return &GeneralSpans;
    // The lane loops address texels with 16-bit multiply-adds: sides and pitch below 32768 texels, the
    // pitch positive and whole texels.
    if (texture &&
        (p.address != D3DTADDRESS_WRAP || texture->bytesPerTexel != 2 || !IsPowerOfTwo(texture->width) ||
         !IsPowerOfTwo(texture->height) || texture->width > 32768 || texture->height > 32768 ||
         texture->pitch <= 0 || texture->pitch % 2 != 0 || texture->pitch / 2 > 32767))
        return &GeneralSpans;
    const int blend = BlendModeOf(p);
    if (blend < 0) return &GeneralSpans;
    const bool fog = p.fog;
    if (fog && !(p.tableFog && p.fogEnd > p.fogStart)) return &GeneralSpans;
    // The plain loop for untextured drawing, the copy for decal texels laid out as the target, the
    // state kernels for the rest.
    const bool plain = !fog && blend == kBlendNone && !p.specular;
    if (plain && !texture && (!p.depthTest || p.depthWrite)) {
        if (p.depthTest) return target.is555 ? &PlainSpans<true, true> : &PlainSpans<true, false>;
        return target.is555 ? &PlainSpans<false, true> : &PlainSpans<false, false>;
    }
    SpanKernel kernel;
    if (plain && texture && p.decal && !p.bilinear && texture->sameLayoutMask) {
        kernel = CopyKernel(p.depthTest);
    } else {
        const TexMode texturing = !texture ? kTexNone : (p.decal ? kTexDecal : kTexModulate);
        kernel = StateKernel(p.depthTest, texturing, texture && p.bilinear, fog, blend != kBlendNone);
    }
    return kernel ? kernel : &GeneralSpans;
}

} // namespace host_d3d

void HostD3DUseFastSpans(bool on) {
    host_d3d::SetFastSpans(on);
}
