// The exported object family driven as a small game drives it: models loaded by extension (and refused
// without leaking), instances placed in float and fixed point, points taken to world space, children,
// visuals and a camera under an object, picking at a projected pixel, outlines, and everything freed
// with the Retained Mode references given back. The default camera sits at the origin looking down +z
// (320 pixels per unit of x/z on the 640 x 480 view).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/rm/d3drm_mesh.h"
#include "host/rm/frame.h"
#include "quib/scene/mesh/dp_mesh.h"
#include "quib/scene/mesh/dp_mesh_geo.h"
#include "quib/scene/objects/display_list.h"
#include "quib/scene/objects/lod_object.h"
#include "quib/scene/objects/mesh_object.h"
#include "tests/quib/m3d_writer.h"
#include "tests/support/heap_bytes.h"
#include "tests/support/video_test_support.h"

using namespace video_test;

namespace {

// A writable copy of a file name: QuibLoadObject lower-cases the extension in place.
char* Name(const char* text) {
    static std::string buffer;
    buffer = text;
    return buffer.data();
}

// A red square x, y in -1..1 at z = 1, facing the camera.
constexpr const char* kSquareX = R"(xof 0302txt 0032
Mesh square {
 4;
 -1.0;-1.0;1.0;, -1.0;1.0;1.0;, 1.0;1.0;1.0;, 1.0;-1.0;1.0;;
 1;
 4;0,1,2,3;;
 MeshMaterialList { 1; 1; 0;; Material red { 1.0;0.0;0.0;1.0;; 10.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; } }
}
)";

ULONG CountOf(IUnknown* p) {
    p->AddRef();
    return p->Release();
}

void* EmptyObject() {
    void* object = nullptr;
    EXPECT_EQ(1, QuibLoadObject(nullptr, &object));
    return object;
}

class ObjectApiTest : public VideoTest {
  protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_EQ(1, QuibInitDirectX(MakeWindow(), 640, 480)) << ErrorText();
        ASSERT_EQ(1, QuibSetViewport(0, 0, 640, 480)) << ErrorText();
        FILE* f = std::fopen("square.x", "w");
        ASSERT_NE(nullptr, f);
        std::fputs(kSquareX, f);
        std::fclose(f);
        ASSERT_TRUE(m3dtest::WriteTriangle("tri.m3d"));
    }
};

TEST_F(ObjectApiTest, LoadChoosesByExtensionAndRefusalsHandOutNothing) {
    void* h = nullptr;
    ASSERT_EQ(1, QuibLoadObject(nullptr, &h)); // an empty object
    QuibFreeObject(h);
    char upper[] = "SQUARE.X"; // found by the case-insensitive host
    ASSERT_EQ(1, QuibLoadObject(upper, &h)) << ErrorText();
    EXPECT_STREQ("SQUARE.x", upper); // the caller sees the lower-cased extension
    EXPECT_FLOAT_EQ(1.0f, static_cast<MeshObject*>(h)->m_box.max.x);
    QuibFreeObject(h);
    ASSERT_EQ(1, QuibLoadObject(Name("tri.m3d"), &h));
    ASSERT_NE(nullptr, static_cast<MeshObject*>(h)->m_geo);
    QuibFreeObject(h);

    void* const untouched = reinterpret_cast<void*>(0x1);
    h = untouched;
    g_ErrorText[0] = '\0';
    EXPECT_EQ(0, QuibLoadObject(Name("scene.otm"), &h));
    EXPECT_EQ(untouched, h);
    EXPECT_EQ("", ErrorText());
    EXPECT_EQ(0, QuibLoadObject(Name("model.foo"), &h));
    EXPECT_EQ(untouched, h);
    EXPECT_NE(std::string::npos, ErrorText().find("QuibLoadObject: Invalid filename extension"));
    EXPECT_EQ(0, QuibLoadObject(Name("../square.x"), &h)); // the first '.' starts the extension
    EXPECT_EQ(0, QuibLoadObject(Name("noextension"), &h));
    // Missing files of every loader: 0 and NULL (the sanitizer build checks the object was freed).
    for (std::string missing : {"missing.x", "missing.3ds", "missing.m3d"}) {
        h = untouched;
        EXPECT_EQ(0, QuibLoadObject(missing.data(), &h)) << missing;
        EXPECT_EQ(nullptr, h) << missing;
    }
}

