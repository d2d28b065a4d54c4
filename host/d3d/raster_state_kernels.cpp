// One four-lane loop for every state, in named steps: the ramps of a row, then for each group of four
// pixels the depth test, the texture sample (with the colour key), the texture blend and specular, fog,
// the blend with the target and the write. Pixels that fail the depth test or are keyed keep their
// colour and depth. The flags that change most of a group's work are template parameters (depth test,
// texturing, filtering, fog, blending); the rest is read at run time: whether depth is written, which
// blend factors, specular, the target's layout and where blending's alpha and fog's depth come from
// (depth tested without writing and the blends other than by alpha are rare; as flags they cost no
// measurable speed and spare two thirds of the instances). The state is set up once per triangle,
// the ramps once per row.
#include "host/d3d/raster_state_kernels.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

#include "host/d3d/raster_lanes.h"
#include "host/d3d/raster_span.h"

namespace host_d3d {
namespace {

#if defined(__SSE2__)
// A texture as the four-lane loops read it: texel offsets made in lanes (x + y * pitch in one 16-bit
// multiply-add: the kernels take only textures whose sides and pitch stay below 32768 texels), the
// stored texels gathered into lanes, the colour key tested in lanes.
struct TextureLanes {
    const uint16_t* texels = nullptr;
    const uint32_t* lut = nullptr;
    __m128i maskU = _mm_setzero_si128(), maskV = _mm_setzero_si128();
    __m128i pitch = _mm_setzero_si128(); // 1 in the lower, the pitch in the upper half of each lane
    __m128i keyBelow = _mm_setzero_si128(), keyAbove = _mm_setzero_si128(); // keyed: below < raw < above
    __m128i copyMask = _mm_setzero_si128(); // the colour bits of a texel laid out as the target
    bool keyed = false;
    bool widen = false; // read the channels from the stored bits (laid out as the target, no alpha)

    TextureLanes() = default;

