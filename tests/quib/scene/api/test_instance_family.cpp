// A master, an instance with shares of its own and a copy of that instance, freed in every order: what a
// copy shares with the object it was made from is freed by the last object holding it, so the survivors
// draw and take more after each free, and no order leaves the heap larger. Children that
// QuibSortChildObjects no longer draws stay their parent's.
#include <algorithm>
#include <array>
#include <vector>

#include "quib/scene/objects/mesh_object.h"
#include "tests/quib/m3d_writer.h"
#include "tests/support/heap_bytes.h"
#include "tests/support/video_test_support.h"

using namespace video_test;

namespace {

char kTriangle[] = "tri.m3d";
char kMissingFrame[] = "missing.3ds";
constexpr size_t kHeapSlack = 64 * 1024;

MeshObject* Object(void* handle) {
    return static_cast<MeshObject*>(handle);
}

void* NewObject(char* file) {
    void* object = nullptr;
    EXPECT_EQ(1, QuibLoadObject(file, &object));
    return object;
}

// Draws object on both paths: Retained Mode (children, detail frame) and immediate mode (geometry,
// shadow, the master's visuals).
void Draw(void* object) {
    QuibBeginScene();
    QuibRenderObject(object);
    EXPECT_EQ(1, QuibRenderScene()) << g_ErrorText;
    void* list = QuibCreateDisplayList(1);
    QuibAddDisplayList(list, object);
    EXPECT_EQ(1, QuibRenderDisplayList(list)) << g_ErrorText;
    g_lpD3DDevice2->EndScene();
    QuibFreeDisplayList(list);
}

// The master (animation frames and a visual of its own), an instance of it (its own geometry, shadow,
// detail frame and children list) and a copy of the instance; others are the objects the family uses
// and does not free.
struct Family {
    std::array<void*, 3> members;
    std::vector<void*> others;
};

Family MakeFamily() {
    void* master = NewObject(kTriangle);
    void *visual = NewObject(kTriangle), *detail = NewObject(nullptr), *child = NewObject(nullptr);
    EXPECT_EQ(1, Object(master)->Add3DSFrame(kMissingFrame));
    EXPECT_EQ(1, QuibAddVisual(master, visual));
    void* instance = QuibMakeInstance(master);
    MeshObject* own = Object(instance);
    EXPECT_EQ(1, own->LoadMax(kTriangle));
    EXPECT_EQ(1, own->CreateShadow(nullptr));
    EXPECT_EQ(1, QuibAddDetailVisual(instance, detail));
    EXPECT_EQ(1, QuibAddChild(instance, child));
    return {{master, instance, QuibMakeInstance(instance)}, {visual, detail}};
}

// Frees the family in the given order; with use, after each free every survivor draws and shows a frame,
// and the instances take a detail visual and still hold the child.
void FreeInOrder(Family& family, const std::array<int, 3>& order, bool use) {
    for (size_t step = 0; step < order.size(); ++step) {
        QuibFreeObject(family.members[order[step]]);
        for (size_t later = step + 1; use && later < order.size(); ++later) {
            void* survivor = family.members[order[later]];
            Draw(survivor);
            EXPECT_EQ(1, Object(survivor)->Next3DSFrame());
            if (survivor == family.members[0]) continue; // the master holds none of the instance's shares
            family.others.push_back(NewObject(nullptr));
            EXPECT_EQ(1, QuibAddDetailVisual(survivor, family.others.back()));
            ASSERT_NE(nullptr, Object(survivor)->m_children);
            EXPECT_EQ(1, Object(survivor)->m_children->GetCount());
        }
    }
    for (void* other : family.others)
        QuibFreeObject(other);
}

class InstanceFamilyTest : public VideoTest {
  protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_EQ(1, QuibInitDirectX(MakeWindow(), 640, 480)) << ErrorText();
        ASSERT_EQ(1, QuibSetViewport(0, 0, 640, 480)) << ErrorText();
        ASSERT_TRUE(m3dtest::WriteTriangle(kTriangle));
    }
};

} // namespace

// Every order of freeing a master, its instance and the instance's copy, the master first included; the
// copy's children list is the one the instance made, so the last of the two frees it (and the child).
// Repeated, no order leaves the heap larger.
TEST_F(InstanceFamilyTest, EveryFreeOrderOfAFamilyReachesOnlyLiveMemory) {
    std::array<int, 3> order = {0, 1, 2};
    do {
        Family first = MakeFamily();
        FreeInOrder(first, order, true);
        const size_t before = HeapBytesInUse();
        for (int round = 0; round < 200; ++round) {
            Family family = MakeFamily();
            FreeInOrder(family, order, false);
        }
        EXPECT_LT(HeapBytesInUse(), before + kHeapSlack) << order[0] << order[1] << order[2];
    } while (std::next_permutation(order.begin(), order.end()));
}

// Children of a ground object whose letters the enabled types lack are no longer drawn with it, but
// stay its own: freed with it (the heap stays as it was over many sorts), unless QuibDelChild takes
// one out first, which leaves it to the caller.
TEST_F(InstanceFamilyTest, ChildrenTheSortNoLongerDrawsStayTheParents) {
    char types[] = "tb", all[] = "*";
    ASSERT_EQ(1, QuibSetRenderTypes(types));
    auto round = [] {
        void *parent = NewObject(nullptr), *drawn = NewObject(nullptr), *dropped = NewObject(nullptr),
             *taken = NewObject(nullptr);
        Object(parent)->m_renderType = 't';
        Object(drawn)->m_renderType = 'b';
        Object(dropped)->m_renderType = Object(taken)->m_renderType = 'x';
        for (void* child : {dropped, drawn, taken})
            EXPECT_EQ(1, QuibAddChild(parent, child));
        void* list = QuibCreateDisplayList(1);
        QuibAddDisplayList(list, parent);
        EXPECT_EQ(1, QuibSortChildObjects(list));
        EXPECT_EQ(1, Object(parent)->m_children->GetCount());
        EXPECT_EQ(drawn, Object(parent)->m_children->GetAt(0));
        EXPECT_EQ(1, QuibDelChild(parent, taken));
        QuibFreeDisplayList(list);
        QuibFreeObject(parent); // and drawn and dropped
        QuibFreeObject(taken);
    };
    round();
    const size_t before = HeapBytesInUse();
    for (int i = 0; i < 1000; ++i)
        round();
    EXPECT_LT(HeapBytesInUse(), before + kHeapSlack);
    QuibSetRenderTypes(all);
}