TEST_F(ObjectApiTest, InstancesPlaceInBothUnitsAndEverythingIsGivenBack) {
    void *master = nullptr, *tri = nullptr;
    ASSERT_EQ(1, QuibLoadObject(Name("square.x"), &master));
    ASSERT_EQ(1, QuibLoadObject(Name("tri.m3d"), &tri));
    IUnknown* builder = static_cast<MeshObject*>(master)->m_meshbuilder;
    IUnknown* mesh = static_cast<MeshObject*>(master)->m_mesh;
    builder->AddRef();
    mesh->AddRef();
    void* instance = QuibMakeInstance(master);
    ASSERT_NE(nullptr, instance);
    char logged[64];
    std::snprintf(logged, sizeof logged, "QuibMakeInstance(,%p)", instance);
    EXPECT_EQ(1, CountLines(logged));

    float x, y, z, a, b, c;
    ASSERT_EQ(1, QuibObjectOrientation(instance, 32768L, 65536L, 0L, 1024L, 0L, 4096L));
    ASSERT_EQ(1, QuibObjectGetOrientation(instance, x, y, z, a, b, c));
    EXPECT_EQ((std::vector<float>{1, 2, 0, 90, 0, 360}), (std::vector<float>{x, y, z, a, b, c}));
    // Turned 90 degrees about y (z goes to x, so x goes to -z) and moved to (1, 2, 3).
    ASSERT_EQ(1, QuibObjectOrientation(instance, 1.0f, 2.0f, 3.0f, 90.0f, 0.0f, 0.0f));
    float px = 1, py = 0, pz = 0, ox, oy, oz;
    ASSERT_EQ(1, QuibTransformPointRelative(instance, px, py, pz, ox, oy, oz));
    EXPECT_NEAR(1.0f, ox, 1e-5f);
    EXPECT_NEAR(2.0f, oy, 1e-5f);
    EXPECT_NEAR(2.0f, oz, 1e-5f);

    // A camera under the instance moves with it; one without a parent joins the scene root.
    void *riding = nullptr, *loose = nullptr;
    ASSERT_EQ(1, QuibCreateCamera(instance, &riding));
    ASSERT_EQ(1, QuibCreateCamera(nullptr, &loose));
    IDirect3DRMFrame* parent = nullptr;
    static_cast<Frame*>(loose)->m_frame->GetParent(&parent);
    EXPECT_EQ(static_cast<IDirect3DRMFrame*>(g_lpScene), parent);
    if (parent) parent->Release();
    D3DVECTOR seen;
    static_cast<Frame*>(riding)->GetAbsolutePosition(&seen);
    EXPECT_FLOAT_EQ(3.0f, seen.z);
    QuibFreeCamera(riding);
    IDirect3DRMFrame2* looseFrame = static_cast<Frame*>(loose)->m_frame;
    looseFrame->AddRef();
    QuibFreeCamera(loose);
    EXPECT_EQ(0u, looseFrame->Release()); // the scene let go of the freed camera's frame

    // Relations: no children yet is nothing to remove; a visual grows the box; a child goes with its
    // parent.
    EXPECT_EQ(1, QuibDelChild(master, tri));
    ASSERT_EQ(1, QuibAddVisual(master, tri));
    EXPECT_FLOAT_EQ(0.0f, static_cast<MeshObject*>(master)->m_box.min.z);
    ASSERT_EQ(1, QuibDeleteVisual(master, tri));
    ASSERT_EQ(1, QuibAddChild(master, tri));
    ASSERT_EQ(1, QuibDelChild(master, tri));
    EXPECT_EQ(0, static_cast<MeshObject*>(master)->m_children->GetCount());
    EXPECT_EQ(0, QuibAddChild(master, master));
    ASSERT_EQ(1, QuibAddChild(master, tri));

    QuibFreeObject(instance);
    QuibFreeObject(master); // and tri, its child
    EXPECT_EQ(0u, builder->Release());
    EXPECT_EQ(0u, mesh->Release());
}