    explicit TextureLanes(const SpanJob& job) {
        const RasterTexture& tex = *job.texture;
        texels = reinterpret_cast<const uint16_t*>(tex.texels);
        lut = tex.lut;
        maskU = _mm_set1_epi32(tex.width - 1);
        maskV = _mm_set1_epi32(tex.height - 1);
        pitch = _mm_set1_epi32(1 | (tex.pitch / 2) << 16);
        keyed = job.pipeline->colorKey && tex.keyed && tex.keyLow <= 0xFFFF;
        keyBelow = _mm_set1_epi32(int32_t(tex.keyLow) - 1);
        keyAbove = _mm_set1_epi32(int32_t(std::min<uint32_t>(tex.keyHigh, 0xFFFF)) + 1);
        widen = tex.sameLayoutMask != 0 && !tex.hasAlpha;
        copyMask = _mm_set1_epi32(int32_t(tex.sameLayoutMask));
    }
    // The four 32-bit lanes of v, taken out in registers (read back from memory, a vector stored whole
    // would make the reads wait).
    static void LaneValues(__m128i v, uint32_t* out) {
        out[0] = uint32_t(_mm_cvtsi128_si32(v));
        out[1] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1))));
        out[2] = uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
        out[3] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3))));
    }
    // The offsets of texels (x, y), both already masked into the texture.
    __m128i Offsets(__m128i x, __m128i y) const {
        return _mm_madd_epi16(_mm_or_si128(x, _mm_slli_epi32(y, 16)), pitch);
    }
    // The stored texels at the lanes' offsets, in 32-bit lanes.
    __m128i Gather(__m128i offsets) const {
        uint32_t at[4];
        LaneValues(offsets, at);
        __m128i v = _mm_setzero_si128();
        v = _mm_insert_epi16(v, texels[at[0]], 0);
        v = _mm_insert_epi16(v, texels[at[1]], 2);
        v = _mm_insert_epi16(v, texels[at[2]], 4);
        return _mm_insert_epi16(v, texels[at[3]], 6);
    }
    // The texels nearest to (u, v), as stored (u, v not negative: truncation floors them).
    __m128i Nearest(__m128 u, __m128 v) const {
        return Gather(
            Offsets(_mm_and_si128(_mm_cvttps_epi32(u), maskU), _mm_and_si128(_mm_cvttps_epi32(v), maskV)));
    }
    // pass without the lanes whose stored texel is keyed.
    __m128i Unkeyed(__m128i raw, __m128i pass) const {
        return _mm_andnot_si128(_mm_and_si128(_mm_cmpgt_epi32(raw, keyBelow), _mm_cmplt_epi32(raw, keyAbove)),
                                pass);
    }
    // Stored texels as packed colour (alpha in ag's upper half when read through the table).
    Colour4 Colours(__m128i raw, const LaneLayout& layout) const {
        if (widen) return layout.Unpack(raw);
        // Made in registers: a vector load of the four looked-up values would wait for their stores.
        return SplitArgb(
            _mm_set_epi32(int32_t(lut[_mm_extract_epi16(raw, 6)]), int32_t(lut[_mm_extract_epi16(raw, 4)]),
                          int32_t(lut[_mm_extract_epi16(raw, 2)]), int32_t(lut[_mm_extract_epi16(raw, 0)])));
    }
    // The four texels around (u, v) weighted by distance, as SampleBilinear (u, v at least one half, so
    // that truncation floors the corners).
    Colour4 Bilinear(__m128 u, __m128 v, const LaneLayout& layout) const {
        const __m128 half = _mm_set1_ps(0.5f), scale = _mm_set1_ps(256.0f);
        const __m128i one = _mm_set1_epi32(1), full = _mm_set1_epi16(256);
        __m128 su = _mm_sub_ps(u, half), sv = _mm_sub_ps(v, half);
        __m128i fu = _mm_cvttps_epi32(su), fv = _mm_cvttps_epi32(sv);
        __m128i wu = Pair(_mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(su, _mm_cvtepi32_ps(fu)), scale)));
        __m128i wv = Pair(_mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(sv, _mm_cvtepi32_ps(fv)), scale)));
        __m128i x0 = _mm_and_si128(fu, maskU), x1 = _mm_and_si128(_mm_add_epi32(fu, one), maskU);
        __m128i y0 = _mm_and_si128(fv, maskV), y1 = _mm_and_si128(_mm_add_epi32(fv, one), maskV);
        Colour4 t00 = Colours(Gather(Offsets(x0, y0)), layout),
                t10 = Colours(Gather(Offsets(x1, y0)), layout);
        Colour4 t01 = Colours(Gather(Offsets(x0, y1)), layout),
                t11 = Colours(Gather(Offsets(x1, y1)), layout);
        __m128i restU = _mm_sub_epi16(full, wu), restV = _mm_sub_epi16(full, wv);
        return LerpLanes(LerpLanes(t00, t10, wu, restU), LerpLanes(t01, t11, wu, restU), wv, restV);
    }
};

// Linear table fog in lanes, as FogKeep and Fogged: the fog colour and the constants MixConstantLanes
// mixes it with.
struct FogLanes {
    __m128i rb, g, biasRB, biasG;
    __m128 bias, scale;

    explicit FogLanes(const PixelPipeline& p) {
        const uint32_t red = (p.fogColor >> 16) & 255, green = (p.fogColor >> 8) & 255,
                       blue = p.fogColor & 255;
        rb = _mm_set1_epi32(int32_t(red << 16 | blue));
        g = _mm_set1_epi32(int32_t(green));
        biasRB = _mm_set1_epi32(int32_t((red * 255 + 128) << 16 | (blue * 255 + 128)));
        biasG = _mm_set1_epi32(int32_t(green * 255 + 128));
        bias = _mm_set1_ps(p.fogBias);
        scale = _mm_set1_ps(p.fogScale);
    }
    // The eye depth of lanes from their rhw and its reciprocal: infinitely far at or behind the eye.
    static __m128 EyeDepth(__m128 rhw, __m128 reciprocal) {
        const __m128 front = _mm_cmpgt_ps(rhw, _mm_setzero_ps());
        return _mm_or_ps(_mm_and_ps(front, reciprocal), _mm_andnot_ps(front, _mm_set1_ps(3.0e38f)));
    }
    // colour mixed with the fog colour by eye depth.
    void Mix(Colour4& colour, __m128 depth) const {
        const __m128i keep = Pair(ChannelLanes(_mm_sub_ps(bias, _mm_mul_ps(depth, scale))));
        colour.rb = MixConstantLanes(colour.rb, keep, rb, biasRB);
        colour.ag = MixConstantLanes(colour.ag, keep, g, biasG);
    }
};

