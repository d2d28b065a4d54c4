// Saving surfaces as BMP files: byte-exact headers and rows, zero padding, palettes, the depths the
// writer supports, failures reported as failures, and round trips back through the readers.
#include <cstdlib>
#include <filesystem>

#include "quib/platform/bmpfile.h"
#include "quib/platform/dib.h"
#include "tests/support/bitmap_test_support.h"

using namespace bmptest;

namespace {

// Each test gets a record file in its own folder through HOST_RECORD, where host messages are
// written for Record to read. TearDown removes the variable so later tests do not write there.
class BmpWriteTest : public EngineDisplayTest {
  protected:
    void SetUp() override {
        EngineDisplayTest::SetUp();
        record_ = (Folder() / "record.txt").string();
        setenv("HOST_RECORD", record_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("HOST_RECORD");
        EngineDisplayTest::TearDown();
    }
    std::string Record() const { return testsupport::ReadText(record_); }

  private:
    std::string record_;
};

} // namespace

TEST_F(BmpWriteTest, Surface565BecomesAByteExact24BitFile) {
    IDirectDrawSurface* surface = MakeSurface(3, 2, 16);
    ASSERT_NE(surface, nullptr);
    // Top row: white, pure red, pure green; bottom row: pure blue, black, a mixed colour.
    SetPixels(surface, {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0000, 0x8410});
    ASSERT_EQ(QuibWriteSurfaceToBMPFile("out.bmp", surface), 1);
    surface->Release();

    const std::vector<uint8_t> file = ReadBytes("out.bmp");
    // 54 header bytes plus 2 rows of 9 pixel bytes padded to 12 make 78.
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(Le16(file, 0), 0x4D42);
    // The size field holds the whole file length.
    EXPECT_EQ(Le32(file, 2), 78u);
    EXPECT_EQ(Le32(file, 6), 0u); // both reserved fields
    // With no table, the pixels start right after the 54 header bytes.
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), 3u);
    EXPECT_EQ(Le32(file, 22), 2u);
    EXPECT_EQ(Le16(file, 26), 1);
    EXPECT_EQ(Le16(file, 28), 24);
    // Compression 0 and an image size of 24 = 2 × 12 follow.
    EXPECT_EQ(Le32(file, 30), 0u);
    EXPECT_EQ(Le32(file, 34), 24u);
    // The resolution and both colour counts are written as zero for a 24-bit file.
    EXPECT_EQ(Le32(file, 38), 0u);
    EXPECT_EQ(Le32(file, 42), 0u);
    EXPECT_EQ(Le32(file, 46), 0u);
    EXPECT_EQ(Le32(file, 50), 0u);
    // First file row = the surface's bottom row: blue, black, (0x80, 0x80, 0x80); then 3 zero bytes.
    const std::vector<uint8_t> bottom(file.begin() + 54, file.begin() + 66);
    EXPECT_EQ(bottom, (std::vector<uint8_t>{248, 0, 0, 0, 0, 0, 128, 128, 128, 0, 0, 0}));
    const std::vector<uint8_t> top(file.begin() + 66, file.begin() + 78);
    // White widens to 248, 252, 248, not 255, because the low bits stay zero.
    EXPECT_EQ(top, (std::vector<uint8_t>{248, 252, 248, 0, 0, 248, 0, 252, 0, 0, 0, 0}));
}

TEST_F(BmpWriteTest, Surface555WidensEachFiveBitChannel) {
    IDirectDrawSurface* surface = MakeSurface(1, 1, 16, true);
    ASSERT_NE(surface, nullptr);
    // In 5-5-5 each 31-level channel widens to 248. The file is 54 bytes plus one 3-byte pixel
    // padded to 4.
    SetPixels(surface, {0x7FFF});
    ASSERT_EQ(QuibWriteSurfaceToBMPFile("w.bmp", surface), 1);
    surface->Release();
    const std::vector<uint8_t> file = ReadBytes("w.bmp");
    ASSERT_EQ(file.size(), 58u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.end()), (std::vector<uint8_t>{248, 248, 248, 0}));
}