// A visual or detail visual freed while attached leaves its host (and the host's instance, which draws
// the host's visuals) and the level of detail that holds it: nothing draws or reads it any more, and
// the host's counts stay as DeleteVisual leaves them.
TEST_F(ObjectApiTest, AFreedVisualLeavesEveryHostThatHoldsIt) {
    void *host = nullptr, *visual = nullptr, *detail = nullptr, *member = nullptr;
    for (void** h : {&host, &visual, &detail, &member})
        ASSERT_EQ(1, QuibLoadObject(Name("tri.m3d"), h));
    ASSERT_EQ(1, QuibAddVisual(host, visual));
    ASSERT_EQ(1, QuibAddDetailVisual(host, detail));
    void* instance = QuibMakeInstance(host);
    auto* o = static_cast<MeshObject*>(host);
    const int polygons = o->m_polyCount, detailPolygons = o->m_detailPolyCount;
    QuibFreeObject(visual);
    QuibFreeObject(detail);
    EXPECT_EQ(0, o->m_visuals->GetCount());
    EXPECT_EQ(0, o->m_dpVisuals->GetCount());
    EXPECT_EQ(0, o->m_detailVisuals->GetCount());
    EXPECT_TRUE(HostRMFrame::From(o->m_detailFrame)->Visuals().empty());
    EXPECT_EQ(polygons, o->m_polyCount);
    EXPECT_EQ(detailPolygons, o->m_detailPolyCount);
    void* list = QuibCreateDisplayList(2);
    QuibAddDisplayList(list, host);
    QuibAddDisplayList(list, instance);
    EXPECT_EQ(1, QuibRenderDisplayList(list)) << ErrorText();
    g_lpD3DDevice2->EndScene();
    EXPECT_EQ(1, QuibUseMipMaps(host, 1));
    QuibSetMipMapLevel(host, 1);
    o->DeleteAllVisuals();

    LODobj lod(nullptr, nullptr);
    ASSERT_EQ(1, lod.CreateLevels(1));
    ASSERT_EQ(1, lod.AddObject(0, static_cast<MeshObject*>(member)));
    QuibFreeObject(member);
    EXPECT_EQ(0, lod.m_levels->GetAt(0)->objects->GetCount());
    EXPECT_EQ(0, lod.m_levels->GetAt(0)->object->m_dpVisuals->GetCount());
    EXPECT_EQ(1, lod.RemoveObject(0, static_cast<MeshObject*>(member)));
    QuibFreeDisplayList(list);
    QuibFreeObject(instance);
    QuibFreeObject(host);
}

