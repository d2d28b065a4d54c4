// Texture surfaces as the device sees them: the texture interface of a surface, its handle, Load from a
// system-memory copy into a device copy, a device copy made from a copied description, and the video
// memory budget.
#include "tests/support/test_d3d_support.h"

#include <cstdint>
#include <cstring>

#include "host/d3d/texture.h"
#include "tests/support/surfaces.h"

namespace {

// Fixture that gives each texture test a Direct3D2 object and an RGB device on a system-memory
// target. Each test makes and releases its own surfaces and interfaces. TearDown expects both the
// device and the Direct3D object to reach a count of zero, so a test that keeps a reference to
// either fails there.
class D3DTextureTest : public D3DTest {
  protected:
    // The base SetUp runs before anything of this fixture is made. The device is made from d3d_,
    // so d3d_ must exist first, and each ASSERT_NE stops the test if a step gave nothing.
    void SetUp() override {
        D3DTest::SetUp();
        d3d_ = Direct3D2();
        ASSERT_NE(d3d_, nullptr);
        device_ = MakeDevice(d3d_, IID_IDirect3DRGBDevice, DDSCAPS_SYSTEMMEMORY);
        ASSERT_NE(device_, nullptr);
    }
    // Releases in the reverse order of creation: the device, then the Direct3D object it came
    // from, then the base fixture last.
    void TearDown() override {
        if (device_) {
            EXPECT_EQ(device_->Release(), 0u);
        }
        if (d3d_) {
            EXPECT_EQ(d3d_->Release(), 0u);
        }
        D3DTest::TearDown();
    }

    // A texture surface the caller releases; format NULL gives the display format.
    IDirectDrawSurface* MakeTexture(DWORD width, DWORD height, DWORD memory,
                                    const DDPIXELFORMAT* format = nullptr, DWORD extraCaps = 0) {
        // Unless a format is passed, only caps, width and height are set. memory is ORed into the
        // caps, so the caller picks system or video memory, and extraCaps can add DDSCAPS_MIPMAP |
        // DDSCAPS_COMPLEX to ask for a chain.
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | memory | extraCaps;
        if (format) {
            desc.dwFlags |= DDSD_PIXELFORMAT;
            desc.ddpfPixelFormat = *format;
        }
        IDirectDrawSurface* surface = nullptr;
        // A failed creation is recorded without stopping the test, and nullptr comes back for the
        // caller to check.
        EXPECT_EQ(dd_->CreateSurface(&desc, &surface, nullptr), DD_OK);
        return surface;
    }

    // The returned interface carries its own reference, which the caller releases. The first test
    // shows that getting it also adds one to the surface's count.
    static IDirect3DTexture2* TextureOf(IDirectDrawSurface* surface) {
        IDirect3DTexture2* texture = nullptr;
        EXPECT_EQ(surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&texture)), S_OK);
        return texture;
    }

    // Writes value + x + y * width into every 16-bit texel.
    static void FillPattern(IDirectDrawSurface* surface, uint16_t value) {
        // The lock lasts for the scope of the loops. Texels are written as 16-bit values, so the
        // pattern suits only the 16-bit formats these tests fill.
        testsupport::LockedPixels pixels(surface);
        ASSERT_TRUE(pixels.ok());
        // Each texel gets value + x + y * width, wrapped to 16 bits by the cast. For a width of 32
        // and value 0x1234, texel (1, 2) holds 0x1234 + 1 + 64 = 0x1275, so every texel differs
        // from its neighbours.
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                pixels.At(x, y) = uint16_t(value + x + y * pixels.width());
    }

    // Checks with the same formula as FillPattern. A surface that cannot be locked yields false
    // rather than a vacuous true.
    static bool HasPattern(IDirectDrawSurface* surface, uint16_t value) {
        testsupport::LockedPixels pixels(surface);
        bool same = pixels.ok();
        // Once a texel mismatches, same stays false, and the row loop ends at its next check.
        for (int y = 0; same && y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                same = same && pixels.At(x, y) == uint16_t(value + x + y * pixels.width());
        return same;
    }

    // A 1-5-5-5 format with a top alpha bit. The refusal test relies on it differing from the
    // default format that MakeTexture uses when none is given.
    static DDPIXELFORMAT Argb1555() {
        DDPIXELFORMAT format{};
        format.dwSize = sizeof(format);
        format.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        format.dwRGBBitCount = 16;
        format.dwRBitMask = 0x7C00;
        format.dwGBitMask = 0x03E0;
        format.dwBBitMask = 0x001F;
        format.dwRGBAlphaBitMask = 0x8000;
        return format;
    }

    // Reads the host machine settings whole, changes only videoMemoryFree, and writes them back,
    // so the other fields keep their values.
    void SetVideoMemoryFree(unsigned bytes) {
        HostMachine machine = HostGetMachine();
        machine.videoMemoryFree = bytes;
        HostSetMachine(machine);
    }

    IDirect3D2* d3d_ = nullptr;
    IDirect3DDevice2* device_ = nullptr;
};

