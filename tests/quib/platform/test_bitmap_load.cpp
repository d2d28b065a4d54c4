// Loading bitmap files into surfaces: exact sizes and pixels, depth choices, palettes, default colour
// keys, the memory route, failures and what is left behind.
#include "quib/platform/bitmap.h"
#include "tests/support/bitmap_test_support.h"

using namespace bmptest;

namespace {

// Runs on the display set up by EngineDisplayTest. The helpers read back a surface's source key
// and palette for the checks.
class BitmapLoadTest : public EngineDisplayTest {
  protected:
    // The surface's source key (low and high must agree); hr receives GetColorKey's result.
    static DWORD SourceKey(IDirectDrawSurface* surface, HRESULT* result = nullptr) {
        // Preset so that a failed GetColorKey still returns a fixed value; callers pass result
        // when they expect a failure.
        DDCOLORKEY key = {0xDEAD, 0xDEAD};
        const HRESULT hr = surface->GetColorKey(DDCKEY_SRCBLT, &key);
        if (result) *result = hr;
        if (hr == DD_OK) {
            EXPECT_EQ(key.dwColorSpaceLowValue, key.dwColorSpaceHighValue);
        }
        return key.dwColorSpaceLowValue;
    }

    static std::vector<PALETTEENTRY> PaletteOf(IDirectDrawSurface* surface) {
        std::vector<PALETTEENTRY> entries(256);
        IDirectDrawPalette* palette = nullptr;
        // A surface without a palette gives an empty vector, which the tests' size checks catch.
        if (surface->GetPalette(&palette) != DD_OK) return {};
        EXPECT_EQ(palette->GetEntries(0, 0, 256, entries.data()), DD_OK);
        palette->Release();
        return entries;
    }

    // A 4x2 8-bit file whose table has three colours; pixel indices 0..2 and 1 0 2 1.
    static BmpFields ThreeColourFile() {
        BmpFields bmp;
        bmp.width = 4;
        bmp.height = 2;
        bmp.bitCount = 8;
        bmp.colorsUsed = 3;
        AddColour(bmp.table, 0, 0, 255);  // 0: blue
        AddColour(bmp.table, 255, 0, 0);  // 1: red
        AddColour(bmp.table, 18, 52, 86); // 2: 0x123456
        // The file's rows are listed bottom first, so on the surface the top row reads 0 1 2 0.
        bmp.pixels = {1, 0, 2, 1, /*top row:*/ 0, 1, 2, 0};
        return bmp;
    }

    // A 37x5 24-bit file: blue at (0, 0), red at (36, 0), white at (5, 4), 0x123456 elsewhere.
    static BmpFields OddSizedFile() {
        std::vector<uint32_t> pixels(37 * 5, 0x123456);
        pixels[0] = 0x0000FF;
        pixels[36] = 0xFF0000;
        // The index is y * 37 + x, so (5, 4) is 4 * 37 + 5 = 153.
        pixels[4 * 37 + 5] = 0xFFFFFF;
        return Picture24(37, 5, pixels);
    }
};

} // namespace

TEST_F(BitmapLoadTest, TwentyFourBitFileBecomesAnExactSize565SurfaceWithKey255) {
    WriteBytes("odd.bmp", BuildBmp(OddSizedFile()));
    IDirectDrawSurface* surface = QuibLoadBitmap("odd.bmp", 16);
    ASSERT_NE(surface, nullptr);
    const DDSURFACEDESC desc = Describe(surface);
    EXPECT_EQ(desc.dwWidth, 37u);
    EXPECT_EQ(desc.dwHeight, 5u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    // Asked for 16 bits, the loader makes a system-memory texture surface.
    EXPECT_EQ(desc.ddsCaps.dwCaps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE),
              DWORD(DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE));
    const std::vector<uint32_t> pixels = Pixels(surface);
    ASSERT_EQ(pixels.size(), 37u * 5);
    EXPECT_EQ(pixels[0], 0x001Fu); // file blue matches the framework's key
    EXPECT_EQ(pixels[36], 0xF800u);
    EXPECT_EQ(pixels[4 * 37 + 5], 0xFFFFu);
    EXPECT_EQ(pixels[1], To565(0x123456));
    EXPECT_EQ(SourceKey(surface), 255u); // raw value: blue 31, green 7
    surface->Release();
}

