// The scene-wide part of the flat 3D interface: display lists, mirror surfaces, the horizon's background
// and the texture filter switch.
#include <cstring>
#include <memory>
#include <vector>

#include "host/d3d/recording.h"
#include "quib/platform/interfacelog.h"
#include "quib/scene/objects/display_list.h"
#include "quib/scene/objects/horizon.h"
#include "quib/scene/objects/mesh_object.h"
#include "quib/scene/objects/render_types.h"
#include "quib/scene/objects/scene_settings.h"
#include "quib/scene/pipeline/scene_fog.h"
#include "quib/scene/pipeline/viewport_state.h"
#include "quib/scene/textures/texture_cache.h"
#include "tests/support/video_test_support.h"

using namespace video_test;

namespace {

// Deleting the entry under the cursor must step the cursor back, so that the loop's increment
// lands on the entry that moved into the freed slot; the walk then still visits objects 3 and 4
// after deleting 2.
TEST(DisplayListTest, DeletingAtTheCursorKeepsTheWalkOnTheNextEntry) {
    std::vector<std::unique_ptr<MeshObject>> objects; // without a display: no frames
    for (int i = 0; i < 10; ++i)
        objects.push_back(std::make_unique<MeshObject>(nullptr, nullptr));
    // Object(0) is never added, and objects 5 to 9 start outside the list, so they serve as absent
    // entries.
    auto Object = [&](int n) { return objects[size_t(n)].get(); };
    void* handle = QuibCreateDisplayList(1);
    auto* list = static_cast<DisplayList*>(handle);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(1, QuibAddDisplayList(handle, Object(i)));
    EXPECT_EQ(4, list->GetCount());
    std::vector<MeshObject*> walked;
    // The loop drives the list's own cursor field rather than a local index, which is what lets a
    // delete at that cursor move it.
    for (list->cursor = 0; list->cursor < list->GetCount(); list->cursor++) {
        MeshObject* object = list->GetAt(list->cursor);
        walked.push_back(object);
        if (object == Object(2)) QuibDelDisplayList(handle, object);
    }
    EXPECT_EQ(std::vector<MeshObject*>({Object(1), Object(2), Object(3), Object(4)}), walked);
    EXPECT_EQ(1, QuibDelDisplayList(handle, Object(9))); // absent: nothing changes
    // Three entries remain: 1, 3 and 4, from the delete inside the walk.
    EXPECT_EQ(3, list->GetCount());
    // Unlike a delete, replacing an absent object reports failure with 0.
    EXPECT_EQ(0, QuibReplaceDisplayList(handle, Object(9), Object(5)));
    EXPECT_EQ(1, QuibReplaceDisplayList(handle, Object(3), Object(5)));
    // Object 3 sat at index 1 of 1, 3, 4, so its replacement takes that same slot.
    EXPECT_EQ(Object(5), list->GetAt(1));
    QuibFreeDisplayList(handle);
    // A null handle is accepted by the free as well.
    QuibFreeDisplayList(nullptr);
}

class SceneSettingsTest : public VideoTest {
  protected:
    // Each test gets a fresh 640 x 480 device and viewport, which the horizon and mirror code draw
    // through.
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_EQ(1, QuibInitDirectX(MakeWindow(), 640, 480)) << ErrorText();
        ASSERT_EQ(1, QuibSetViewport(0, 0, 640, 480)) << ErrorText();
    }
    // Resets every global these tests change (horizon, fog, render types back to "*", both horizon
    // colours, device and texture pointers), so the next test starts from the defaults.
    void TearDown() override {
        FreeHorizon();
        QuibFogEnable(0);
        QuibSetRenderTypes(const_cast<char*>("*"));
        g_HorizonColour1 = g_HorizonColour2 = 0;
        g_ImDevice = nullptr;
        g_CurrentTexture = nullptr;
        VideoTest::TearDown();
    }
    // The colour the viewport clears the back buffer to, as a 16-bit pixel.
    static WORD ClearedPixel() {
        IDirect3DViewport* viewport = nullptr;
        // Clears through the Direct3D viewport behind the Retained Mode one, so the pixel shows
        // the background material that viewport currently uses; a failed lock reads as 0, which
        // equals black.
        EXPECT_EQ(D3DRM_OK, g_lpD3DRMViewport->GetDirect3DViewport(&viewport));
        D3DRECT all = {0, 0, 640, 480};
        EXPECT_EQ(D3D_OK, viewport->Clear(1, &all, D3DCLEAR_TARGET));
        viewport->Release();
        LockedPixels pixels(g_lpBackBuffer);
        return pixels.ok() ? pixels.At(10, 10) : 0;
    }
};