TEST_F(D3DTextureTest, OnlyTextureSurfacesHaveATextureInterface) {
    IDirectDrawSurface* plain = MakeSurface(16, 16, DDSCAPS_SYSTEMMEMORY);
    // The non-null starting value shows that the failing query writes nullptr rather than leaving
    // the pointer as it was.
    void* texture = reinterpret_cast<void*>(1);
    EXPECT_EQ(plain->QueryInterface(IID_IDirect3DTexture2, &texture), E_NOINTERFACE);
    EXPECT_EQ(texture, nullptr);

    IDirectDrawSurface* surface = MakeTexture(16, 16, DDSCAPS_SYSTEMMEMORY);
    ULONG before = CountOf(surface);
    IDirect3DTexture2* asTexture = TextureOf(surface);
    ASSERT_NE(asTexture, nullptr);
    EXPECT_EQ(CountOf(surface), before + 1); // the interface keeps its surface alive

    // Back from the texture to its surface.
    IDirectDrawSurface* back = nullptr;
    // Asking the texture interface for the surface interface returns the very same surface
    // pointer, with a reference released just below.
    ASSERT_EQ(asTexture->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back, surface);
    back->Release();
    // The texture interface has a count of its own, which ends at zero here while the surface
    // still holds the reference the test made.
    EXPECT_EQ(asTexture->Release(), 0u);
    EXPECT_EQ(surface->Release(), 0u);
}

TEST_F(D3DTextureTest, HandlesAreStablePerSurfaceAndEndWithTheSurface) {
    IDirectDrawSurface* first = MakeTexture(8, 8, DDSCAPS_SYSTEMMEMORY);
    IDirectDrawSurface* second = MakeTexture(8, 8, DDSCAPS_SYSTEMMEMORY);
    IDirect3DTexture2* a = TextureOf(first);
    IDirect3DTexture2* b = TextureOf(second);
    // Handles are never zero here, so 0 can mean no texture, which HostD3DTextureSurface(0)
    // confirms further down.
    D3DTEXTUREHANDLE ha = 0, hb = 0, again = 0;
    ASSERT_EQ(a->GetHandle(device_, &ha), D3D_OK);
    ASSERT_EQ(b->GetHandle(device_, &hb), D3D_OK);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(hb, 0u);
    EXPECT_NE(ha, hb);
    // Asking again for the same surface gives back the handle it already has, not a new one.
    EXPECT_EQ(a->GetHandle(device_, &again), D3D_OK);
    EXPECT_EQ(again, ha);
    // A null device and a null output pointer are both refused.
    EXPECT_EQ(a->GetHandle(nullptr, &again), DDERR_INVALIDPARAMS);
    EXPECT_EQ(a->GetHandle(device_, nullptr), DDERR_INVALIDPARAMS);

    // A second interface on the same surface gives the same handle, and the handle outlives the
    // interfaces as long as the surface lives.
    a->Release();
    // A fresh interface is taken after the first is released, to show the handle belongs to the
    // surface rather than to the interface.
    IDirect3DTexture2* a2 = TextureOf(first);
    EXPECT_EQ(a2->GetHandle(device_, &again), D3D_OK);
    EXPECT_EQ(again, ha);
    a2->Release();
    // HostD3DTextureSurface maps a live handle back to its surface.
    EXPECT_EQ(HostD3DTextureSurface(ha), first);

    // Releasing the surface ends its handle, while the other surface's handle still resolves.
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(HostD3DTextureSurface(ha), nullptr);
    EXPECT_EQ(HostD3DTextureSurface(hb), second);
    EXPECT_EQ(HostD3DTextureSurface(0), nullptr);

    // A new surface never takes over a dead surface's handle.
    IDirectDrawSurface* third = MakeTexture(8, 8, DDSCAPS_SYSTEMMEMORY);
    IDirect3DTexture2* c = TextureOf(third);
    D3DTEXTUREHANDLE hc = 0;
    EXPECT_EQ(c->GetHandle(device_, &hc), D3D_OK);
    // The new handle differs from the dead one, so a stale ha cannot reach the third surface.
    EXPECT_NE(hc, ha);
    c->Release();
    b->Release();
    EXPECT_EQ(third->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);
}