// A kernel's state flags and what follows from them.
template <bool kZ, int kT, bool kBi, bool kFog, bool kBlend> struct KernelState {
    static constexpr bool depthTest = kZ;
    static constexpr int texturing = kT;
    static constexpr bool bilinear = kBi;
    static constexpr bool fog = kFog;
    static constexpr bool blended = kBlend;
    static constexpr bool textured = kT != kTexNone;
    // The vertices' colour is read: untextured, or modulating the texels.
    static constexpr bool diffuse = kT == kTexNone || kT == kTexModulate;
    static constexpr bool decalLike = kT == kTexDecal || kT == kTexCopy;
    // Wrapped coordinates are kept non-negative (bilinear corners too), so truncation floors them.
    static constexpr float lowestTexel = kBi ? 0.5f : 0.0f;
};

// The blend mode of a blended state's pipeline: its kernel is chosen only for factors a mode covers.
BlendMode CoveredBlendMode(const PixelPipeline& p) {
    const int mode = BlendModeOf(p);
    assert(mode >= 0 && "blend factors no kernel covers");
    return BlendMode(mode);
}

// What a state sets up once per triangle.
template <class S> struct TriangleSetup {
    const SpanJob& job;
    LaneLayout layout;
    TextureLanes texture;
    FogLanes fog;
    LaneSteps steps[kAttributeCount];
    bool depthWrite;
    BlendMode blend;
    bool specular;
    bool textureAlpha; // blending reads the texture's alpha (255 without an alpha channel)
    bool vertexAlpha;  // blending reads the vertices' alpha
    bool fogFromQ;     // with perspective the texture's q is rhw itself: its reciprocal is the eye depth

    explicit TriangleSetup(const SpanJob& j)
        : job(j), layout(j.target->is555), texture(S::textured ? TextureLanes(j) : TextureLanes{}),
          fog(*j.pipeline), depthWrite(j.pipeline->depthWrite),
          blend(S::blended ? CoveredBlendMode(*j.pipeline) : kBlendNone), specular(j.pipeline->specular),
          textureAlpha(S::textured && (S::decalLike || j.texture->hasAlpha)),
          vertexAlpha(blend == kBlendAlpha && !textureAlpha),
          fogFromQ(S::textured && j.pipeline->perspective) {
        for (int k = 0; k < kAttributeCount; ++k)
            if ((j.live >> k) & 1) steps[k] = LaneSteps(j, k);
    }
    // Fog reads rhw's own ramp.
    bool FogFromRhw() const { return S::fog && !fogFromQ; }
};

// The ramps a state steps along a row, four pixels at a time, each only where the state reads it.
template <class S> struct RowRamps {
    const TriangleSetup<S>& setup;
    Ramp4 z, r, g, b, a, sr, sg, sb; // depth, the vertices' colour and alpha, specular
    FloatRamp4 q, uq, vq, rhw;

    [[gnu::always_inline]] RowRamps(const TriangleSetup<S>& s, const RowWalk& rows, int x0, int n)
        : setup(s) {
        const SpanJob& job = s.job;
        if (S::depthTest) z = Ramp4(job, rows, kDepth, x0, n, s.steps[kDepth]);
        if (S::diffuse) {
            r = Ramp4(job, rows, kRed, x0, n, s.steps[kRed]);
            g = Ramp4(job, rows, kGreen, x0, n, s.steps[kGreen]);
            b = Ramp4(job, rows, kBlue, x0, n, s.steps[kBlue]);
        }
        if (s.vertexAlpha) a = Ramp4(job, rows, kAlpha, x0, n, s.steps[kAlpha]);
        if (s.specular) {
            sr = Ramp4(job, rows, kSpecularRed, x0, n, s.steps[kSpecularRed]);
            sg = Ramp4(job, rows, kSpecularGreen, x0, n, s.steps[kSpecularGreen]);
            sb = Ramp4(job, rows, kSpecularBlue, x0, n, s.steps[kSpecularBlue]);
        }
        if (S::textured) {
            q = FloatRamp4(job, rows, kQ, x0, s.steps[kQ]);
            uq = FloatRamp4(job, rows, kUQ, x0, s.steps[kUQ]);
            vq = FloatRamp4(job, rows, kVQ, x0, s.steps[kVQ]);
        }
        if (s.FogFromRhw()) rhw = FloatRamp4(job, rows, kRhw, x0, s.steps[kRhw]);
    }
    // Moves every ramp on to the next group.
    [[gnu::always_inline]] void Next() {
        if (S::depthTest) z.Next();
        if (S::diffuse) {
            r.Next();
            g.Next();
            b.Next();
        }
        if (setup.vertexAlpha) a.Next();
        if (setup.specular) {
            sr.Next();
            sg.Next();
            sb.Next();
        }
        if (S::textured) {
            q.Next();
            uq.Next();
            vq.Next();
        }
        if (setup.FogFromRhw()) rhw.Next();
    }
    Colour4 Diffuse() const { return {PackedRamps(r, b), g.At()}; }
    Colour4 Specular() const { return {PackedRamps(sr, sb), sg.At()}; }
};