TEST_F(BmpWriteTest, ThirtyTwoBitSurfaceIsWrittenAs24Bit) {
    IDirectDrawSurface* surface = MakeSurface(2, 1, 32);
    ASSERT_NE(surface, nullptr);
    // The unused top byte is dropped and each pixel is written blue, green, red: 0x123456 becomes
    // 56 34 12. The row's 6 bytes are padded to 8.
    SetPixels(surface, {0x00123456, 0x00FEDCBA});
    ASSERT_EQ(QuibWriteSurfaceToBMPFile("t.bmp", surface), 1);
    surface->Release();
    const std::vector<uint8_t> file = ReadBytes("t.bmp");
    ASSERT_EQ(file.size(), 62u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.end()),
              (std::vector<uint8_t>{0x56, 0x34, 0x12, 0xBA, 0xDC, 0xFE, 0, 0}));
}

TEST_F(BmpWriteTest, EightBitSurfaceKeepsIndicesAndAll256PaletteEntries) {
    IDirectDrawSurface* surface = MakeSurface(3, 2, 8);
    ASSERT_NE(surface, nullptr);
    PALETTEENTRY entries[256] = {};
    // PALETTEENTRY is red, green, blue, flags, so entry 1 is red and entry 2 is blue.
    entries[1] = {255, 0, 0, 0};
    entries[2] = {0, 0, 255, 0};
    entries[255] = {10, 20, 30, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(g_lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
    ASSERT_EQ(surface->SetPalette(palette), DD_OK);
    palette->Release();
    SetPixels(surface, {1, 2, 255, 0, 1, 2});
    ASSERT_EQ(QuibWriteSurfaceToBMPFile("p.bmp", surface), 1);
    surface->Release();

    const std::vector<uint8_t> file = ReadBytes("p.bmp");
    // The file holds the headers, a full 1024-byte table and 2 rows of 3 indices padded to 4.
    ASSERT_EQ(file.size(), 54u + 1024 + 8);
    // The pixel offset is 54 + 1024 = 1078.
    EXPECT_EQ(Le32(file, 10), 1078u);
    EXPECT_EQ(Le16(file, 28), 8);
    // Both the used and important colour counts are 256.
    EXPECT_EQ(Le32(file, 46), 256u);
    EXPECT_EQ(Le32(file, 50), 256u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54 + 4, file.begin() + 54 + 12),
              (std::vector<uint8_t>{0, 0, 255, 0, 255, 0, 0, 0})); // entries 1 and 2, blue first
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54 + 1020, file.begin() + 54 + 1024),
              (std::vector<uint8_t>{30, 20, 10, 0}));
    // The bottom row (0, 1, 2) comes first, then the top row (1, 2, 255), each with one zero byte
    // of padding.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 1078, file.end()),
              (std::vector<uint8_t>{0, 1, 2, 0, 1, 2, 255, 0}));
}

TEST_F(BmpWriteTest, EightBitSurfaceWithoutPaletteGetsAGreyRamp) {
    IDirectDrawSurface* surface = MakeSurface(1, 1, 8);
    ASSERT_NE(surface, nullptr);
    // Without a palette, entry i of the written table is the grey i, i, i, and the index stays 77.
    SetPixels(surface, {77});
    ASSERT_EQ(QuibWriteSurfaceToBMPFile("g.bmp", surface), 1);
    surface->Release();
    const std::vector<uint8_t> file = ReadBytes("g.bmp");
    ASSERT_EQ(file.size(), 1078u + 4);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54 + 4 * 77, file.begin() + 54 + 4 * 78),
              (std::vector<uint8_t>{77, 77, 77, 0}));
    EXPECT_EQ(file[1078], 77);
}

TEST_F(BmpWriteTest, FileThatCannotBeCreatedReturnsZeroAndShowsTheBox) {
    IDirectDrawSurface* surface = MakeSurface(2, 2, 16);
    ASSERT_NE(surface, nullptr);
    // The folder does not exist, so the writer returns 0 and records a message box naming the
    // path.
    EXPECT_EQ(QuibWriteSurfaceToBMPFile("missing\\folder\\x.bmp", surface), 0);
    surface->Release();
    EXPECT_NE(Record().find("message missing\\folder\\x.bmp: Error opening file"), std::string::npos)
        << Record();
}