TEST_F(D3DTextureTest, LoadCopiesTexelsPaletteAndColourKey) {
    // Both surfaces use the same 1-5-5-5 format; the source is in system memory and the target in
    // video memory.
    DDPIXELFORMAT format = Argb1555();
    IDirectDrawSurface* source = MakeTexture(32, 16, DDSCAPS_SYSTEMMEMORY, &format);
    IDirectDrawSurface* target = MakeTexture(32, 16, DDSCAPS_VIDEOMEMORY, &format);
    FillPattern(source, 0x1234);
    // The key's low and high values are both 0x8000, the alpha bit alone.
    DDCOLORKEY key{0x8000, 0x8000};
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

    IDirect3DTexture2* from = TextureOf(source);
    IDirect3DTexture2* to = TextureOf(target);
    // Load copies the texels and the source's colour key into the target.
    ASSERT_EQ(to->Load(from), D3D_OK);
    EXPECT_TRUE(HasPattern(target, 0x1234));
    DDCOLORKEY copied{};
    ASSERT_EQ(target->GetColorKey(DDCKEY_SRCBLT, &copied), DD_OK);
    EXPECT_EQ(copied.dwColorSpaceLowValue, 0x8000u);

    // A source without a key takes the key away again.
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
    // A new pattern of 7 shows that a second Load copies the texels again rather than keeping the
    // earlier copy.
    FillPattern(source, 7);
    ASSERT_EQ(to->Load(from), D3D_OK);
    EXPECT_TRUE(HasPattern(target, 7));
    // DDERR_NOCOLORKEY on the target shows that the key's removal was copied as well.
    EXPECT_EQ(target->GetColorKey(DDCKEY_SRCBLT, &copied), DDERR_NOCOLORKEY);

    // A null source is refused. Loading a texture into itself returns D3D_OK.
    EXPECT_EQ(to->Load(nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(to->Load(to), D3D_OK);
    from->Release();
    to->Release();
    EXPECT_EQ(source->Release(), 0u);
    EXPECT_EQ(target->Release(), 0u);
}

TEST_F(D3DTextureTest, LoadCopiesPaletteEntriesIntoTheTargetsOwnPalette) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    format.dwRGBBitCount = 8;
    IDirectDrawSurface* source = MakeTexture(8, 8, DDSCAPS_SYSTEMMEMORY, &format);
    IDirectDrawSurface* target = MakeTexture(8, 8, DDSCAPS_SYSTEMMEMORY, &format);
    // Only entry 3 is set, so reading it back shows whether the source's values arrived.
    PALETTEENTRY entries[256] = {};
    entries[3] = {10, 20, 30, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
    ASSERT_EQ(source->SetPalette(palette), DD_OK);

    IDirect3DTexture2* from = TextureOf(source);
    IDirect3DTexture2* to = TextureOf(target);
    ASSERT_EQ(to->Load(from), D3D_OK);
    IDirectDrawPalette* copied = nullptr;
    ASSERT_EQ(target->GetPalette(&copied), DD_OK);
    // The target gets a palette object of its own, not the source's palette shared.
    EXPECT_NE(copied, palette);
    PALETTEENTRY read[256];
    ASSERT_EQ(copied->GetEntries(0, 0, 256, read), DD_OK);
    EXPECT_EQ(read[3].peRed, 10);
    EXPECT_EQ(read[3].peBlue, 30);

    // Later changes to the source's palette reach the target only through another Load.
    entries[3].peRed = 99;
    ASSERT_EQ(palette->SetEntries(0, 0, 256, entries), DD_OK);
    ASSERT_EQ(copied->GetEntries(0, 0, 256, read), DD_OK);
    // The target still reads 10 after the source palette changed, so Load copied the values
    // instead of linking the palettes.
    EXPECT_EQ(read[3].peRed, 10);
    ASSERT_EQ(to->Load(from), D3D_OK);
    ASSERT_EQ(copied->GetEntries(0, 0, 256, read), DD_OK);
    EXPECT_EQ(read[3].peRed, 99);

    // GetPalette added a reference to the target's palette, which is released here with the rest.
    copied->Release();
    palette->Release();
    from->Release();
    to->Release();
    EXPECT_EQ(source->Release(), 0u);
    EXPECT_EQ(target->Release(), 0u);
}

TEST_F(D3DTextureTest, LoadRefusesOtherSizesFormatsAndBusySurfaces) {
    DDPIXELFORMAT argb = Argb1555();
    // smaller differs from source only in width, and otherFormat only in pixel format, so each
    // failing Load has one cause.
    IDirectDrawSurface* source = MakeTexture(16, 16, DDSCAPS_SYSTEMMEMORY);
    IDirectDrawSurface* smaller = MakeTexture(8, 16, DDSCAPS_SYSTEMMEMORY);
    IDirectDrawSurface* otherFormat = MakeTexture(16, 16, DDSCAPS_SYSTEMMEMORY, &argb);
    IDirectDrawSurface* target = MakeTexture(16, 16, DDSCAPS_SYSTEMMEMORY);
    // Pattern 5 on the target, checked after each failure, shows that a refused Load writes
    // nothing.
    FillPattern(target, 5);
    IDirect3DTexture2* from = TextureOf(source);
    IDirect3DTexture2* fromSmaller = TextureOf(smaller);
    IDirect3DTexture2* fromOther = TextureOf(otherFormat);
    IDirect3DTexture2* to = TextureOf(target);
    EXPECT_EQ(to->Load(fromSmaller), D3DERR_TEXTURE_LOAD_FAILED);
    EXPECT_EQ(to->Load(fromOther), D3DERR_TEXTURE_LOAD_FAILED);
    EXPECT_TRUE(HasPattern(target, 5));

    // A locked source is busy; the target is left unlocked and unchanged.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(source->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // The source is held locked here, so Load reports it as busy.
    EXPECT_EQ(to->Load(from), DDERR_SURFACEBUSY);
    source->Unlock(nullptr);
    // HasPattern must lock the target itself, so a true result also shows that Load left no lock
    // on it.
    EXPECT_TRUE(HasPattern(target, 5));

    HostDDrawMarkSurfaceLost(target);
    // The source is unlocked by now, so this failure comes from the lost target alone.
    EXPECT_EQ(to->Load(from), DDERR_SURFACELOST);

    // Every texture interface is released before the surfaces, whose counts must then reach zero.
    for (IDirect3DTexture2* t : {from, fromSmaller, fromOther, to})
        t->Release();
    for (IDirectDrawSurface* s : {source, smaller, otherFormat, target})
        EXPECT_EQ(s->Release(), 0u);
}

TEST_F(D3DTextureTest, LoadCopiesEveryMipLevelBothChainsHave) {
    // DDSCAPS_MIPMAP | DDSCAPS_COMPLEX makes each 16x16 surface the top of a chain of levels.
    IDirectDrawSurface* source =
        MakeTexture(16, 16, DDSCAPS_SYSTEMMEMORY, nullptr, DDSCAPS_MIPMAP | DDSCAPS_COMPLEX);
    IDirectDrawSurface* target =
        MakeTexture(16, 16, DDSCAPS_SYSTEMMEMORY, nullptr, DDSCAPS_MIPMAP | DDSCAPS_COMPLEX);
    DDSCAPS mip{DDSCAPS_MIPMAP};
    IDirectDrawSurface* sourceLevel = nullptr;
    IDirectDrawSurface* targetLevel = nullptr;
    // Asking for DDSCAPS_MIPMAP gives the next level of each chain, with a reference released at
    // the end.
    ASSERT_EQ(source->GetAttachedSurface(&mip, &sourceLevel), DD_OK);
    ASSERT_EQ(target->GetAttachedSurface(&mip, &targetLevel), DD_OK);
    // Each level gets its own base value, so a level copied to the wrong place fails HasPattern.
    FillPattern(source, 100);
    FillPattern(sourceLevel, 200);

    IDirect3DTexture2* from = TextureOf(source);
    IDirect3DTexture2* to = TextureOf(target);
    ASSERT_EQ(to->Load(from), D3D_OK);
    EXPECT_TRUE(HasPattern(target, 100));
    EXPECT_TRUE(HasPattern(targetLevel, 200));
    from->Release();
    to->Release();
    sourceLevel->Release();
    targetLevel->Release();
    EXPECT_EQ(source->Release(), 0u);
    EXPECT_EQ(target->Release(), 0u);
}

TEST_F(D3DTextureTest, ADeviceCopyIsMadeFromTheSourcesOwnDescription) {
    DDPIXELFORMAT argb = Argb1555();
    // A 64x32 mip chain in 1-5-5-5 with a key of 0x1F, the lowest five bits.
    IDirectDrawSurface* source =
        MakeTexture(64, 32, DDSCAPS_SYSTEMMEMORY, &argb, DDSCAPS_MIPMAP | DDSCAPS_COMPLEX);
    DDCOLORKEY key{0x1F, 0x1F};
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

    // As a texture cache does it: the description as read back, with only the caps replaced.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(source->GetSurfaceDesc(&desc), DD_OK);
    // Both asserts check that the read-back description carries DDSD_PITCH and DDSD_MIPMAPCOUNT,
    // so CreateSurface below must accept a description with them set.
    ASSERT_TRUE(desc.dwFlags & DDSD_PITCH);
    ASSERT_TRUE(desc.dwFlags & DDSD_MIPMAPCOUNT);
    // The new caps leave out DDSCAPS_MIPMAP and DDSCAPS_COMPLEX, while DDSD_MIPMAPCOUNT stays in
    // the flags.
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD | DDSCAPS_VIDEOMEMORY;
    IDirectDrawSurface* copy = nullptr;
    ASSERT_EQ(dd_->CreateSurface(&desc, &copy, nullptr), DD_OK);

    DDSURFACEDESC made{};
    made.dwSize = sizeof(made);
    ASSERT_EQ(copy->GetSurfaceDesc(&made), DD_OK);
    // Size, alpha mask and key all come from the copied description, and the new caps are in
    // force.
    EXPECT_EQ(made.dwWidth, 64u);
    EXPECT_EQ(made.dwHeight, 32u);
    EXPECT_EQ(made.ddpfPixelFormat.dwRGBAlphaBitMask, 0x8000u);
    EXPECT_TRUE(made.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
    EXPECT_TRUE(made.ddsCaps.dwCaps & DDSCAPS_TEXTURE);
    EXPECT_EQ(made.ddckCKSrcBlt.dwColorSpaceLowValue, 0x1Fu);

    FillPattern(source, 9);
    IDirect3DTexture2* from = TextureOf(source);
    IDirect3DTexture2* to = TextureOf(copy);
    // Only the top level's texels are checked after this Load.
    EXPECT_EQ(to->Load(from), D3D_OK);
    EXPECT_TRUE(HasPattern(copy, 9));
    from->Release();
    to->Release();
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(source->Release(), 0u);
}

TEST_F(D3DTextureTest, VideoMemoryTexturesStopAtTheMachinesBudget) {
    // Two 64x64 16-bit textures (8 KiB each) fit in 20 KiB, a third does not.
    SetVideoMemoryFree(20 * 1024);
    // Each texture takes 64 * 64 * 2 = 8192 bytes, so two use 16384 of the 20480 set above. That
    // leaves 4096, too little for the third.
    IDirectDrawSurface* a = MakeTexture(64, 64, DDSCAPS_VIDEOMEMORY);
    IDirectDrawSurface* b = MakeTexture(64, 64, DDSCAPS_VIDEOMEMORY);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 64;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY;
    IDirectDrawSurface* c = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &c, nullptr), DDERR_OUTOFVIDEOMEMORY);
    // The failed creation leaves c as nullptr.
    EXPECT_EQ(c, nullptr);
    // System-memory textures are not counted, and releasing one gives its memory back.
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    // The same texture in system memory succeeds, since the budget does not count it.
    ASSERT_EQ(dd_->CreateSurface(&desc, &c, nullptr), DD_OK);
    EXPECT_EQ(c->Release(), 0u);
    EXPECT_EQ(a->Release(), 0u);
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY;
    // Releasing a frees its 8192 bytes, leaving 20480 - 8192 = 12288, enough for a new
    // video-memory texture.
    ASSERT_EQ(dd_->CreateSurface(&desc, &c, nullptr), DD_OK);
    EXPECT_EQ(c->Release(), 0u);
    EXPECT_EQ(b->Release(), 0u);
}

} // namespace
