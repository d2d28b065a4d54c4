// Retained Mode textures read from files: binary and text pixmaps, bitmaps, and the files refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ddraw/testing.h"
#include "host/rm/d3drm.h"
#include "host/rm/ppm.h"
#include "host/rm/texture.h"
#include "test_gdi_support.h"
#include "tests/support/files.h"
#include "tests/support/rm_test_support.h"
#include "tests/support/surfaces.h"
#include "tests/support/temp_folder.h"

namespace {

// Passes the string's bytes straight to the decoder, so embedded zero bytes count toward the
// length.
std::optional<HostRMImage> Decode(const std::string& text) {
    return HostDecodePpm(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Widens the samples to int so they compare against the plain int lists in the expectations.
std::vector<int> Rgb(const HostRMImage& image) {
    return std::vector<int>(image.rgb.begin(), image.rgb.end());
}

// The text form adds a comment line, a comment after the size and uneven spacing between samples.
// It must still decode to the same 2 x 2 picture as the binary form.
TEST(RMPpmTest, BinaryAndTextFormsReadTheSamePicture) {
    auto binary = Decode(std::string("P6 # two by two\n2 2\n255\n") +
                         std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\x10\x20\x30", 12));
    auto text = Decode("P3\n# two by two\n2 2 # size\n255\n255 0 0  0 255 0\n0 0 255 16 32 48");
    ASSERT_TRUE(binary);
    ASSERT_TRUE(text);
    EXPECT_EQ(binary->width, 2);
    EXPECT_EQ(binary->height, 2);
    EXPECT_EQ(Rgb(*binary), (std::vector<int>{255, 0, 0, 0, 255, 0, 0, 0, 255, 16, 32, 48}));
    EXPECT_EQ(Rgb(*text), Rgb(*binary));
}

TEST(RMPpmTest, SamplesAreScaledFromTheirMaximum) {
    // With a maximum of 15, each sample scales by 255 / 15 = 17: 15 becomes 255, 0 stays 0 and 8
    // becomes 136.
    auto small = Decode("P3 1 1 15 15 0 8");
    ASSERT_TRUE(small);
    EXPECT_EQ(Rgb(*small), (std::vector<int>{255, 0, 136}));
    // Two bytes per sample, high byte first, above 255.
    auto wide = Decode(std::string("P6 1 1 65535\n") + std::string("\xff\xff\x80\x00\x00\x00", 6));
    ASSERT_TRUE(wide);
    EXPECT_EQ(Rgb(*wide), (std::vector<int>{255, 128, 0}));
}

TEST(RMPpmTest, BrokenFilesAreRefused) {
    const std::vector<std::string> broken = {
        "",
        "P5 1 1 255\n\x01",                         // grey map
        "P6 1 1 255\n\x01\x02",                     // short pixel data
        "P6 1 1 255",                               // no pixel data at all
        "P3 1 1 255 1 2",                           // short text data
        "P3 1 1 255 1 2 300",                       // sample above the maximum
        "P3 1 1 255 1 2 x",                         // not a number
        "P6 0 1 255\n",                             // no width
        "P6 1 1 0\n\x00\x00\x00",                   // no maximum
        "P6 1 1 65536\n\x00\x00\x00\x00\x00\x00",   // maximum too large
        "P6 4097 1 255\n",                          // wider than a texture may be
        "P6 99999999999999999999 1 255\n",          // a number that overflows
        "P6 4096 4096 255\n\x01\x02\x03",           // a huge picture in a tiny file
        "P3 4096 4096 255\n1 2 3",                  // the same in text
        std::string("P6 1 1 255\n\x01\x02\x03", 14) // no single space before the samples
            .replace(10, 1, "x"),
    };
    // Streaming the file into the failure message shows which entry was wrongly accepted.
    for (const std::string& file : broken)
        EXPECT_FALSE(Decode(file)) << file;
    // A null buffer is refused even when a nonzero length is given.
    EXPECT_FALSE(HostDecodePpm(nullptr, 10));
}

// 16-bit texel (x, y) of a texture's surface.
WORD Texel(IDirect3DRMTexture* texture, int x, int y) {
    // Locks the texture's surface for the duration of this call. If the lock fails, a fixed marker
    // comes back instead, so the colour check fails rather than the test stopping.
    testsupport::LockedPixels pixels(HostRMTexture::From(texture)->Surface());
    return pixels.ok() ? pixels.At(x, y) : WORD(0xDEAD);
}

class RMLoadTextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rm2_ = NewRetainedMode();
        ASSERT_NE(rm2_, nullptr);
    }
    void TearDown() override {
        if (rm2_) {
            // Releasing to zero checks that no texture or queried interface still held the
            // Retained Mode object.
            EXPECT_EQ(rm2_->Release(), 0u);
        }
        EXPECT_EQ(HostDDrawLiveObjects().surfaces, 0);
    }

    // The files the tests write and load by relative name live in the folder this member sets up.
    testsupport::TempCurrentFolder folder_{"quib-rm-tex"};
    IDirect3DRM2* rm2_ = nullptr;
};

TEST_F(RMLoadTextureTest, PixmapBecomesA565TextureSurface) {
    // The file is written with mixed case and a forward slash but loaded in lower case with a
    // backslash. Loading succeeds, so the lookup ignores case and accepts either separator.
    testsupport::WriteText("Tex/Gdk_Fill.ppm", "P3 2 1 255  255 0 0  0 0 255");
    IDirect3DRMTexture* texture = nullptr;
    ASSERT_EQ(rm2_->LoadTexture("tex\\gdk_fill.ppm", &texture), D3DRM_OK);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Texel(texture, 0, 0), gditest::To565(255, 0, 0));
    EXPECT_EQ(Texel(texture, 1, 0), gditest::To565(0, 0, 255));
    // A loaded texture starts with 16 shades. One is accepted, but zero is refused and leaves the
    // count at 1.
    EXPECT_EQ(texture->GetShades(), 16u);
    EXPECT_EQ(texture->SetShades(1), D3DRM_OK);
    EXPECT_EQ(texture->GetShades(), 1u);
    EXPECT_EQ(texture->SetShades(0), D3DRMERR_BADVALUE);
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(RMLoadTextureTest, BitmapFilesLoadThroughTheBitmapReader) {
    gditest::BmpDesc desc;
    desc.width = 2;
    desc.height = 1;
    desc.bits = 8;
    // Pixel 0 uses index 1 and is expected to read as blue, so each entry is taken in the bitmap
    // palette's blue-first order.
    desc.colors = {{0, 0, 255, 0}, {255, 0, 0, 0}};
    // Two 8-bit pixels padded to a row of four bytes.
    desc.pixels = {1, 0, 0, 0};
    testsupport::WriteBytes("paint.bmp", gditest::MakeBmp(desc));
    IDirect3DRM* rm1 = nullptr;
    // Loads through the first Retained Mode interface to show it reaches the same reader. The
    // lower-case file name is found under an upper-case request.
    ASSERT_EQ(rm2_->QueryInterface(IID_IDirect3DRM, reinterpret_cast<void**>(&rm1)), S_OK);
    IDirect3DRMTexture* texture = nullptr;
    ASSERT_EQ(rm1->LoadTexture("PAINT.BMP", &texture), D3DRM_OK);
    EXPECT_EQ(Texel(texture, 0, 0), gditest::To565(0, 0, 255));
    EXPECT_EQ(Texel(texture, 1, 0), gditest::To565(255, 0, 0));
    texture->Release();
    rm1->Release();
}

TEST_F(RMLoadTextureTest, MissingAndBrokenFilesFail) {
    // The header promises 2 x 2 pixels but only one byte follows, so loading fails as a bad file
    // rather than a missing one.
    testsupport::WriteText("broken.ppm", "P6 2 2 255\n\x01");
    testsupport::WriteText("words.ppm", "hello");
    IDirect3DRMTexture* texture = reinterpret_cast<IDirect3DRMTexture*>(1);
    // A missing file clears the output, which started as a non-null marker.
    EXPECT_EQ(rm2_->LoadTexture("absent.ppm", &texture), D3DRMERR_FILENOTFOUND);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(rm2_->LoadTexture("broken.ppm", &texture), D3DRMERR_BADFILE);
    EXPECT_EQ(rm2_->LoadTexture("words.ppm", &texture), D3DRMERR_BADFILE);
    // A null file name and a null output are both refused as bad values before any file is read.
    EXPECT_EQ(rm2_->LoadTexture(nullptr, &texture), D3DRMERR_BADVALUE);
    EXPECT_EQ(rm2_->LoadTexture("broken.ppm", nullptr), D3DRMERR_BADVALUE);
}

} // namespace
