// Retained Mode textures over DirectDraw surfaces: the reference they hold, decal transparency and
// change notices.
#include <gtest/gtest.h>

#include "host/ddraw/ddraw.h"
#include "host/ddraw/testing.h"
#include "host/rm/d3drm.h"
#include "host/rm/texture.h"
#include "tests/support/rm_test_support.h"
#include "tests/support/surfaces.h"

namespace {

// Reads a reference count without changing it: AddRef raises the count by one and the matching
// Release returns it to its old value, which is what comes back.
ULONG CountOf(IUnknown* p) {
    p->AddRef();
    return p->Release();
}

class RMTextureTest : public ::testing::Test {
  protected:
    // Each test starts with one fresh 16 x 16 texture surface of its own, held once by the
    // fixture.
    void SetUp() override {
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
        rm2_ = NewRetainedMode();
        ASSERT_NE(rm2_, nullptr);
        surface_ = testsupport::NewTexture(dd_, 16, 16);
        ASSERT_NE(surface_, nullptr);
    }
    void TearDown() override {
        // Releasing to zero checks that no texture or other object kept a reference to the
        // surface. The live-surface check runs after the rendering and DirectDraw objects are
        // gone, so it also catches any surface they made and never freed.
        if (surface_) {
            EXPECT_EQ(surface_->Release(), 0u);
        }
        if (rm2_) rm2_->Release();
        if (dd_) dd_->Release();
        EXPECT_EQ(HostDDrawLiveObjects().surfaces, 0);
    }

    IDirectDraw* dd_ = nullptr;
    IDirect3DRM2* rm2_ = nullptr;
    IDirectDrawSurface* surface_ = nullptr;
};

TEST_F(RMTextureTest, TextureHoldsItsSurfaceUntilReleased) {
    IDirect3DRMTexture* texture = nullptr;
    ASSERT_EQ(rm2_->CreateTextureFromSurface(surface_, &texture), D3DRM_OK);
    ASSERT_NE(texture, nullptr);
    // Two references: the fixture's own and the one the new texture took.
    EXPECT_EQ(CountOf(surface_), 2u);
    EXPECT_EQ(HostRMTexture::From(texture)->Surface(), surface_);
    EXPECT_EQ(CountOf(texture), 1u);
    EXPECT_EQ(texture->Release(), 0u);
    // Releasing the texture hands its reference back, leaving only the fixture's.
    EXPECT_EQ(CountOf(surface_), 1u);
}

TEST_F(RMTextureTest, DecalTransparencyAndChangeNotices) {
    IDirect3DRMTexture* texture = nullptr;
    ASSERT_EQ(rm2_->CreateTextureFromSurface(surface_, &texture), D3DRM_OK);
    EXPECT_FALSE(texture->GetDecalTransparency());
    // Any nonzero value turns transparency on, and it reads back as TRUE rather than 7.
    EXPECT_EQ(texture->SetDecalTransparency(7), D3DRM_OK);
    EXPECT_EQ(texture->GetDecalTransparency(), TRUE);
    EXPECT_EQ(texture->SetDecalTransparency(FALSE), D3DRM_OK);
    EXPECT_FALSE(texture->GetDecalTransparency());

    HostRMTexture* host = HostRMTexture::From(texture);
    // The first flag counts as a pixel change and the second as a palette change. Over the three
    // calls that gives 1 + 1 + 0 = 2 pixel changes and 0 + 1 + 0 = 1 palette change.
    EXPECT_EQ(texture->Changed(TRUE, FALSE), D3DRM_OK);
    EXPECT_EQ(texture->Changed(TRUE, TRUE), D3DRM_OK);
    EXPECT_EQ(texture->Changed(FALSE, FALSE), D3DRM_OK);
    EXPECT_EQ(host->PixelChanges(), 2);
    EXPECT_EQ(host->PaletteChanges(), 1);
    texture->Release();
}

TEST_F(RMTextureTest, CreateRefusesMissingArguments) {
    // The output starts as a non-null marker, so the test can see that the failed call clears it.
    IDirect3DRMTexture* texture = reinterpret_cast<IDirect3DRMTexture*>(1);
    EXPECT_EQ(rm2_->CreateTextureFromSurface(nullptr, &texture), D3DRMERR_BADVALUE);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(rm2_->CreateTextureFromSurface(surface_, nullptr), D3DRMERR_BADVALUE);
    // The failed calls leave the surface's count at 1, so no reference was taken on the way out.
    EXPECT_EQ(CountOf(surface_), 1u);
}

TEST_F(RMTextureTest, QueryInterfaceAnswersTheTextureAndUnknownOnly) {
    IDirect3DRMTexture* texture = nullptr;
    ASSERT_EQ(rm2_->CreateTextureFromSurface(surface_, &texture), D3DRM_OK);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(texture->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // The query added one reference; releasing it leaves only the caller's original.
    EXPECT_EQ(unknown->Release(), 1u);
    // A non-null marker, so the test can see that a refused query writes null.
    void* frame = reinterpret_cast<void*>(1);
    EXPECT_EQ(texture->QueryInterface(IID_IDirect3DRMFrame, &frame), E_NOINTERFACE);
    EXPECT_EQ(frame, nullptr);
    texture->Release();
}

} // namespace