TEST_F(BmpWriteTest, LockedSurfaceIsADisplayErrorAndWritesNoFile) {
    IDirectDrawSurface* surface = MakeSurface(2, 2, 16);
    ASSERT_NE(surface, nullptr);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    // While the test holds the lock, the writer cannot lock the surface.
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(QuibWriteSurfaceToBMPFile("l.bmp", surface), 0);
    // The failure is reported through g_ErrorText and must name DDERR_SURFACEBUSY.
    EXPECT_NE(std::string(g_ErrorText).find("DDERR_SURFACEBUSY"), std::string::npos) << g_ErrorText;
    surface->Unlock(nullptr);
    surface->Release();
    EXPECT_FALSE(std::filesystem::exists("l.bmp"));
    EXPECT_EQ(QuibWriteSurfaceToBMPFile("n.bmp", nullptr), 0);
}

TEST_F(BmpWriteTest, WrittenFileReadsBackThroughBothReaders) {
    IDirectDrawSurface* surface = MakeSurface(5, 3, 16);
    ASSERT_NE(surface, nullptr);
    std::vector<uint32_t> original;
    for (int i = 0; i < 15; ++i)
        original.push_back(uint32_t(i * 4391 + 17) & 0xFFFF);
    SetPixels(surface, original);
    ASSERT_EQ(QuibWriteSurfaceToBMPFile("r.bmp", surface), 1);
    surface->Release();

    // The engine's reader and a DIB section of the image.
    BITMAPINFOHEADER* image = ReadBMPFile("r.bmp");
    ASSERT_NE(image, nullptr);
    // 5 pixels of 3 bytes make 15, padded to 16.
    EXPECT_EQ(DIBRowBytes(image), 16u);
    HBITMAP section = CreateDIBSectionFromDIB(image);
    ASSERT_NE(section, nullptr);
    BITMAP description = {};
    ASSERT_EQ(GetObjectA(section, sizeof description, &description), int(sizeof description));
    // The section's pixels must equal the read image byte for byte, padding included.
    EXPECT_EQ(std::memcmp(description.bmBits, DIBBits(image), DIBImageBytes(image)), 0);
    DeleteObject(section);
    std::free(image);

    // The loader: widening with zero low bits and truncating back gives every 5-6-5 value exactly.
    IDirectDrawSurface* loaded = QuibLoadBitmap("r.bmp", 16);
    ASSERT_NE(loaded, nullptr);
    // The pixels must come back exactly as set, top row first.
    EXPECT_EQ(Pixels(loaded), original);
    loaded->Release();
}

TEST_F(BmpWriteTest, WriteDibFileWritesHeaderTableAndRowsAsTheyAre) {
    // The block is 40 header bytes, a 2-entry table of 8 bytes and one 4-byte row of 1-bit pixels.
    BITMAPINFOHEADER* image = static_cast<BITMAPINFOHEADER*>(std::calloc(1, 40 + 8 + 4));
    image->biSize = 40;
    image->biWidth = 2;
    image->biHeight = 1;
    image->biPlanes = 1;
    image->biBitCount = 1;
    image->biClrUsed = 2;
    // DIBBits skips the 8-byte table, so this sets the left pixel of the only row.
    DIBBits(image)[0] = 0x80;
    ASSERT_EQ(WriteDIBFile("d.bmp", image), 1);
    std::free(image);
    const std::vector<uint8_t> file = ReadBytes("d.bmp");
    // The file is the 14-byte file header followed by the block as it is.
    ASSERT_EQ(file.size(), 14u + 40 + 8 + 4);
    EXPECT_EQ(Le32(file, 2), uint32_t(file.size()));
    // The pixel offset is 14 + 40 + 8 = 62, and the row is written unchanged at that offset.
    EXPECT_EQ(Le32(file, 10), 62u);
    EXPECT_EQ(file[62], 0x80);
}