// A child freed before its parent leaves the children list the parent shares with its instance (one
// entry, removed once): the parent's Retained Mode drawing no longer reaches it and the parent does not
// delete it again. A child of two parents goes with the first parent freed and leaves the other; a
// child listed twice is deleted once. Every Retained Mode reference is given back.
TEST_F(ObjectApiTest, AFreedChildLeavesEveryParentThatHoldsIt) {
    void *parent = nullptr, *child = nullptr, *other = nullptr, *shared = nullptr;
    for (void** h : {&parent, &child, &other, &shared})
        ASSERT_EQ(1, QuibLoadObject(Name("tri.m3d"), h));
    IUnknown* sharedMesh = static_cast<MeshObject*>(shared)->m_mesh;
    sharedMesh->AddRef();
    ASSERT_EQ(1, QuibAddChild(parent, child));
    ASSERT_EQ(1, QuibAddChild(parent, shared));
    ASSERT_EQ(1, QuibAddChild(parent, shared));
    ASSERT_EQ(1, QuibAddChild(other, shared));
    void* instance = QuibMakeInstance(parent);
    QuibFreeObject(child);
    ChildList* children = static_cast<MeshObject*>(parent)->m_children;
    EXPECT_EQ(2, children->GetCount());
    EXPECT_EQ(shared, children->Lookup(0));
    QuibBeginScene();
    QuibRenderObject(parent);
    QuibRenderObject(instance);
    EXPECT_EQ(1, QuibRenderScene()) << ErrorText();

    QuibFreeObject(instance);
    QuibFreeObject(parent); // and shared, once
    EXPECT_EQ(0, static_cast<MeshObject*>(other)->m_children->GetCount());
    EXPECT_EQ(0u, sharedMesh->Release());
    QuibBeginScene();
    QuibRenderObject(other);
    EXPECT_EQ(1, QuibRenderScene()) << ErrorText();
    QuibFreeObject(other);
}

// An instance made while its master had no children makes a children list of its own when it gets a
// child, and frees the list and the child with itself: 2,000 rounds leave the heap as they found it (the
// list would stay reachable, so leak checkers would not see it). An instance adding to the list it
// shares adds to the master's, which keeps the child.
TEST_F(ObjectApiTest, AnInstanceFreesTheChildrenListItMade) {
    auto round = [] {
        void *master = EmptyObject(), *child = EmptyObject();
        void* instance = QuibMakeInstance(master);
        EXPECT_EQ(1, QuibAddChild(instance, child));
        QuibFreeObject(instance);
        QuibFreeObject(master);
    };
    round();
    const size_t before = HeapBytesInUse();
    for (int i = 0; i < 2000; ++i)
        round();
    EXPECT_LT(HeapBytesInUse(), before + 64 * 1024);

    void *master = EmptyObject(), *first = EmptyObject(), *second = EmptyObject();
    ASSERT_EQ(1, QuibAddChild(master, first));
    void* instance = QuibMakeInstance(master);
    ASSERT_EQ(1, QuibAddChild(instance, second));
    QuibFreeObject(instance);
    EXPECT_EQ(2, static_cast<MeshObject*>(master)->m_children->GetCount());
    QuibFreeObject(master); // and both children

    // An instance of an instance holds the list the first one made: freeing the first leaves it whole
    // for the second, which frees it last.
    master = EmptyObject();
    void* child = EmptyObject();
    void* made = QuibMakeInstance(master);
    ASSERT_EQ(1, QuibAddChild(made, child));
    void* copy = QuibMakeInstance(made);
    QuibFreeObject(made);
    ASSERT_EQ(1, static_cast<MeshObject*>(copy)->m_children->GetCount());
    EXPECT_EQ(child, static_cast<MeshObject*>(copy)->m_children->GetAt(0));
    QuibBeginScene();
    QuibRenderObject(copy);
    EXPECT_EQ(1, QuibRenderScene()) << ErrorText();
    QuibFreeObject(copy); // and the child
    QuibFreeObject(master);
}

