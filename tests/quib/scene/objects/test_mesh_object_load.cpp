// Mesh objects loaded from the three model formats: ".3ds" and ".m3d" files into the engine's own
// geometry (and ".3ds" frames animated across key frames), ".x" files into the Retained Mode mesh
// builder; then drawn through the immediate-mode pipeline into a captured frame.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "quib/scene/mesh/dp_mesh.h"
#include "quib/scene/objects/mesh_object.h"
#include "tests/quib/m3d_writer.h"
#include "tests/support/heap_bytes.h"
#include "tests/support/video_test_support.h"

using namespace video_test;

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void PutFloat(Bytes& b, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Put32(b, bits);
}
Bytes Chunk(uint16_t id, const Bytes& body) {
    Bytes b;
    Put16(b, id);
    Put32(b, uint32_t(6 + body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
Bytes Cat(const Bytes& a, const Bytes& c) {
    Bytes b = a;
    b.insert(b.end(), c.begin(), c.end());
    return b;
}

// A ".3ds" file of one triangle; the file's z is the engine's height (y).
void Write3DS(const std::string& path, float x0, float x1, float height) {
    Bytes points;
    Put16(points, 3);
    for (float p : {x0, 0.0f, height, x1, 0.0f, height, x0, 0.0f, height + 1.0f})
        PutFloat(points, p);
    Bytes faces;
    for (uint16_t v : {1, 0, 1, 2, 0})
        Put16(faces, v);
    const Bytes mesh = Chunk(0x4100, Cat(Chunk(0x4110, points), Chunk(0x4120, faces)));
    const Bytes object = Chunk(0x4000, Cat(Bytes{'a', 0}, mesh));
    const Bytes file = Chunk(0x4D4D, Chunk(0x3D3D, object));
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
}

class MeshObjectLoadTest : public VideoTest {
  protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_EQ(1, QuibInitDirectX(MakeWindow(), 640, 480)) << ErrorText();
        ASSERT_EQ(1, QuibSetViewport(0, 0, 640, 480)) << ErrorText();
    }
};

TEST_F(MeshObjectLoadTest, ThreeDSFilesLoadAndAnimateAcrossFrames) {
    Write3DS("tri.3ds", -1.0f, 1.0f, 0.0f);
    Write3DS("up.3ds", -1.0f, 1.0f, 3.0f);
    Write3DS("down.3ds", -1.0f, 1.0f, -2.0f);
    MeshObject obj(nullptr, nullptr);
    char tri[] = "tri.3ds", up[] = "up.3ds", down[] = "down.3ds";
    ASSERT_EQ(1, obj.Load3DS(tri));
    ASSERT_NE(nullptr, obj.m_geo);
    ASSERT_NE(nullptr, obj.m_skin);
    EXPECT_EQ(3, obj.m_geo->subMeshes[0].vertexCount);
    EXPECT_EQ(0.0f, obj.GetMinimumY());
    ASSERT_EQ(1, obj.Add3DSFrame(up));
    ASSERT_EQ(1, obj.Add3DSFrame(down));
    EXPECT_EQ(-2.0f, obj.GetMinimumY()); // over the frames
    ASSERT_EQ(1, obj.Set3DSFrame(0));
    EXPECT_EQ(3.0f, obj.m_geo->subMeshes[0].GetMinimumY());
    ASSERT_EQ(1, obj.Next3DSFrame());
    EXPECT_EQ(-2.0f, obj.m_geo->subMeshes[0].GetMinimumY());
    ASSERT_EQ(1, obj.Next3DSFrame());
    EXPECT_EQ(3.0f, obj.m_geo->subMeshes[0].GetMinimumY());
}

TEST_F(MeshObjectLoadTest, ModelFilesLoadIntoGeometryDrawnInTheObjectsFrame) {
    m3dtest::Model model;
    m3dtest::Material paint{"paint", ""};
    paint.rgb[0] = 200;
    model.materials = {paint};
    m3dtest::Object square;
    square.name = "square";
    square.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    square.faces = {m3dtest::MakeFace({0, 1, 2}), m3dtest::MakeFace({0, 2, 3})};
    model.objects = {square};
    const std::vector<uint8_t> bytes = m3dtest::Bytes(model);
    FILE* f = std::fopen("square.m3d", "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    MeshObject obj(nullptr, nullptr);
    char name[] = "square.m3d";
    ASSERT_EQ(1, obj.LoadMax(name));
    ASSERT_NE(nullptr, obj.m_geo);
    ASSERT_NE(nullptr, obj.m_skin);
    EXPECT_EQ(1u, obj.m_geo->count);
    EXPECT_EQ(2, obj.m_geo->subMeshes[0].triangleCount);
    EXPECT_EQ(static_cast<Frame*>(&obj), obj.m_geo->frame);
    // A second load replaces the first geometry (freed, not leaked: the sanitizer build checks).
    ASSERT_EQ(1, obj.LoadMax(name));
    // An instance shares the geometry and copies the skin.
    MeshObject instance(&obj);
    EXPECT_EQ(obj.m_geo, instance.m_geo);
    ASSERT_NE(nullptr, instance.m_skin);
    EXPECT_EQ(obj.m_skin->count, instance.m_skin->count);
    // A missing file leaves the object without geometry.
    char missing[] = "missing.m3d";
    MeshObject none(nullptr, nullptr);
    EXPECT_EQ(1, none.LoadMax(missing));
    EXPECT_EQ(0.0f, none.GetMinimumY());
}

// Geometry a master replaces (by showing a frame or loading again) stays for the instances sharing it,
// until the last of them goes; without instances it is freed at once (the sanitizer build checks both).
TEST_F(MeshObjectLoadTest, GeometryAMasterReplacesStaysWithItsInstances) {
    Write3DS("tri.3ds", -1.0f, 1.0f, 0.0f);
    Write3DS("up.3ds", -1.0f, 1.0f, 3.0f);
    char tri[] = "tri.3ds", up[] = "up.3ds";
    auto* master = new MeshObject(nullptr, nullptr);
    ASSERT_EQ(1, master->Load3DS(tri));
    auto* first = new MeshObject(master);
    auto* second = new MeshObject(first); // an instance of an instance shares the master's too
    ASSERT_EQ(1, master->Add3DSFrame(up));
    ASSERT_EQ(1, master->Set3DSFrame(0));
    ASSERT_EQ(1, master->Load3DS(up));
    auto* third = new MeshObject(master);
    ASSERT_EQ(1, master->Load3DS(tri));
    for (MeshObject* instance : {first, second})
        EXPECT_EQ(0.0f, instance->m_geo->subMeshes[0].GetMinimumY());
    EXPECT_EQ(3.0f, third->m_geo->subMeshes[0].GetMinimumY());
    EXPECT_EQ(1, second->RenderDPMesh());
    delete first;
    EXPECT_EQ(0.0f, second->m_geo->subMeshes[0].GetMinimumY());
    delete second;
    delete third;
    delete master;

    MeshObject alone(nullptr, nullptr);
    ASSERT_EQ(1, alone.Load3DS(tri));
    ASSERT_EQ(1, alone.Load3DS(up));
    EXPECT_EQ(3.0f, alone.m_geo->subMeshes[0].GetMinimumY());
}

// What an instance shows of its own (a loaded model, a shadow) is held by the copies made from it: the
// instance replacing it, or going, leaves the copy drawing it (the sanitizer build checks every draw).
TEST_F(MeshObjectLoadTest, ACopyOfAnInstanceKeepsWhatTheInstanceReplaced) {
    Write3DS("tri.3ds", -1.0f, 1.0f, 0.0f);
    Write3DS("up.3ds", -1.0f, 1.0f, 3.0f);
    char tri[] = "tri.3ds", up[] = "up.3ds";
    auto* master = new MeshObject(nullptr, nullptr);
    auto* instance = new MeshObject(master);
    ASSERT_EQ(1, instance->Load3DS(tri));
    ASSERT_EQ(1, instance->CreateShadow(nullptr));
    auto* copy = new MeshObject(instance);
    ASSERT_EQ(1, instance->Load3DS(up));
    ASSERT_EQ(1, instance->CreateShadow(nullptr));
    EXPECT_EQ(0.0f, copy->m_geo->subMeshes[0].GetMinimumY());
    EXPECT_EQ(1, copy->RenderDPMesh());
    delete instance;
    delete master;
    EXPECT_EQ(0.0f, copy->m_geo->subMeshes[0].GetMinimumY());
    EXPECT_EQ(1, copy->RenderDPMesh());
    delete copy;
}

// Animation frames an instance adds (its master has none) are its own: freed with it, with each frame's
// geometry and skin, so that many rounds leave the heap as they found it.
TEST_F(MeshObjectLoadTest, AnInstanceFreesTheFramesItAdded) {
    Write3DS("up.3ds", -1.0f, 1.0f, 3.0f);
    Write3DS("down.3ds", -1.0f, 1.0f, -2.0f);
    char up[] = "up.3ds", down[] = "down.3ds";
    void* master = nullptr;
    ASSERT_EQ(1, QuibLoadObject(nullptr, &master));
    auto round = [&] {
        void* instance = QuibMakeInstance(master);
        auto* object = static_cast<MeshObject*>(instance);
        EXPECT_EQ(1, object->Add3DSFrame(up));
        EXPECT_EQ(1, object->Add3DSFrame(down));
        EXPECT_EQ(1, object->Set3DSFrame(1));
        QuibFreeObject(instance);
    };
    round();
    const size_t before = HeapBytesInUse();
    for (int i = 0; i < 500; ++i)
        round();
    EXPECT_LT(HeapBytesInUse(), before + 64 * 1024);
    QuibFreeObject(master);
}

// A host draws the geometry its visual shows now: after the visual loads again or shows another frame,
// the wrapper the host and its instance draw through holds the visual's new geometry and skin.
TEST_F(MeshObjectLoadTest, HostsDrawWhatTheirVisualShowsNow) {
    Write3DS("tri.3ds", -1.0f, 1.0f, 0.0f);
    Write3DS("up.3ds", -1.0f, 1.0f, 3.0f);
    char tri[] = "tri.3ds", up[] = "up.3ds";
    MeshObject host(nullptr, nullptr);
    auto* visual = new MeshObject(nullptr, nullptr);
    ASSERT_EQ(1, visual->Load3DS(tri));
    host.AddVisual(visual);
    MeshObject instance(&host);
    const DPMesh* wrapper = host.m_dpVisuals->GetAt(0);
    auto drawn = [&] {
        EXPECT_EQ(visual->m_geo, wrapper->geometry);
        EXPECT_EQ(visual->m_skin, wrapper->skin);
        EXPECT_EQ(1, host.RenderDPMesh());
        EXPECT_EQ(1, instance.RenderDPMesh());
        return wrapper->geometry->subMeshes[0].GetMinimumY();
    };
    ASSERT_EQ(1, visual->Load3DS(up));
    EXPECT_EQ(3.0f, drawn());
    ASSERT_EQ(1, visual->Add3DSFrame(tri));
    ASSERT_EQ(1, visual->Add3DSFrame(up));
    ASSERT_EQ(1, visual->Set3DSFrame(0));
    EXPECT_EQ(0.0f, drawn());
    ASSERT_EQ(1, visual->Next3DSFrame());
    EXPECT_EQ(3.0f, drawn());
    delete visual;
}

// A visual held twice by one host and once by another: each occurrence has a wrapper of its own, and
// every one follows the visual when it loads again or shows an animation frame, so neither host nor
// the instance of the first draws the geometry the visual let go of.
TEST_F(MeshObjectLoadTest, EveryWrapperOfAVisualFollowsIt) {
    Write3DS("tri.3ds", -1.0f, 1.0f, 0.0f);
    Write3DS("up.3ds", -1.0f, 1.0f, 3.0f);
    char up[] = "up.3ds", tri[] = "tri.3ds";
    void *host = nullptr, *other = nullptr, *visual = nullptr;
    for (void** h : {&host, &other, &visual}) {
        std::string name = "tri.3ds";
        ASSERT_EQ(1, QuibLoadObject(name.data(), h));
    }
    ASSERT_EQ(1, QuibAddVisual(host, visual));
    ASSERT_EQ(1, QuibAddVisual(host, visual));
    ASSERT_EQ(1, QuibAddVisual(other, visual));
    void* instance = QuibMakeInstance(host);
    void* list = QuibCreateDisplayList(3);
    for (void* o : {host, instance, other})
        QuibAddDisplayList(list, o);
    auto* v = static_cast<MeshObject*>(visual);
    auto drawn = [&] {
        EXPECT_EQ(1, QuibRenderDisplayList(list)) << ErrorText();
        g_lpD3DDevice2->EndScene();
        for (void* o : {host, other}) {
            const VisualWrappers& wrappers = *static_cast<MeshObject*>(o)->m_dpVisuals;
            for (int i = 0; i < wrappers.GetCount(); ++i)
                EXPECT_EQ(v->m_geo, wrappers.GetAt(i)->geometry);
        }
    };
    ASSERT_EQ(1, v->Load3DS(up));
    drawn();
    ASSERT_EQ(1, v->Add3DSFrame(tri));
    ASSERT_EQ(1, v->Set3DSFrame(0));
    drawn();
    ASSERT_EQ(1, v->Load3DS(up));
    drawn();
    QuibFreeDisplayList(list);
    for (void* o : {instance, host, other, visual})
        QuibFreeObject(o);
}

} // namespace

// Without a display every object's frame is NULL: a host still tells its visuals' wrappers apart, so
// deleting one visual keeps the other's wrapper, and each wrapper follows its own visual.
TEST(MeshObjectWithoutDisplay, WrappersBelongToTheirVisualsNotTheirFrames) {
    MeshObject host(nullptr, nullptr);
    auto* a = new MeshObject(nullptr, nullptr);
    auto* b = new MeshObject(nullptr, nullptr);
    ASSERT_EQ(nullptr, a->m_frame);
    for (MeshObject* v : {a, b}) {
        v->ShowGeometry(new DPMeshGeo(1), nullptr);
    }
    host.AddVisual(b);
    host.AddVisual(a);
    host.DeleteVisual(a);
    ASSERT_EQ(1, host.m_dpVisuals->GetCount());
    EXPECT_EQ(b->m_geo, host.m_dpVisuals->GetAt(0)->geometry);
    host.AddVisual(a);
    char missing[] = "missing.3ds";
    ASSERT_EQ(1, b->Add3DSFrame(missing));
    ASSERT_EQ(1, b->Set3DSFrame(0)); // b's own geometry is freed
    EXPECT_EQ(b->m_geo, host.m_dpVisuals->GetAt(0)->geometry);
    EXPECT_EQ(a->m_geo, host.m_dpVisuals->GetAt(1)->geometry);
    delete b;
    ASSERT_EQ(1, host.m_dpVisuals->GetCount());
    EXPECT_EQ(a->m_geo, host.m_dpVisuals->GetAt(0)->geometry);
    delete a;
    EXPECT_EQ(0, host.m_dpVisuals->GetCount());
}
