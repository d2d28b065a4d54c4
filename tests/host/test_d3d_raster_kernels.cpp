// The rasterizer's specialised span kernels against its general per-pixel loop: the same seeded sets of
// overlapping triangles (random corners, depths crossing, perspective, some reaching off the target,
// slivers so steep that their depth and colour ramps are clamped, and needles whose ramps leave their
// range by rounding, so that clamping changes what is drawn) drawn over the same random pixels and
// depths in every state combination the kernels cover, on a 5-6-5 and a 5-5-5 target, once with the kernels
// and once with them switched off; every pixel and every depth must be equal.
#include "test_d3d_raster_support.h"

#include <cmath>
#include <random>
#include <string>

#include "host/d3d/raster_span.h"
#include "host/d3d/raster_state_kernels.h"
#include "host/d3d/testing.h"

namespace {

// The parameter: the layout of the target and of the textures laid out as it, 565 or 555.
class D3DRasterKernelTest : public D3DRasterTest, public ::testing::WithParamInterface<int> {
  protected:
    void TearDown() override {
        HostD3DUseFastSpans(true);
        D3DRasterTest::TearDown();
    }

    // Overwrites the target's pixels and the Z-buffer's depths with values from seed.
    void Scatter(IDirectDrawSurface* surface, uint32_t seed) {
        std::mt19937 random(seed);
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch);
            for (DWORD x = 0; x < desc.dwWidth; ++x)
                row[x] = uint16_t(random());
        }
        surface->Unlock(nullptr);
    }

    // Draws seed's triangles over seed's pixels and depths; returns the pixels then the depths.
    std::vector<uint16_t> Draw(uint32_t seed) {
        Scatter(target_, seed);
        Scatter(zbuffer_, seed + 1);
        std::mt19937 random(seed + 2);
        std::uniform_real_distribution<float> x(-8.0f, float(width_) + 8.0f), y(-8.0f, float(height_) + 8.0f);
        std::uniform_real_distribution<float> z(-0.1f, 1.1f), rhw(0.2f, 1.0f), uv(-2.0f, 3.0f),
            unit(0.0f, 1.0f);
        std::vector<D3DTLVERTEX> v;
        auto corner = [&](float sx, float sy) {
            v.push_back(D3DTLVERTEX{sx, sy, z(random), rhw(random), D3DCOLOR(random()), D3DCOLOR(random()),
                                    uv(random), uv(random)});
        };
        for (int i = 0; i < 3 * 24; ++i)
            corner(x(random), y(random));
        // Slivers: two corners on one pixel column (or row), the third from 0.3 down to 0.0001 pixel
        // beside them, so that depth and colours change by up to millions of units a pixel across them:
        // their ramps are clamped row by row.
        for (int i = 0; i < 12; ++i) {
            const bool row = i % 2;
            const float line = std::floor(unit(random) * float(row ? height_ : width_));
            const float from = unit(random) * float(row ? width_ : height_),
                        to = from + 4.0f + 20.0f * unit(random);
            const float hair = 0.3f * std::pow(10.0f, -3.5f * unit(random));
            const float across[3] = {line, line, line + hair}, along[3] = {from, to, (from + to) * 0.5f};
            for (int k = 0; k < 3; ++k) {
                if (row)
                    corner(along[k], across[k]);
                else
                    corner(across[k], along[k]);
            }
        }
        // Needles: a long edge through a line of pixel centres, the third corner a hair (3e-11 to 1e-7
        // pixel) beside it where the line meets the target's top row or left column (where a float holds
        // so small an offset); the ends lie on either side of the target, many beyond the guard band.
        // Along the edge depth and every colour channel sit at an end of their range (depth from sz a
        // little below 0 or above 1); across it they change by up to 1e15 units a pixel, so the values at
        // the covered centres carry rounding of several units (of a thousand and more in depth): their
        // ramps leave the range, and the clamped ramps decide what is drawn.
        const int directions[6][2] = {{1, 1}, {2, 1}, {1, 2}, {3, -1}, {1, -3}, {5, 2}};
        for (int i = 0; i < 12; ++i) {
            const int* d = directions[i % 6];
            const bool fromTop = i % 2; // the line meets row 0 (else column 0) at an integer point
            const float start = std::floor(unit(random) * float(fromTop ? width_ : height_));
            const float ox = fromTop ? start : 0.0f, oy = fromTop ? 0.0f : start;
            const float hair = std::pow(10.0f, -10.5f + 3.5f * unit(random)) * (random() % 2 ? 1.0f : -1.0f);
            const float reach = std::floor(1000.0f + 4000.0f * unit(random)); // ends on the line exactly
            const float edgeDepth = random() % 2 ? -0.01f : 1.01f;
            // Each channel 0 or 255.
            const D3DCOLOR edgeColour = D3DCOLOR((random() & 0x01010101u) * 0xFFu),
                           edgeSpecular = D3DCOLOR((random() & 0x01010101u) * 0xFFu);
            for (float side : {-reach, reach})
                v.push_back(D3DTLVERTEX{ox + side * float(d[0]), oy + side * float(d[1]), edgeDepth,
                                        rhw(random), edgeColour, edgeSpecular, uv(random), uv(random)});
            v.push_back(D3DTLVERTEX{fromTop ? ox : hair, fromTop ? hair : oy, z(random), rhw(random),
                                    D3DCOLOR(random()), D3DCOLOR(random()), uv(random), uv(random)});
        }
        EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, v.data(), DWORD(v.size()), 0),
                  D3D_OK);
        std::vector<uint16_t> out = Pixels(), depths = Depths();
        out.insert(out.end(), depths.begin(), depths.end());
        return out;
    }
};