// A child from which its parent can be reached through children lists is refused (0), by the class's
// own AddChild too, so that drawing ends: an object given to itself, loops of two and three, and a
// master and its instance, which shares the master's children list. Shared children stay allowed.
TEST_F(ObjectApiTest, AChildThatWouldCloseALoopIsRefused) {
    void *a = EmptyObject(), *b = EmptyObject(), *c = EmptyObject(), *master = EmptyObject(),
         *leaf = EmptyObject();
    EXPECT_EQ(0, QuibAddChild(a, a));
    EXPECT_EQ(1, QuibAddChild(a, b));
    EXPECT_EQ(1, QuibAddChild(b, c));
    EXPECT_EQ(0, QuibAddChild(b, a));
    EXPECT_EQ(0, QuibAddChild(c, a));
    static_cast<MeshObject*>(c)->AddChild(static_cast<MeshObject*>(a));
    EXPECT_EQ(nullptr, static_cast<MeshObject*>(c)->m_children);
    EXPECT_EQ(1, QuibAddChild(master, leaf));
    void* instance = QuibMakeInstance(master);
    EXPECT_EQ(0, QuibAddChild(master, instance));
    EXPECT_EQ(0, QuibAddChild(instance, master));
    EXPECT_EQ(0, QuibAddChild(leaf, instance));
    EXPECT_EQ(1, QuibAddChild(a, instance));
    EXPECT_EQ(1, QuibAddChild(master, c));
    QuibBeginScene();
    for (void* o : {a, master, instance})
        QuibRenderObject(o);
    EXPECT_EQ(1, QuibRenderScene()) << ErrorText();
    QuibFreeObject(a); // b, c and the instance with it; c leaves the master
    EXPECT_EQ(1, static_cast<MeshObject*>(master)->m_children->GetCount());
    QuibFreeObject(master);
}

// A loop through a children list an instance shares is found from the parent's side too: the instance,
// a child of q after many leaves, draws the master's list, so that leaf may not take q (the search from
// q goes through the leaves first, the one from leaf finds q through the instance at once).
TEST_F(ObjectApiTest, ALoopThroughASharedChildrenListIsFoundFromTheParentsSide) {
    void *master = EmptyObject(), *leaf = EmptyObject(), *q = EmptyObject();
    ASSERT_EQ(1, QuibAddChild(master, leaf));
    void* instance = QuibMakeInstance(master);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(1, QuibAddChild(q, EmptyObject()));
    ASSERT_EQ(1, QuibAddChild(q, instance));
    EXPECT_EQ(0, QuibAddChild(leaf, q));
    EXPECT_EQ(nullptr, static_cast<MeshObject*>(leaf)->m_children);
    QuibBeginScene();
    QuibRenderObject(q);
    EXPECT_EQ(1, QuibRenderScene()) << ErrorText();
    QuibFreeObject(q); // the leaves and the instance with it
    void* other = EmptyObject();
    EXPECT_EQ(1, QuibAddChild(leaf, other));
    EXPECT_EQ(0, QuibAddChild(other, master));
    QuibFreeObject(master); // leaf and other with it
}

// A visual from which its host can be reached through visual lists is refused (0), by the class's own
// AddVisual too: an object given to itself, loops of two and three. A host holding one visual twice
// and two hosts sharing one stay allowed, and mip-map levels and drawing over them end.
TEST_F(ObjectApiTest, AVisualThatWouldCloseALoopIsRefused) {
    void *a = EmptyObject(), *b = EmptyObject(), *c = EmptyObject(), *d = EmptyObject();
    EXPECT_EQ(0, QuibAddVisual(a, a));
    EXPECT_EQ(1, QuibAddVisual(a, b));
    EXPECT_EQ(0, QuibAddVisual(b, a));
    EXPECT_EQ(1, QuibAddVisual(b, c));
    EXPECT_EQ(1, QuibAddVisual(b, c));
    EXPECT_EQ(1, QuibAddVisual(d, c));
    EXPECT_EQ(0, QuibAddVisual(c, a));
    static_cast<MeshObject*>(c)->AddVisual(static_cast<MeshObject*>(b));
    EXPECT_EQ(nullptr, static_cast<MeshObject*>(c)->m_visuals);
    EXPECT_EQ(2, static_cast<MeshObject*>(b)->m_visuals->GetCount());
    void* list = QuibCreateDisplayList(4);
    for (void* o : {a, b, c, d}) {
        QuibAddDisplayList(list, o);
        EXPECT_EQ(1, QuibUseMipMaps(o, 1));
    }
    QuibSetMipMapLevel(a, 1);
    QuibSetMipMapLevelDL(list, 2);
    EXPECT_EQ(2, static_cast<MeshObject*>(c)->m_mipLevel);
    QuibBeginScene();
    for (void* o : {a, b, c, d})
        QuibRenderObject(o);
    EXPECT_EQ(1, QuibRenderScene()) << ErrorText();
    QuibFreeDisplayList(list);
    for (void* o : {a, b, c, d})
        QuibFreeObject(o);
}