TEST_F(BitmapLoadTest, On555DisplayTheSameFileTruncatesTo555) {
    // UseMachine(true) gives a display with the 555 layout, as the expected red of 0x7C00 shows.
    UseMachine(true);
    WriteBytes("odd.bmp", BuildBmp(OddSizedFile()));
    IDirectDrawSurface* surface = QuibLoadBitmap("odd.bmp", 16);
    ASSERT_NE(surface, nullptr);
    const std::vector<uint32_t> pixels = Pixels(surface);
    EXPECT_EQ(pixels[0], 0x001Fu);
    EXPECT_EQ(pixels[36], 0x7C00u);
    EXPECT_EQ(pixels[1], To555(0x123456));
    surface->Release();
}

TEST_F(BitmapLoadTest, EightBitFileGivesAPalettisedSurfaceWithTheFilesTableAndKeyZero) {
    WriteBytes("pal.bmp", BuildBmp(ThreeColourFile()));
    // With no depth argument, an 8-bit file stays 8-bit and brings its own colour table.
    IDirectDrawSurface* surface = QuibLoadBitmap("pal.bmp");
    ASSERT_NE(surface, nullptr);
    const DDSURFACEDESC desc = Describe(surface);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 8u);
    EXPECT_TRUE(desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8);
    // Surface rows run top down, so the file's second-listed row, 0 1 2 0, comes first.
    EXPECT_EQ(Pixels(surface), (std::vector<uint32_t>{0, 1, 2, 0, 1, 0, 2, 1}));
    const std::vector<PALETTEENTRY> palette = PaletteOf(surface);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[0].peBlue, 255);
    EXPECT_EQ(palette[1].peRed, 255);
    EXPECT_EQ(palette[2].peRed, 18);
    EXPECT_EQ(palette[2].peGreen, 52);
    EXPECT_EQ(palette[2].peBlue, 86);
    EXPECT_EQ(palette[2].peFlags, 0);
    // Beyond the file's three entries the palette is black, not left to chance.
    for (int i = 3; i < 256; ++i)
        EXPECT_EQ(palette[i].peRed | palette[i].peGreen | palette[i].peBlue, 0) << i;
    // The 8-bit surface's key is 0, where the 16-bit surfaces get 255.
    EXPECT_EQ(SourceKey(surface), 0u);
    surface->Release();
}

TEST_F(BitmapLoadTest, EightBitFileAskedFor16BitsIsConvertedThroughItsTable) {
    WriteBytes("pal.bmp", BuildBmp(ThreeColourFile()));
    IDirectDrawSurface* surface = QuibLoadBitmap("pal.bmp", 16);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Describe(surface).ddpfPixelFormat.dwRGBBitCount, 16u);
    const uint32_t blue = 0x001F, red = 0xF800, mixed = To565(0x123456);
    // Each index goes through the file's table: the top row 0 1 2 0 gives blue, red, mixed, blue.
    EXPECT_EQ(Pixels(surface), (std::vector<uint32_t>{blue, red, mixed, blue, red, blue, mixed, red}));
    EXPECT_EQ(SourceKey(surface), 255u);
    surface->Release();
}

TEST_F(BitmapLoadTest, TableLessFileAskedFor8BitsGetsTheHalftonePalette) {
    WriteBytes("rgb.bmp", BuildBmp(Picture24(3, 1, {0x0000FF, 0x000000, 0xFFFFFF})));
    IDirectDrawSurface* surface = QuibLoadBitmap("rgb.bmp", 8);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Describe(surface).ddpfPixelFormat.dwRGBBitCount, 8u);
    // Blue, black and white land on indices 3, 0 and 255 of the palette given to the surface, as
    // the entries below confirm.
    EXPECT_EQ(Pixels(surface), (std::vector<uint32_t>{3, 0, 255}));
    const std::vector<PALETTEENTRY> palette = PaletteOf(surface);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[3].peBlue, 255);
    // ANDing the three channels gives 255 only when each is 255, so entry 255 is white.
    EXPECT_EQ(palette[255].peRed & palette[255].peGreen & palette[255].peBlue, 255);
    EXPECT_EQ(SourceKey(surface), 0u);
    surface->Release();
}