// Where a group of four pixels lies: its pixels, its depths (NULL without a depth test) and how many of
// its lanes lie on the span (all four but in a row's last, short group).
struct GroupAt {
    uint16_t* pixels;
    uint16_t* depths;
    int lanes;
};

// A group's depths and the Z-buffer's.
struct DepthLanes {
    __m128i z = _mm_setzero_si128();
    __m128i stored = _mm_setzero_si128();
};

// The depth test (less-or-equal): the group's depths, failing lanes taken out of pass.
template <class S, bool kTail>
[[gnu::always_inline]] inline DepthLanes TestDepth(const RowRamps<S>& ramps, const GroupAt& at,
                                                   __m128i& pass) {
    DepthLanes depth;
    depth.z = ramps.z.At();
    depth.stored = Load4<kTail>(at.depths, at.lanes);
    pass = _mm_andnot_si128(_mm_cmpgt_epi32(depth.z, depth.stored), pass);
    return depth;
}

// The perspective divide of the group's texture coordinates (as TexelPosition): (u, v) in texels;
// returns 1 / q.
template <class S>
[[gnu::always_inline]] inline __m128 TexelLanes(const RowRamps<S>& ramps, __m128& u, __m128& v) {
    const __m128 w = ReciprocalLanes(ramps.q.value);
    u = SafeTexelLanes(_mm_mul_ps(ramps.uq.value, w), S::lowestTexel);
    v = SafeTexelLanes(_mm_mul_ps(ramps.vq.value, w), S::lowestTexel);
    return w;
}

// The group's texels at (u, v), nearest or filtered, as packed colour; keyed lanes taken out of pass
// (the key is decided on the nearest texel).
template <class S>
[[gnu::always_inline]] inline Colour4 Sample(const TriangleSetup<S>& s, __m128 u, __m128 v, __m128i& pass) {
    const TextureLanes& tex = s.texture;
    if (!S::bilinear) {
        const __m128i raw = tex.Nearest(u, v);
        if (tex.keyed) pass = tex.Unkeyed(raw, pass);
        return tex.Colours(raw, s.layout);
    }
    if (tex.keyed) pass = tex.Unkeyed(tex.Nearest(u, v), pass);
    return tex.Bilinear(u, v, s.layout);
}

// The alpha blending reads from a texel (0..255 in 32-bit lanes).
template <class S>
[[gnu::always_inline]] inline __m128i TexelAlpha(const TriangleSetup<S>& s, const Colour4& texel) {
    return s.texture.widen ? _mm_set1_epi32(255) : _mm_srli_epi32(texel.ag, 16);
}

// The group's colour and alpha (where blending reads it) from its texels, the vertices and specular.
// False when every lane is keyed.
template <class S>
[[gnu::always_inline]] inline bool ColourBeforeFog(const RowRamps<S>& ramps, __m128i& pass, Colour4& colour,
                                                   __m128i& alpha, __m128& w) {
    const TriangleSetup<S>& s = ramps.setup;
    if (S::textured) {
        __m128 u, v;
        w = TexelLanes(ramps, u, v);
        const Colour4 texel = Sample(s, u, v, pass);
        if (s.texture.keyed && !_mm_movemask_epi8(pass)) return false;
        if (s.blend == kBlendAlpha && s.textureAlpha) alpha = TexelAlpha(s, texel);
        if (S::decalLike) {
            colour = texel;
        } else {
            const Colour4 diffuse = ramps.Diffuse();
            colour = {Mul255Lanes(texel.rb, diffuse.rb), Mul255Lanes(texel.ag, diffuse.ag)};
        }
    } else {
        colour = ramps.Diffuse();
    }
    if (s.vertexAlpha) alpha = ramps.a.At();
    if (s.specular) {
        const Colour4 specular = ramps.Specular();
        colour.rb = AddClampLanes(colour.rb, specular.rb);
        colour.ag = AddClampLanes(colour.ag, specular.ag);
    }
    return true;
}