// A host's wrappers stay beside its visuals, one for one and in order, whichever end or middle a
// visual leaves from, by DeleteVisual or by being freed.
TEST_F(ObjectApiTest, WrappersStayBesideTheirVisualsWhereverOneLeaves) {
    void* host = EmptyObject();
    std::vector<void*> visuals(7);
    for (void*& v : visuals) {
        ASSERT_EQ(1, QuibLoadObject(Name("tri.m3d"), &v));
        ASSERT_EQ(1, QuibAddVisual(host, v));
    }
    ASSERT_EQ(1, QuibAddVisual(host, visuals[2]));
    auto* o = static_cast<MeshObject*>(host);
    for (int round = 0; round < 5; ++round) {
        void* leaving = visuals[size_t(std::vector<int>{0, 6, 2, 3, 2}[size_t(round)])];
        if (round == 3)
            QuibFreeObject(leaving);
        else
            ASSERT_EQ(1, QuibDeleteVisual(host, leaving));
        ASSERT_EQ(o->m_visuals->GetCount(), o->m_dpVisuals->GetCount());
        for (int i = 0; i < o->m_visuals->GetCount(); ++i)
            EXPECT_EQ(o->m_visuals->GetAt(i)->m_geo, o->m_dpVisuals->GetAt(i)->geometry)
                << round << ", " << i;
    }
    EXPECT_EQ(3, o->m_visuals->GetCount());
    for (size_t i : {0, 1, 2, 4, 5, 6})
        QuibFreeObject(visuals[i]);
    QuibFreeObject(host);
}

// A removal takes the first occurrence, whichever end of the list finds the object first. An object
// held by more lists than a record scans, many times each, counts each holding through additions and
// removals in any order, and leaves every list once freed.
TEST_F(ObjectApiTest, ListsTakeTheFirstOccurrenceAndCountEveryHolding) {
    void *a = EmptyObject(), *b = EmptyObject(), *c = EmptyObject();
    auto* list = static_cast<DisplayList*>(QuibCreateDisplayList(1));
    auto contents = [list] {
        std::vector<void*> objects;
        for (int i = 0; i < list->GetCount(); ++i)
            objects.push_back(list->GetAt(i));
        return objects;
    };
    for (void* o : {a, b, c, a})
        QuibAddDisplayList(list, o);
    QuibDelDisplayList(list, a);
    EXPECT_EQ((std::vector<void*>{b, c, a}), contents());
    QuibAddDisplayList(list, c);
    QuibDelDisplayList(list, c);
    EXPECT_EQ((std::vector<void*>{b, a, c}), contents());
    QuibFreeDisplayList(list);

    // Random additions and removals over more lists than a record scans, checked after each step.
    const ListMemberships& record = *static_cast<MeshObject*>(a)->m_memberships;
    std::vector<DisplayList*> lists;
    std::vector<int> held(40, 0);
    for (size_t i = 0; i < held.size(); ++i)
        lists.push_back(static_cast<DisplayList*>(QuibCreateDisplayList(1)));
    unsigned seed = 12345;
    for (int step = 0; step < 3000; ++step) {
        seed = seed * 1103515245u + 12345u;
        const size_t i = (seed >> 8) % lists.size();
        const bool add = ((seed >> 20) & 1) != 0 || held[i] == 0;
        if (add)
            QuibAddDisplayList(lists[i], a);
        else
            QuibDelDisplayList(lists[i], a);
        held[i] += add ? 1 : -1;
        for (size_t k = 0; k < lists.size(); ++k)
            ASSERT_EQ(held[k], record.Occurrences(lists[k])) << "step " << step << ", list " << k;
        if (step == 1500)
            for (size_t k = 0; k < lists.size(); ++k)
                while (held[k] > (k % 2 ? 1 : 0)) {
                    QuibDelDisplayList(lists[k], a);
                    --held[k];
                }
    }
    QuibFreeDisplayList(lists[5]);
    QuibFreeObject(a);
    for (size_t i = 0; i < lists.size(); ++i)
        if (i != 5) {
            EXPECT_EQ(0, lists[i]->GetCount());
            QuibFreeDisplayList(lists[i]);
        }
    QuibFreeObject(b);
    QuibFreeObject(c);
}

