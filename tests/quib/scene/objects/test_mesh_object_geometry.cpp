// The geometry half of mesh objects: box corners and screen extents through the viewport, geometry edits
// and the lowest point over animation frames, frame animation that wraps both ways without freeing what
// it borrows, the shadow quad and picking the nearer of two objects.
#include "quib/scene/mesh/dp_mesh.h"
#include "quib/scene/objects/mesh_object.h"
#include "quib/scene/textures/surface_table.h"
#include "tests/support/video_test_support.h"

using namespace video_test;

namespace {

DPMeshGeo* BoxGeometry(float x0, float y0, float z0, float x1, float y1, float z1) {
    auto* geo = new DPMeshGeo(1);
    geo->subMeshes[0].MakeBox(x0, y0, z0, x1, y1, z1);
    geo->subMeshes[0].ComputeTriangleInfo();
    return geo;
}

// Gives obj the box b with its corners (AddBox alone would grow the empty box at the origin).
void SetBox(MeshObject& obj, MeshBox b) {
    obj.m_box = b;
    obj.AddBox(b);
}

class MeshObjectGeometryTest : public VideoTest {
  protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_EQ(1, QuibInitDirectX(MakeWindow(), 640, 480)) << ErrorText();
        ASSERT_EQ(1, QuibSetViewport(0, 0, 640, 480)) << ErrorText();
    }
    // Three animation frames whose boxes stand at heights 0, -2 and 5.
    static void AddThreeFrames(MeshObject& obj) {
        // Add3DSFrame returns 1 even for a file that is not there, so each call appends a frame
        // whose geometry and skin the loop swaps for a known box.
        char name[] = "missing.3ds";
        const float bottoms[3] = {0.0f, -2.0f, 5.0f};
        for (float y : bottoms) {
            ASSERT_EQ(1, obj.Add3DSFrame(name));
            // The frame just added is the last one in m_frames3DS.
            DPMesh* frame = obj.m_frames3DS->GetAt(obj.m_frames3DS->GetCount() - 1);
            // Whatever the frame came with is deleted before it is replaced, so nothing is leaked;
            // delete on a null pointer does nothing.
            delete frame->geometry;
            delete frame->skin;
            // Each box is one unit tall from its bottom y, so the lowest point over the three
            // frames is -2.
            frame->geometry = BoxGeometry(0, y, 0, 1, y + 1, 1);
            frame->skin = new DPMeshSkin(1);
        }
    }
};

// A corner's index reads as bits x, y, z from high to low, and a set bit takes the max side: 6 is
// binary 110, so max x, max y, min z.
TEST_F(MeshObjectGeometryTest, CornersAreNumberedByAxisBits) {
    MeshObject obj(nullptr, nullptr);
    SetBox(obj, {{-1, -2, -3}, {1, 2, 3}});
    EXPECT_EQ(-1.0f, obj.m_corners[0].x);
    EXPECT_EQ(3.0f, obj.m_corners[1].z);  // max z
    EXPECT_EQ(2.0f, obj.m_corners[2].y);  // max y
    EXPECT_EQ(1.0f, obj.m_corners[4].x);  // max x
    EXPECT_EQ(-3.0f, obj.m_corners[6].z); // max x, max y, min z
    // AddBox only widens the box: max.x grows to 5 while min.x stays at -1, and corner 7 (every
    // max side) follows.
    MeshBox grow = {{0, 0, 0}, {5, 0, 0}};
    obj.AddBox(grow);
    EXPECT_EQ(5.0f, obj.m_box.max.x);
    EXPECT_EQ(-1.0f, obj.m_box.min.x);
    EXPECT_EQ(5.0f, obj.m_corners[7].x);
}