TEST_F(SceneSettingsTest, MirrorCopiesTheBackBufferFlippedAndGrowsForLargerMirrors) {
    FillPattern(g_lpBackBuffer);
    // An 8 x 4 mirror at (10, 20) is flipped left to right with rows kept: its column 0 is source
    // column 10 + 8 - 1 = 17, and its column 7 is source column 10.
    ASSERT_EQ(1, QuibMirrorViewport(nullptr, 10, 20, 8, 4));
    ASSERT_NE(nullptr, g_lpMirrorSurfaceFlipped);
    {
        LockedPixels flipped(g_lpMirrorSurfaceFlipped);
        ASSERT_TRUE(flipped.ok());
        EXPECT_EQ(PatternAt(17, 20), flipped.At(0, 0));
        EXPECT_EQ(PatternAt(10, 23), flipped.At(7, 3));
    }
    // A larger mirror gets surfaces of its size.
    ASSERT_EQ(1, QuibMirrorViewport(nullptr, 0, 0, 32, 16));
    DDSURFACEDESC desc{};
    // DirectDraw requires dwSize before GetSurfaceDesc fills the structure.
    desc.dwSize = sizeof desc;
    ASSERT_EQ(DD_OK, g_lpMirrorSurfaceFlipped->GetSurfaceDesc(&desc));
    EXPECT_EQ(32u, desc.dwWidth);
    // Blitting back lands the mirror image at the destination.
    ASSERT_EQ(1, QuibBlitMirror(0, 0, 32, 16, 100, 100));
    {
        LockedPixels back(g_lpBackBuffer);
        // The 32-wide mirror taken from x 0 puts source column 31 first, so that column lands at
        // (100, 100).
        EXPECT_EQ(PatternAt(31, 0), back.At(100, 100));
    }
    // Init on existing surfaces releases them; the next makes them again.
    EXPECT_EQ(1, QuibMirrorInit(0, 0, 16, 16));
    EXPECT_EQ(nullptr, g_lpMirrorSurface);
    EXPECT_EQ(nullptr, g_lpMirrorSurfaceFlipped);
    EXPECT_EQ(1, QuibMirrorInit(0, 0, 16, 16));
    EXPECT_NE(nullptr, g_lpMirrorSurfaceFlipped);
    EXPECT_EQ(1, QuibMirrorFree());
    EXPECT_EQ(nullptr, g_lpMirrorSurface);
}

TEST_F(SceneSettingsTest, HorizonClearsToColourTwoWhenTheSkyShowsWithoutFog) {
    const WORD red = 0xF800, blue = 0x001F;
    // Colour 1 is red and colour 2 is blue.
    ASSERT_EQ(1, QuibSetHorizonColor(255, 0, 0, 0, 0, 255));
    g_pHorizon = new Horizon;
    // The first update always builds the material, whatever the colours were.
    ASSERT_EQ(1, g_pHorizon->Init(g_HorizonColour1, g_HorizonColour2, 100000.0f));
    IDirect3DMaterial2* first = g_pHorizon->m_material;
    ASSERT_NE(nullptr, first);
    // With render types "*" the sky objects are shown and fog is off, so the clear colour is
    // colour 2.
    EXPECT_EQ(blue, ClearedPixel());
    EXPECT_EQ(1, g_pHorizon->Update(g_HorizonColour1, g_HorizonColour2));
    EXPECT_EQ(first, g_pHorizon->m_material); // nothing changed: no new material

    // Without background objects the viewport clears to colour 1.
    QuibSetRenderTypes(const_cast<char*>("tb"));
    EXPECT_EQ(1, g_pHorizon->Update(g_HorizonColour1, g_HorizonColour2));
    EXPECT_EQ(red, ClearedPixel());
    // New colours reach a horizon that exists at once.
    QuibSetHorizonColor(0, 255, 0, 0, 0, 0);
    // Render types are still "tb", so the new colour 1, green, is what the viewport clears to.
    EXPECT_EQ(0x07E0, ClearedPixel());
}

TEST_F(SceneSettingsTest, HorizonPlaneIsDrawnOnlyBehindFogOrWithoutSky) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float camera[16];
    std::memcpy(camera, identity, sizeof camera);
    camera[13] = 10.0f; // above the plane, looking along +z
    setup_view(identity, camera, g_lpD3DDevice2);
    QuibSetHorizonColor(0, 0, 0, 0, 255, 0);
    g_pHorizon = new Horizon;
    ASSERT_EQ(1, g_pHorizon->Init(g_HorizonColour1, g_HorizonColour2, 100000.0f));
    // Counts only the draw calls in the device's recording, ignoring state changes.
    auto draws = [] {
        int n = 0;
        for (const HostD3DCall& c : HostD3DRecordedCalls(g_lpD3DDevice2))
            n += c.kind == HostD3DCall::Kind::kDraw;
        return n;
    };
    HostD3DSetRecording(g_lpD3DDevice2, true);
    // With "*" the sky shows and fog is off, so Draw succeeds without issuing a draw.
    EXPECT_EQ(1, g_pHorizon->Draw());
    EXPECT_EQ(0, draws());
    QuibSetRenderTypes(const_cast<char*>("t"));
    // Render types "t" take effect through Update, after which the plane is drawn with one call.
    g_pHorizon->Update(g_HorizonColour1, g_HorizonColour2);
    EXPECT_EQ(1, g_pHorizon->Draw());
    EXPECT_EQ(1, draws());
    HostD3DSetRecording(g_lpD3DDevice2, false);
}

TEST_F(SceneSettingsTest, BilinearFilteringSetsBothFilters) {
    HostD3DSetRecording(g_lpD3DDevice2, true);
    EXPECT_EQ(1, QuibSetBilinearFiltering(1));
    std::vector<DWORD> filters;
    for (const HostD3DCall& c : HostD3DRecordedCalls(g_lpD3DDevice2))
        if (c.kind == HostD3DCall::Kind::kRenderState) filters.push_back(c.value);
    // Enabling filtering issues exactly two render-state calls, and both set the linear filter.
    EXPECT_EQ(std::vector<DWORD>({D3DFILTER_LINEAR, D3DFILTER_LINEAR}), filters);
    HostD3DSetRecording(g_lpD3DDevice2, false);
}

} // namespace