TEST_P(D3DRasterKernelTest, EveryKernelDrawsWhatTheGeneralLoopDraws) {
    HostMachine machine = HostGetMachine();
    machine.pixels555 = GetParam() == 555;
    HostSetMachine(machine);
    MakeScene(61, 37);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(target_->GetSurfaceDesc(&desc), DD_OK);
    ASSERT_EQ(desc.ddpfPixelFormat.dwRBitMask, GetParam() == 555 ? 0x7C00u : 0xF800u);
    State(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    State(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    State(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    State(D3DRENDERSTATE_FOGCOLOR, 0x4080C0);
    FloatState(D3DRENDERSTATE_FOGTABLESTART, 1.5f);
    FloatState(D3DRENDERSTATE_FOGTABLEEND, 4.0f);
    // Textures of 16 x 8 texels: laid out as the target and 4-4-4-4 (alpha, read by table), a sixth of
    // their texels in the colour key's range (its ends and between).
    const DDCOLORKEY key{0x0F0C, 0x0F0F};
    std::mt19937 random(7);
    std::vector<uint16_t> texels(16 * 8);
    for (uint16_t& t : texels)
        t = uint16_t(random() % 6 ? random() : key.dwColorSpaceLowValue + random() % 4);
    const DDPIXELFORMAT argb = Argb4444();
    const D3DTEXTUREHANDLE textures[2] = {BindTexture(16, 8, texels, nullptr, &key),
                                          BindTexture(16, 8, texels, &argb, &key)};
    const DWORD blends[5][2] = {{D3DBLEND_ONE, D3DBLEND_ZERO},
                                {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                {D3DBLEND_ONE, D3DBLEND_ONE},
                                {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
                                {D3DBLEND_ONE, D3DBLEND_DESTCOLOR}};
    // Every combination: texturing (none, modulate, decal) x texture format x filter x colour key x
    // perspective x depth (off, test and write, test only) x fog x blend (the five pairs, then off) x
    // specular.
    const int sizes[9] = {3, 2, 2, 2, 2, 3, 2, 6, 2};
    int compared = 0;
    for (int combination = 0; combination < 3 * 2 * 2 * 2 * 2 * 3 * 2 * 6 * 2; ++combination) {
        int c[9];
        for (int i = 8, rest = combination; i >= 0; rest /= sizes[i], --i)
            c[i] = rest % sizes[i];
        const int texturing = c[0], format = c[1], filter = c[2], keyed = c[3], perspective = c[4];
        const int depth = c[5], fog = c[6], blend = c[7], specular = c[8];
        // The same untextured state again.
        if (!texturing && (format || filter || keyed || perspective)) continue;
        State(D3DRENDERSTATE_TEXTUREHANDLE, texturing ? textures[format] : 0);
        State(D3DRENDERSTATE_TEXTUREPERSPECTIVE, perspective);
        State(D3DRENDERSTATE_TEXTUREMAPBLEND, texturing == 2 ? D3DTBLEND_DECAL : D3DTBLEND_MODULATE);
        State(D3DRENDERSTATE_TEXTUREMAG, filter ? D3DFILTER_LINEAR : D3DFILTER_NEAREST);
        State(D3DRENDERSTATE_COLORKEYENABLE, keyed);
        State(D3DRENDERSTATE_ZENABLE, depth != 0);
        State(D3DRENDERSTATE_ZWRITEENABLE, depth == 1);
        State(D3DRENDERSTATE_FOGENABLE, fog);
        State(D3DRENDERSTATE_SPECULARENABLE, specular);
        State(D3DRENDERSTATE_ALPHABLENDENABLE, blend != 5);
        State(D3DRENDERSTATE_SRCBLEND, blends[blend % 5][0]);
        State(D3DRENDERSTATE_DESTBLEND, blends[blend % 5][1]);
        const uint32_t seed = uint32_t(combination) * 3;
        HostD3DUseFastSpans(true);
        const std::vector<uint16_t> fast = Draw(seed);
        HostD3DUseFastSpans(false);
        const std::vector<uint16_t> general = Draw(seed);
        size_t first = 0;
        while (first < fast.size() && fast[first] == general[first])
            ++first;
        const size_t area = size_t(width_) * height_;
        ASSERT_EQ(first, fast.size())
            << (first < area ? "pixel " : "depth ") << first % area << ": " << fast[first] << " against "
            << general[first] << " (texturing " << texturing << ", format " << format << ", bilinear "
            << filter << ", keyed " << keyed << ", perspective " << perspective << ", depth " << depth
            << ", fog " << fog << ", blend " << blend << ", specular " << specular << ")";
        ++compared;
    }
    EXPECT_EQ(compared, 3 * 2 * 6 * 2 * (1 + 2 * 2 * 2 * 2 * 2));
}

INSTANTIATE_TEST_SUITE_P(D3DTargetLayouts, D3DRasterKernelTest, ::testing::Values(565, 555),
                         [](const ::testing::TestParamInfo<int>& layout) {
                             return std::to_string(layout.param);
                         });

using namespace host_d3d;

// The kernel ChooseSpanKernel takes for pipeline p, with or without a 16 x 16 texture (the choice reads
// only the sizes).
SpanKernel KernelFor(const PixelPipeline& p, bool textured) {
    RasterTexture texture;
    texture.width = texture.height = 16;
    texture.pitch = 32;
    return ChooseSpanKernel(p, textured ? &texture : nullptr, RasterTarget{});
}

// Every blend pair the engine draws with (sprites, smoke, skid marks, shadows) has a lane kernel, with
// and without texture, depth test and fog: none falls back to the general loop.
TEST(D3DRasterKernelChoice, TheEnginesBlendPairsHaveLaneKernels) {
#if defined(__SSE2__)
    const DWORD pairs[4][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                               {D3DBLEND_ONE, D3DBLEND_ONE},
                               {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
                               {D3DBLEND_ONE, D3DBLEND_DESTCOLOR}};
    for (const auto& pair : pairs)
        for (int state = 0; state < 8; ++state) {
            PixelPipeline p;
            p.blend = true;
            p.srcBlend = pair[0];
            p.destBlend = pair[1];
            p.address = D3DTADDRESS_WRAP;
            p.depthTest = p.depthWrite = state & 1;
            p.depthFunc = D3DCMP_LESSEQUAL;
            p.fog = p.tableFog = (state & 2) != 0;
            p.fogStart = 1.0f;
            p.fogEnd = 2.0f;
            const bool textured = state & 4;
            SetFastSpans(false);
            const SpanKernel general = KernelFor(p, textured);
            SetFastSpans(true);
            EXPECT_NE(KernelFor(p, textured), general)
                << "blend " << pair[0] << "/" << pair[1] << ", state " << state;
        }
#endif
}

#ifndef NDEBUG
// A blended lane kernel given factors no blend mode covers stops at the triangle's set-up.
TEST(D3DRasterKernelChoiceDeathTest, BlendedKernelsRefuseUncoveredFactors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SpanKernel kernel = StateKernel(false, kTexNone, false, false, true);
    if (!kernel) GTEST_SKIP() << "no lane kernels in this build";
    PixelPipeline p;
    p.blend = true;
    p.srcBlend = D3DBLEND_ONE;
    p.destBlend = D3DBLEND_INVSRCCOLOR;
    RasterTarget target;
    SpanJob job{};
    job.target = &target;
    job.pipeline = &p;
    EXPECT_DEATH(kernel(job, 0, nullptr, 0), "no kernel covers");
}
#endif

} // namespace
