// The corner weld both model loaders build their sub-meshes with: equal corners share a vertex in
// first-occurrence order, float equality decides (-0 is +0, a NaN is never equal), the table keeps every
// vertex findable as it grows, and a sub-mesh's 16-bit limit is never passed.
#include <gtest/gtest.h>

#include <limits>

#include "quib/scene/mesh/corner_weld.h"

namespace {

DPVertex Corner(float x, float y, float z, float tu = 0, float tv = 0, float nx = 0) {
    return DPVertex{x, y, z, tu, tv, nx, 0, 0};
}

} // namespace

TEST(CornerWeld, EqualPositionAndTextureShareInFirstOccurrenceOrder) {
    CornerWelder welder(8);
    EXPECT_EQ(0, welder.Add(Corner(1, 2, 3, 0.5f, 0.25f, 7)));
    EXPECT_EQ(1, welder.Add(Corner(1, 2, 3, 0.5f, 0.5f)));     // other texture coordinates
    EXPECT_EQ(2, welder.Add(Corner(1, 2, 4, 0.5f, 0.25f)));    // other position
    EXPECT_EQ(0, welder.Add(Corner(1, 2, 3, 0.5f, 0.25f, 9))); // the normal is not compared
    EXPECT_EQ(3, welder.Add(Corner(-0.0f, 0, 0)));
    EXPECT_EQ(3, welder.Add(Corner(0.0f, -0.0f, 0))); // -0 equals +0
    ASSERT_EQ(4u, welder.Vertices().size());
    EXPECT_EQ(7.0f, welder.Vertices()[0].nx); // the first corner's copy
    EXPECT_EQ(0.5f, welder.Vertices()[1].tv);
}

TEST(CornerWeld, NaNCornersAlwaysGetAVertexOfTheirOwn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CornerWelder welder;
    EXPECT_EQ(0, welder.Add(Corner(nan, 0, 0)));
    EXPECT_EQ(1, welder.Add(Corner(nan, 0, 0)));
    EXPECT_EQ(2, welder.Add(Corner(0, 0, 0, 0, nan)));
    EXPECT_EQ(3, welder.Add(Corner(0, 0, 0)));
    EXPECT_EQ(3, welder.Add(Corner(0, 0, 0)));
    EXPECT_FALSE(CornerWelder::Weldable(Corner(0, nan, 0)));
    EXPECT_TRUE(CornerWelder::Weldable(Corner(0, std::numeric_limits<float>::infinity(), 0)));
}

TEST(CornerWeld, GrowsPastItsSizeAndStopsAtTheSubMeshLimit) {
    CornerWelder welder; // sized for no corner at all
    for (int i = 0; i < kMaxSubMeshElements; ++i)
        ASSERT_EQ(i, welder.Add(Corner(float(i), float(i % 7), 0))) << i;
    // Every vertex is still found after the table grew many times.
    for (int i = 0; i < kMaxSubMeshElements; i += 97)
        ASSERT_EQ(i, welder.Add(Corner(float(i), float(i % 7), 0))) << i;
    // The 65536th vertex does not fit 16-bit indices; known corners still weld.
    EXPECT_EQ(-1, welder.Add(Corner(-1, 0, 0)));
    EXPECT_EQ(-1, welder.Add(Corner(std::numeric_limits<float>::quiet_NaN(), 0, 0)));
    EXPECT_EQ(12, welder.Add(Corner(12, 5, 0)));
    EXPECT_EQ(size_t(kMaxSubMeshElements), welder.Vertices().size());
}