TEST_F(BitmapLoadTest, MissingFileRegistersOneMessageNamingIt) {
    QuibDebugEnable(1);
    EXPECT_EQ(QuibLoadBitmap("x.bmp", 16), nullptr);
    // The message is stored in g_ErrorText and written to the log. The log is read before the next
    // two calls, which only check for null.
    EXPECT_STREQ(g_ErrorText, "LoadBitmap : can't load bitmap <x.bmp>\n");
    EXPECT_EQ(ReadLog(), "LoadBitmap : can't load bitmap <x.bmp>\n");
    EXPECT_EQ(QuibLoadBitmap("x.bmp"), nullptr);
    // The one-argument form and kind 0 of the three-argument form also return null for the missing
    // file.
    EXPECT_EQ(QuibLoadBitmap(g_lpDD, "x.bmp", 0), nullptr);
}

TEST_F(BitmapLoadTest, UnknownKindReturnsNullWithoutTouchingTheFile) {
    WriteBytes("odd.bmp", BuildBmp(OddSizedFile()));
    // Cleared first so that any error from the two calls below would show.
    g_bError = 0;
    // Kinds 2 and -1 are turned down before the file is looked at: the missing file sets no error.
    EXPECT_EQ(QuibLoadBitmap(g_lpDD, "odd.bmp", 2), nullptr);
    EXPECT_EQ(QuibLoadBitmap(g_lpDD, "missing.bmp", -1), nullptr);
    EXPECT_EQ(g_bError, 0);
}

TEST_F(BitmapLoadTest, MemoryRouteGivesTheSamePixelsWithoutAKey) {
    WriteBytes("odd.bmp", BuildBmp(OddSizedFile()));
    // Kind 1 goes through the memory route, kind 0 through the platform loader.
    IDirectDrawSurface* fromMemory = QuibLoadBitmap(g_lpDD, "odd.bmp", 1);
    IDirectDrawSurface* fromLoader = QuibLoadBitmap(g_lpDD, "odd.bmp", 0);
    ASSERT_NE(fromMemory, nullptr);
    ASSERT_NE(fromLoader, nullptr);
    EXPECT_EQ(Pixels(fromMemory), Pixels(fromLoader));
    // Starts as DD_OK, so the expected DDERR_NOCOLORKEY can only come from GetColorKey.
    HRESULT hr = DD_OK;
    SourceKey(fromMemory, &hr);
    EXPECT_EQ(hr, DDERR_NOCOLORKEY);
    fromMemory->Release();
    fromLoader->Release();
}

TEST_F(BitmapLoadTest, V4HeaderLoadsThroughThePlatformLoaderButNotTheEnginesReader) {
    BmpFields bmp = Picture24(2, 2, {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF});
    // 108 is the size of a version 4 info header, in place of the usual 40 bytes.
    bmp.headerSize = 108;
    WriteBytes("v4.bmp", BuildBmp(bmp));
    IDirectDrawSurface* surface = QuibLoadBitmap(g_lpDD, "v4.bmp", 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Pixels(surface)[3], 0x001Fu);
    surface->Release();

    QuibDebugEnable(1);
    EXPECT_EQ(QuibLoadBitmap(g_lpDD, "v4.bmp", 1), nullptr);
    EXPECT_STREQ(g_ErrorText, "LoadBitmapFromMemory : invalid memory bitmap\n");
    // The engine's reader logs its own rejection first. Then the memory route registers its
    // message, which is what g_ErrorText keeps.
    EXPECT_EQ(ReadLog(),
              "ReadBMPFile: OS/2 format not supported\nLoadBitmapFromMemory : invalid memory bitmap\n");
}