// A child held twice by one parent and an object listed twice by one display list, freed before the
// parent and the list: every occurrence leaves, so the parent neither draws nor deletes it again and
// the list draws what is left.
TEST_F(ObjectApiTest, AnObjectHeldTwiceLeavesWithEveryOccurrence) {
    void *parent = EmptyObject(), *twice = EmptyObject(), *other = EmptyObject();
    void* list = QuibCreateDisplayList(1);
    for (void* child : {twice, other, twice}) {
        ASSERT_EQ(1, QuibAddChild(parent, child));
        QuibAddDisplayList(list, child);
    }
    QuibFreeObject(twice);
    const ChildList& children = *static_cast<MeshObject*>(parent)->m_children;
    ASSERT_EQ(1, children.GetCount());
    EXPECT_EQ(other, children.GetAt(0));
    ASSERT_EQ(1, static_cast<DisplayList*>(list)->GetCount());
    EXPECT_EQ(other, static_cast<DisplayList*>(list)->GetAt(0));
    QuibBeginScene();
    QuibRenderObject(parent);
    EXPECT_EQ(1, QuibRenderScene()) << ErrorText();
    EXPECT_EQ(1, QuibRenderDisplayList(list)) << ErrorText();
    g_lpD3DDevice2->EndScene();
    QuibFreeDisplayList(list);
    QuibFreeObject(parent); // and other, once
}

TEST_F(ObjectApiTest, PickFindsTheListedObjectAtItsPixelOnly) {
    void *square = nullptr, *tri = nullptr;
    ASSERT_EQ(1, QuibLoadObject(Name("square.x"), &square));
    ASSERT_EQ(1, QuibLoadObject(Name("tri.m3d"), &tri));
    ASSERT_EQ(1, QuibObjectPosition(square, 0.0f, 0.0f, 5.0f)); // x, y -1..1 at z = 6
    QuibBeginScene();
    QuibRenderObject(square);
    ASSERT_EQ(1, QuibRenderScene()) << ErrorText();
    void* list = QuibCreateDisplayList(1);
    QuibAddDisplayList(list, tri);
    EXPECT_EQ(nullptr, QuibPickObject(list, 320, 240)); // hit, but not on a listed object
    QuibAddDisplayList(list, square);
    IUnknown* mesh = static_cast<MeshObject*>(square)->m_mesh;
    const ULONG before = CountOf(mesh);
    float sx, sy;
    ASSERT_EQ(1, QuibTransformPoint(0.5f, 0.5f, 6.0f, &sx, &sy));
    EXPECT_EQ(square, QuibPickObject(list, int(sx), int(sy)));
    EXPECT_EQ(before, CountOf(mesh));                        // the picked visual was given back
    EXPECT_EQ(nullptr, QuibPickObject(list, 320 + 60, 240)); // beside it: 1 / 6 x 320 is 53 pixels

    // Outlines are drawn where the object is: the bottom edge (y = -1, z = 6) on row 293, the top edge
    // (y = 1) on row 187. The queued objects get only their bottom face.
    auto whiteNear = [](int row) {
        LockedPixels pixels(g_lpBackBuffer);
        int white = 0;
        for (int r = row - 2; r <= row + 2; ++r)
            white += pixels.ok() && pixels.At(320, r) == 0xFFFF;
        return white;
    };
    ASSERT_EQ(1, QuibOutlineObjects());
    EXPECT_EQ(1, whiteNear(293));
    EXPECT_EQ(0, whiteNear(187));
    ASSERT_EQ(1, QuibOutlineObjects(list));
    EXPECT_EQ(1, whiteNear(187));
    QuibFreeDisplayList(list);
    QuibFreeObject(tri);
    QuibFreeObject(square);
}