TEST_F(MeshObjectGeometryTest, ScreenExtentsOfBoxesAroundAndBesideTheView) {
    // The camera sits at the origin, and every box below lies at positive z in front of it.
    g_lpCamera->SetPosition(0, 0, 0);
    MeshObject around(nullptr, nullptr);
    SetBox(around, {{-100, -100, 1}, {100, 100, 2}});
    ASSERT_EQ(1, around.MakeScreenExtents());
    EXPECT_LT(around.m_screenRect[0], 0);
    EXPECT_GT(around.m_screenRect[2], 640);
    EXPECT_LT(around.m_screenRect[1], 0);
    EXPECT_GT(around.m_screenRect[3], 480);
    // The screen width is the right edge minus the left.
    EXPECT_EQ(around.m_screenRect[2] - around.m_screenRect[0], around.m_screenSize[0]);
    // Corners just in front of the camera land far off every edge, and the sizes stay whole.
    MeshObject grazing(nullptr, nullptr);
    // A near plane at z 1e-8 makes the projected corners enormous; the checks show the rectangle
    // still spans the view and the sizes do not wrap to zero or below.
    SetBox(grazing, {{-1, -1, 1e-8f}, {1, 1, 2}});
    ASSERT_EQ(1, grazing.MakeScreenExtents());
    EXPECT_LT(grazing.m_screenRect[0], -640);
    EXPECT_GT(grazing.m_screenRect[2], 1280);
    EXPECT_GT(grazing.m_screenSize[0], 0);
    EXPECT_GT(grazing.m_screenSize[1], 0);

    MeshObject beside(nullptr, nullptr);
    SetBox(beside, {{1000, -1, 5}, {1001, 1, 6}});
    // A box far to the side is off the view: the call returns 0 and the screen size goes back to
    // -1.
    EXPECT_EQ(0, beside.MakeScreenExtents());
    EXPECT_EQ(-1, beside.m_screenSize[0]);

    MeshObject ahead(nullptr, nullptr);
    // At z 9 to 11 the box projects inside the view and straddles the centre column 320.
    SetBox(ahead, {{-1, -1, 9}, {1, 1, 11}});
    ASSERT_EQ(1, ahead.MakeScreenExtents());
    EXPECT_GT(ahead.m_screenRect[0], 0);
    EXPECT_LT(ahead.m_screenRect[2], 640);
    EXPECT_LT(ahead.m_screenRect[0], 320);
    EXPECT_GT(ahead.m_screenRect[2], 320);
}

TEST_F(MeshObjectGeometryTest, EditsAndLowestPointOfTheObjectsGeometry) {
    MeshObject obj(nullptr, nullptr);
    // Without geometry the lowest point reads 0, and Scale and TranslateVertices return 0.
    EXPECT_EQ(0.0f, obj.GetMinimumY());
    EXPECT_EQ(0, obj.Scale(2, 2, 2));
    EXPECT_EQ(0, obj.TranslateVertices(0, 1, 0));
    obj.ShowGeometry(BoxGeometry(0, 1, 0, 1, 2, 1), nullptr);
    EXPECT_EQ(1.0f, obj.GetMinimumY());
    // Scaling y by 3 moves the bottom from 1 to 3; translating by -4 then brings it to -1.
    ASSERT_EQ(1, obj.Scale(1, 3, 1));
    EXPECT_EQ(3.0f, obj.GetMinimumY());
    ASSERT_EQ(1, obj.TranslateVertices(0, -4, 0));
    EXPECT_EQ(-1.0f, obj.GetMinimumY());
}