// Fog by eye depth: 1 / q (w) with perspective texturing, else 1 / rhw.
template <class S>
[[gnu::always_inline]] inline void Fog(const RowRamps<S>& ramps, __m128 w, Colour4& colour) {
    __m128 depth;
    if (ramps.setup.fogFromQ)
        depth = FogLanes::EyeDepth(ramps.q.value, w);
    else
        depth = FogLanes::EyeDepth(ramps.rhw.value, ReciprocalLanes(ramps.rhw.value));
    ramps.setup.fog.Mix(colour, depth);
}

// The group's colour blended with the target's (dest) by the blend mode's factors.
[[gnu::always_inline]] inline void Blend(BlendMode mode, const Colour4& dest, __m128i alpha,
                                         Colour4& colour) {
    switch (mode) {
    case kBlendAlpha: {
        const __m128i k = Pair(alpha), rest = _mm_sub_epi16(_mm_set1_epi16(255), k);
        colour.rb = MixLanes(colour.rb, k, dest.rb, rest);
        colour.ag = MixLanes(colour.ag, k, dest.ag, rest);
        break;
    }
    case kBlendAdd:
        colour.rb = AddClampLanes(colour.rb, dest.rb);
        colour.ag = AddClampLanes(colour.ag, dest.ag);
        break;
    case kBlendMultiply:
        colour.rb = Mul255Lanes(dest.rb, colour.rb);
        colour.ag = Mul255Lanes(dest.ag, colour.ag);
        break;
    case kBlendByDestination:
        // (src * 255 + dest * dest) / 255 rounded once is src + Mul255(dest, dest), src * 255 being a
        // whole multiple of 255.
        colour.rb = AddClampLanes(colour.rb, Mul255Lanes(dest.rb, dest.rb));
        colour.ag = AddClampLanes(colour.ag, Mul255Lanes(dest.ag, dest.ag));
        break;
    case kBlendNone: break;
    }
}

// Writes the passing lanes' pixels (and depths, when the state writes them); the others keep theirs.
template <class S, bool kTail>
[[gnu::always_inline]] inline void Write(const TriangleSetup<S>& s, const GroupAt& at, __m128i pass,
                                         __m128i pixels, __m128i old, const DepthLanes& depth) {
    Store4<kTail>(at.pixels, Select(pass, pixels, old), at.lanes);
    if (S::depthTest && s.depthWrite) Store4<kTail>(at.depths, Select(pass, depth.z, depth.stored), at.lanes);
}

// The decal copy: the nearest texels' colour bits (laid out as the target) written as they are.
template <class S, bool kTail>
[[gnu::always_inline]] inline void Copy(const RowRamps<S>& ramps, const GroupAt& at, __m128i pass,
                                        const DepthLanes& depth) {
    const TextureLanes& tex = ramps.setup.texture;
    __m128 u, v;
    TexelLanes(ramps, u, v);
    const __m128i raw = tex.Nearest(u, v);
    if (tex.keyed) pass = tex.Unkeyed(raw, pass);
    Write<S, kTail>(ramps.setup, at, pass, _mm_and_si128(raw, tex.copyMask),
                    Load4<kTail>(at.pixels, at.lanes), depth);
}

// Every step of the state for one group of four pixels (a tail group masks the lanes past the span).
template <class S, bool kTail>
[[gnu::always_inline]] inline void ShadeGroup(const RowRamps<S>& ramps, const GroupAt& at) {
    __m128i pass =
        kTail ? _mm_cmplt_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(at.lanes)) : _mm_set1_epi32(-1);
    DepthLanes depth;
    if (S::depthTest) {
        depth = TestDepth<S, kTail>(ramps, at, pass);
        if (!_mm_movemask_epi8(pass)) return;
    }
    if (S::texturing == kTexCopy) {
        Copy<S, kTail>(ramps, at, pass, depth);
        return;
    }
    Colour4 colour;
    __m128i alpha = _mm_setzero_si128();
    __m128 w = _mm_setzero_ps();
    if (!ColourBeforeFog(ramps, pass, colour, alpha, w)) return;
    if (S::fog) Fog(ramps, w, colour);
    const __m128i old = Load4<kTail>(at.pixels, at.lanes);
    if (S::blended) Blend(ramps.setup.blend, ramps.setup.layout.Unpack(old), alpha, colour);
    Write<S, kTail>(ramps.setup, at, pass, ramps.setup.layout.Pack(colour), old, depth);
}