TEST_F(ObjectApiTest, InitObjectCopiesCheckedArraysAndAttributesRoundTrip) {
    DPVERTEX verts[3] = {{0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 1, 0, 0, 0}};
    DPTRIANGLE tris[1] = {{{0, 1, 2}}};
    DPTRIANGLE outside[1] = {{{0, 1, 3}}};
    void* h = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(0, QuibInitObject("none.bmp", 0, 1, verts, tris, &h));
    EXPECT_EQ(nullptr, h);
    EXPECT_EQ(0, QuibInitObject("none.bmp", 65536, 1, verts, tris, &h));
    EXPECT_EQ(0, QuibInitObject("none.bmp", 3, 1, nullptr, tris, &h));
    EXPECT_EQ(0, QuibInitObject("none.bmp", 3, 1, verts, outside, &h));
    ASSERT_EQ(1, QuibInitObject("none.bmp", 3, 1, verts, tris, &h));
    verts[1].x = 9.0f; // the object keeps its copy
    auto* object = static_cast<MeshObject*>(h);
    EXPECT_EQ(1.0f, object->m_geo->subMeshes[0].vertices[1].x);

    QuibSetObjectSwitchDistances(h, 1, 2, 3, 4, 5);
    object->m_center = {7, 8, 9};
    _OBJ3DINFO info{};
    ASSERT_EQ(1, QuibGetObjectAttributes(h, &info));
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 7, 8, 9}),
              (std::vector<float>{info.switchDistance[0], info.switchDistance[1], info.switchDistance[2],
                                  info.switchDistance[3], info.centre[0], info.centre[1], info.centre[2]}));
    info = _OBJ3DINFO{{10, 20, 30, 40}, {0, 0, 0}};
    ASSERT_EQ(1, QuibSetObjectAttributes(h, &info));
    EXPECT_EQ(40.0f, object->m_switchDistance3);
    EXPECT_EQ(5.0f, object->m_switchDistance4);
    EXPECT_EQ(8.0f, object->m_center.y); // the record's centre is not taken
    QuibSetFogColor(h, 300, -5, 0x12);   // out-of-range components stay in their byte
    EXPECT_EQ(0xFF0012u, object->m_frame->GetSceneFogColor() & 0xFFFFFFu);
    EXPECT_EQ(0, QuibAdjustShadow(h, 1, 1, 1, 1));
    QuibFreeObject(h);
    QuibFreeObject(nullptr);
}

} // namespace

// Objects loaded and freed over and over leave the scene root as they found it: the frame each piece of
// their geometry made under it goes with the piece.
TEST_F(ObjectApiTest, LoadingAndFreeingObjectsLeavesTheSceneAsItWas) {
    auto sceneChildren = [] { return HostRMFrame::From(g_lpScene)->Children().size(); };
    const size_t before = sceneChildren();
    for (int i = 0; i < 1000; ++i) {
        void* h = nullptr;
        ASSERT_EQ(1, QuibLoadObject(Name("tri.m3d"), &h));
        QuibFreeObject(h);
    }
    EXPECT_EQ(before, sceneChildren());

    // A plain frame (a camera's) leaves the scene with its Frame; a frame borrowed from it stays.
    auto* camera = new Frame(nullptr, g_lpScene);
    auto* borrower = new Frame(nullptr, nullptr);
    borrower->ReleaseFrame("borrower");
    borrower->m_frame = camera->m_frame;
    borrower->m_frame->AddRef();
    borrower->m_ownsFrame = false;
    delete borrower;
    EXPECT_EQ(before + 2, sceneChildren()); // the camera's frame and its look-at target
    delete camera;
    EXPECT_EQ(before, sceneChildren());
}