TEST_F(MeshObjectGeometryTest, FramesWrapBothWaysAndEditsReachEveryFrame) {
    MeshObject obj(nullptr, nullptr);
    // With no frames, showing or stepping a frame returns 0.
    EXPECT_EQ(0, obj.Set3DSFrame(0));
    EXPECT_EQ(0, obj.Next3DSFrame());
    EXPECT_EQ(0, obj.Prev3DSFrame());
    obj.ShowGeometry(BoxGeometry(0, 0, 0, 1, 1, 1),
                     nullptr); // the loaded model, replaced by the first frame shown
    AddThreeFrames(obj);
    // There are three frames, so indexes 3 and -1 are rejected.
    EXPECT_EQ(0, obj.Set3DSFrame(3));
    EXPECT_EQ(0, obj.Set3DSFrame(-1));
    ASSERT_EQ(1, obj.Set3DSFrame(2));
    EXPECT_EQ(obj.m_frames3DS->GetAt(2)->geometry, obj.m_geo);
    EXPECT_EQ(obj.m_frames3DS->GetAt(2)->skin, obj.m_skin);
    // Stepping wraps both ways: Next from frame 2 goes to 0, and Prev from 0 goes back to 2.
    ASSERT_EQ(1, obj.Next3DSFrame());
    EXPECT_EQ(0, obj.m_frame3DS);
    ASSERT_EQ(1, obj.Prev3DSFrame());
    EXPECT_EQ(2, obj.m_frame3DS);
    ASSERT_EQ(1, obj.Prev3DSFrame());
    EXPECT_EQ(1, obj.m_frame3DS);
    EXPECT_EQ(obj.m_frames3DS->GetAt(1)->geometry, obj.m_geo);
    // The lowest point over all frames, and edits of all frames.
    EXPECT_EQ(-2.0f, obj.GetMinimumY());
    // The translation reaches every frame: the lowest bottom moves from -2 to 8, and frame 0 moves
    // from 0 to 10.
    ASSERT_EQ(1, obj.TranslateVertices(0, 10, 0));
    EXPECT_EQ(8.0f, obj.GetMinimumY());
    EXPECT_EQ(10.0f, obj.m_frames3DS->GetAt(0)->geometry->subMeshes[0].GetMinimumY());
}

TEST_F(MeshObjectGeometryTest, AnInstanceShowingAFrameFreesNothingOfItsMaster) {
    auto* master = new MeshObject(nullptr, nullptr);
    AddThreeFrames(*master);
    // Once the master shows frame 1, its m_skin is that frame's skin.
    ASSERT_EQ(1, master->Set3DSFrame(1));
    auto* instance = new MeshObject(master);
    EXPECT_EQ(master->m_frames3DS, instance->m_frames3DS);
    EXPECT_NE(master->m_skin, instance->m_skin); // a copy of the frame's skin
    ASSERT_EQ(1, instance->Set3DSFrame(1));
    EXPECT_EQ(master->m_skin, instance->m_skin); // now borrowed, as the master's is
    delete instance;
    // Deleting the instance left the master's borrowed skin in place in the frame.
    EXPECT_EQ(master->m_frames3DS->GetAt(1)->skin, master->m_skin);
    EXPECT_EQ(1, master->Next3DSFrame());
    delete master;
}