TEST_F(BitmapLoadTest, MalformedFilesNeverCrashEitherRoute) {
    BmpFields bad;
    // Dimensions at the largest signed 32-bit value, far beyond the pixel bytes the file holds.
    bad.width = 0x7FFFFFFF;
    bad.height = 0x7FFFFFFF;
    WriteBytes("bad.bmp", BuildBmp(bad));
    EXPECT_EQ(QuibLoadBitmap("bad.bmp", 16), nullptr);
    EXPECT_EQ(QuibLoadBitmap(g_lpDD, "bad.bmp", 1), nullptr);
    // Only the signature and two bytes, too short for any header.
    WriteBytes("short.bmp", {'B', 'M', 1, 2});
    EXPECT_EQ(QuibLoadBitmap("short.bmp", 8), nullptr);
    EXPECT_EQ(QuibLoadBitmap(g_lpDD, "short.bmp", 1), nullptr);
}

TEST_F(BitmapLoadTest, WithoutADisplayNothingIsLoaded) {
    WriteBytes("odd.bmp", BuildBmp(OddSizedFile()));
    IDirectDraw* saved = g_lpDD;
    // Only EXPECT checks run between here and the restore, so g_lpDD is always put back even when
    // a check fails.
    g_lpDD = nullptr;
    EXPECT_EQ(QuibLoadBitmap("odd.bmp", 16), nullptr);
    EXPECT_EQ(QuibLoadBitmap("odd.bmp"), nullptr);
    EXPECT_EQ(QuibLoadBitmap(nullptr, "odd.bmp", 1), nullptr);
    // g_ErrorText keeps the latest message, so this shows that the kind 1 call also names the
    // file.
    EXPECT_STREQ(g_ErrorText, "LoadBitmap : no DirectDraw object for <odd.bmp>\n");
    g_lpDD = saved;
}

TEST_F(BitmapLoadTest, PathsMayUseBackslashesAndAnyCase) {
    std::filesystem::create_directory("Title");
    WriteBytes("Title/Back.bmp", BuildBmp(OddSizedFile()));
    // The file was made as Title/Back.bmp. A leading .\, backslashes and different letter case
    // still find it on both routes.
    IDirectDrawSurface* surface = QuibLoadBitmap(".\\title\\BACK.BMP", 16);
    ASSERT_NE(surface, nullptr);
    surface->Release();
    surface = QuibLoadBitmap(g_lpDD, ".\\TITLE\\back.bmp", 1);
    ASSERT_NE(surface, nullptr);
    surface->Release();
}

TEST_F(BitmapLoadTest, LoadedSurfacesAreTheCallersAndTakeTheirPalettesWithThem) {
    WriteBytes("pal.bmp", BuildBmp(ThreeColourFile()));
    // The counts are taken before loading, so the checks measure only what this load creates.
    const HostDDrawObjectCounts before = HostDDrawLiveObjects();
    IDirectDrawSurface* surface = QuibLoadBitmap("pal.bmp");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(HostDDrawLiveObjects().palettes, before.palettes + 1);
    // Release returning 0 means the caller held the only reference. It also frees the palette the
    // load attached.
    EXPECT_EQ(surface->Release(), 0u);
    EXPECT_EQ(HostDDrawLiveObjects().palettes, before.palettes);
    EXPECT_EQ(HostDDrawLiveObjects().surfaces, before.surfaces);
}

TEST_F(BitmapLoadTest, CopyBitmapToSurfaceStretchesARectangleOverTheWholeSurface) {
    WriteBytes("odd.bmp", BuildBmp(OddSizedFile()));
    // A GDI bitmap loaded straight from the file, apart from both surface loaders.
    auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, "odd.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    IDirectDrawSurface* surface = MakeSurface(4, 4, 16);
    ASSERT_NE(surface, nullptr);
    // The top-left pixel (blue) blown up over the whole surface.
    EXPECT_EQ(CopyBitmapToSurface(surface, bitmap, 0, 0, 1, 1), DD_OK);
    EXPECT_EQ(Pixels(surface), std::vector<uint32_t>(16, 0x001F));
    // A locked surface gives no DC: the copy is skipped and reported.
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0), DDERR_SURFACEBUSY);
    surface->Unlock(nullptr);
    surface->Release();
    EXPECT_TRUE(DeleteObject(bitmap)); // the copy left it selected nowhere
}