// One row of a triangle, pixels x0 <= x < x1 of row y.
template <class S> void StateRow(const TriangleSetup<S>& s, const RowWalk& rows, int y, int x0, int x1) {
    const int n = x1 - x0;
    uint16_t* pixels = s.job.target->Row(y) + x0;
    uint16_t* depths = S::depthTest ? s.job.target->DepthRow(y) + x0 : nullptr;
    RowRamps<S> ramps(s, rows, x0, n);
    int base = 0;
    for (; base + 4 <= n; base += 4, ramps.Next())
        ShadeGroup<S, false>(ramps, GroupAt{pixels + base, S::depthTest ? depths + base : nullptr, 4});
    if (base < n)
        ShadeGroup<S, true>(ramps, GroupAt{pixels + base, S::depthTest ? depths + base : nullptr, n - base});
}

template <bool kZ, int kT, bool kBi, bool kFog, bool kBlend>
void StateSpans(const SpanJob& job, int firstRow, const Span* spans, int count) {
    using S = KernelState<kZ, kT, kBi, kFog, kBlend>;
    const TriangleSetup<S> setup(job);
    ForEachRow(job, firstRow, spans, count,
               [&](int y, int x0, int x1, const RowWalk& rows) { StateRow(setup, rows, y, x0, x1); });
}
#endif

// The table of state kernels, made from the one template: index (((depth test x 3 + texturing) x 2 +
// bilinear) x 2 + fog) x 2 + blended.
constexpr int kStateKernelCount = 2 * 3 * 2 * 2 * 2;
constexpr int StateIndex(bool depthTest, int texturing, bool bilinear, bool fog, bool blended) {
    return (((int(depthTest) * 3 + texturing) * 2 + int(bilinear)) * 2 + int(fog)) * 2 + int(blended);
}
template <int kIndex> constexpr SpanKernel StateKernelAt() {
#if defined(__SSE2__)
    constexpr int kBlend = kIndex % 2, kFog = (kIndex / 2) % 2, kBi = (kIndex / 4) % 2;
    constexpr int kTex = (kIndex / 8) % 3, kZ = kIndex / 24;
    return &StateSpans < kZ != 0, kTex, kBi != 0 && kTex != kTexNone, kFog != 0, kBlend != 0 > ;
#else
    return nullptr; // the state loops work in vector lanes
#endif
}
template <size_t... kIndex>
constexpr std::array<SpanKernel, sizeof...(kIndex)> StateKernels(std::index_sequence<kIndex...>) {
    return {StateKernelAt<int(kIndex)>()...};
}
constexpr std::array<SpanKernel, kStateKernelCount> kStateKernels =
    StateKernels(std::make_index_sequence<kStateKernelCount>());

constexpr SpanKernel kCopyKernels[2] = {
#if defined(__SSE2__)
    &StateSpans<false, kTexCopy, false, false, false>, &StateSpans<true, kTexCopy, false, false, false>
#else
    nullptr, nullptr
#endif
};

} // namespace

int BlendModeOf(const PixelPipeline& p) {
    if (!p.blend) return kBlendNone;
    if (p.srcBlend == D3DBLEND_BOTHSRCALPHA) return kBlendAlpha;
    if (p.srcBlend == D3DBLEND_ONE && p.destBlend == D3DBLEND_ZERO) return kBlendNone;
    if (p.srcBlend == D3DBLEND_SRCALPHA && p.destBlend == D3DBLEND_INVSRCALPHA) return kBlendAlpha;
    if (p.srcBlend == D3DBLEND_ONE && p.destBlend == D3DBLEND_ONE) return kBlendAdd;
    if (p.srcBlend == D3DBLEND_ZERO && p.destBlend == D3DBLEND_SRCCOLOR) return kBlendMultiply;
    if (p.srcBlend == D3DBLEND_ONE && p.destBlend == D3DBLEND_DESTCOLOR) return kBlendByDestination;
    return -1;
}

SpanKernel StateKernel(bool depthTest, TexMode texturing, bool bilinear, bool fog, bool blended) {
    return kStateKernels[StateIndex(depthTest, texturing, bilinear, fog, blended)];
}

SpanKernel CopyKernel(bool depthTest) {
    return kCopyKernels[depthTest];
}

} // namespace host_d3d