TEST_F(MeshObjectGeometryTest, ShadowQuadSitsUnderTheBoxAndMoves) {
    // A 16 by 16 offscreen surface serves as the shadow's texture.
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 16;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(DD_OK, g_lpDD->CreateSurface(&desc, &surface, nullptr));
    // The table's entry count is taken now, so the check below can show that exactly one entry was
    // added.
    const int entries = g_pSurfaceTable->m_entries.GetCount();

    auto* master = new MeshObject(nullptr, nullptr);
    SetBox(*master, {{-1, 2, -3}, {1, 4, 3}});
    ASSERT_EQ(1, master->CreateShadow(surface));
    ASSERT_EQ(1, master->m_hasShadow);
    const DPSubMesh& quad = master->m_shadowGeo->subMeshes[0];
    ASSERT_EQ(4, quad.vertexCount);
    ASSERT_EQ(2, quad.triangleCount);
    // The quad reaches 0.03 beyond the box's x sides, spans its full z range with vertex 0 at max
    // z, and lies at the box's bottom, y 2.
    EXPECT_FLOAT_EQ(-1.03f, quad.vertices[0].x);
    EXPECT_FLOAT_EQ(3.0f, quad.vertices[0].z);
    EXPECT_FLOAT_EQ(1.03f, quad.vertices[2].x);
    EXPECT_FLOAT_EQ(-3.0f, quad.vertices[2].z);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(2.0f, quad.vertices[i].y);
    EXPECT_EQ(1.0f, quad.vertices[1].tu);
    EXPECT_EQ(1.0f, quad.vertices[3].tv);
    EXPECT_EQ(3, quad.triangles[1].v[2]);
    // The surface's entry is the table's, made once.
    SurfaceTableEntry* entry = master->m_shadowSkin->materials[0].texture;
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(entry, g_pSurfaceTable->FindBySurface(surface));
    EXPECT_EQ(entries + 1, g_pSurfaceTable->m_entries.GetCount());

    // A first argument of 0 leaves x alone; two calls with 1 move vertex 0 from -1.03 to 0.97, so
    // the shifts add up.
    master->AdjustShadow(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(-1.03f, quad.vertices[0].x);
    master->AdjustShadow(1, 0, 1, 1);
    master->AdjustShadow(1, 0, 1, 1);
    EXPECT_FLOAT_EQ(0.97f, quad.vertices[0].x);
    // A last argument of 2 takes vertex 0's z from 3 to 6.
    master->AdjustShadow(0, 0, 1, 2);
    EXPECT_FLOAT_EQ(6.0f, quad.vertices[0].z);

    // An instance draws the master's shadow and leaves it alone.
    auto* instance = new MeshObject(master);
    EXPECT_EQ(master->m_shadowGeo, instance->m_shadowGeo);
    // An instance's adjustment leaves the master's quad where it was.
    instance->AdjustShadow(5, 5, 1, 1);
    EXPECT_FLOAT_EQ(0.97f, quad.vertices[0].x);
    delete instance;
    delete master;
    surface->Release();
}

TEST_F(MeshObjectGeometryTest, PickingFindsTheNearerOfTwoObjects) {
    MeshObject nearer(nullptr, nullptr), farther(nullptr, nullptr);
    nearer.ShowGeometry(BoxGeometry(-1, -1, 4, 1, 1, 6), nullptr);
    farther.ShowGeometry(BoxGeometry(-1, -1, 9, 1, 1, 11), nullptr);
    // The ray runs from the origin along +z to 20, through both boxes.
    D3DVECTOR from{0.0f, 0.0f, 0.0f}, to{0.0f, 0.0f, 20.0f};
    // The farther object is tested first, so the pick rests on hit distance rather than order.
    MeshObject* objects[2] = {&farther, &nearer};
    MeshObject* picked = nullptr;
    float best = 1e9f;
    for (MeshObject* obj : objects) {
        D3DVECTOR hit{};
        if (!obj->FindMeshIntersection(from, to, hit)) continue;
        // Along this ray, hit.z is the distance; the nearer box's front face is at z 4.
        if (hit.z < best) {
            best = hit.z;
            picked = obj;
        }
    }
    EXPECT_EQ(&nearer, picked);
    EXPECT_FLOAT_EQ(4.0f, best);
    MeshObject empty(nullptr, nullptr);
    // Pre-filling with 7 shows that a miss leaves the output untouched.
    D3DVECTOR out{7.0f, 7.0f, 7.0f};
    EXPECT_EQ(0, empty.FindMeshIntersection(from, to, out));
    EXPECT_EQ(7.0f, out.x);
    // The point (0, 0, 4) lies on the nearer box's front face.
    EXPECT_EQ(1, nearer.FindClosestTriangle(0, 0, 4));
}

TEST_F(MeshObjectGeometryTest, CreateDPMeshKeepsExistingGeometry) {
    MeshObject obj(nullptr, nullptr);
    ASSERT_EQ(1, obj.CreateDPMesh());
    DPMeshGeo* made = obj.m_geo;
    ASSERT_NE(nullptr, made);
    // A second call keeps the geometry that is already there rather than replacing it.
    ASSERT_EQ(1, obj.CreateDPMesh());
    EXPECT_EQ(made, obj.m_geo);
}

} // namespace
