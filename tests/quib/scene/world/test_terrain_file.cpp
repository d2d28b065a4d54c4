// The .dpm terrain file: the exact byte layout, save/load round trips that give the same bytes, and
// files that do not describe a tile refused with the tile left as it was.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "quib/quib.h"
#include "quib/scene/world/dpm_file.h"
#include "quib/scene/world/terrain.h"
#include "tests/support/bitmap_test_support.h"
#include "tests/support/files.h"

using bmptest::EngineDisplayTest;
using testsupport::Le16;
using testsupport::Le32;

namespace {

// Reads the four bytes at the offset as a little-endian word through Le32, then copies its bits
// into a float with memcpy, so the file's floats are read without casting a uint32_t pointer to a
// float pointer.
float F32At(const std::vector<uint8_t>& bytes, size_t at) {
    const uint32_t bits = Le32(bytes, at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Writes the value low byte first, the order Le32 reads back; the caller keeps at + 4 within the
// vector's size.
void PutLe32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

class TerrainFileTest : public EngineDisplayTest {
  protected:
    // A 4 x 3 tile with uneven heights and a texture name, saved as "tile.dpm"; its bytes.
    std::vector<uint8_t> SaveShapedTile() {
        Terrain tile(nullptr, nullptr);
        EXPECT_EQ(1, tile.Init(2.0f, -3.0f, 8.0f, 6.0f, 4, 3));
        DPSubMesh& sub = tile.m_geo->subMeshes[0];
        // Heights of i x i mod 7 times 0.25 are uneven, from 0 to 1.5; vertex 5 gets 25 mod 7 = 4,
        // so 1.0, the height the round-trip test reads back.
        for (int i = 0; i < sub.vertexCount; ++i)
            sub.vertices[i].y = float(i * i % 7) * 0.25f;
        sub.compute_extents(); // as an elevation map leaves it: normals of the shaped grid
        std::strcpy(tile.m_textureName, "ground.bmp");
        EXPECT_EQ(1, tile.Save("tile.dpm"));
        return testsupport::ReadBytes("tile.dpm");
    }

    // Writes bytes as "bad.dpm" and loads them into a tile that already holds a 1 x 1 grid: the load
    // must fail and leave that grid.
    void ExpectRefused(const std::vector<uint8_t>& bytes, const char* why) {
        testsupport::WriteBytes("bad.dpm", bytes);
        Terrain tile(nullptr, nullptr);
        // This 1 x 1 grid of size 1 supplies the values a refused load must leave as they were:
        // the same geometry pointer, m_cols 1 and m_sizeX 1.
        ASSERT_EQ(1, tile.Init(0, 0, 1, 1, 1, 1));
        const DPMeshGeo* geo = tile.m_geo;
        EXPECT_EQ(0, tile.Load("bad.dpm")) << why;
        EXPECT_EQ(geo, tile.m_geo) << why;
        EXPECT_EQ(1, tile.m_cols) << why;
        EXPECT_EQ(1.0f, tile.m_sizeX) << why;
        // The handle starts non-null, so the check below shows that a failed QuibLoadTerrain
        // writes nullptr rather than leaving the handle as it was.
        void* handle = &tile;
        EXPECT_EQ(0, QuibLoadTerrain("bad.dpm", &handle)) << why;
        EXPECT_EQ(nullptr, handle) << why;
    }
};

} // namespace

TEST_F(TerrainFileTest, OneCellTileHasTheExactLayout) {
    Terrain tile(nullptr, nullptr);
    ASSERT_EQ(1, tile.Init(0.0f, 0.0f, 10.0f, 20.0f, 1, 1));
    std::strcpy(tile.m_textureName, "grass.bmp");
    ASSERT_EQ(1, tile.Save("one.dpm"));
    const std::vector<uint8_t> bytes = testsupport::ReadBytes("one.dpm");
    // 440 bytes are the 300-byte header, 4 vertices of 32 bytes and 2 triangles of three 16-bit
    // indices (6 bytes each).
    ASSERT_EQ(440u, bytes.size());
    EXPECT_EQ(10.0f, F32At(bytes, 12));
    EXPECT_EQ(20.0f, F32At(bytes, 16));
    // Bytes 20 and 24 hold origin plus half the size on each axis: 0 + 10 / 2 = 5 and 0 + 20 / 2 =
    // 10.
    EXPECT_EQ(5.0f, F32At(bytes, 20));
    EXPECT_EQ(10.0f, F32At(bytes, 24));
    // Column and row counts sit at 28 and 32, and the texture name fills a 256-byte field from 36,
    // zero-padded through byte 291.
    EXPECT_EQ(1u, Le32(bytes, 28));
    EXPECT_EQ(1u, Le32(bytes, 32));
    EXPECT_EQ("grass.bmp", std::string(reinterpret_cast<const char*>(&bytes[36])));
    for (size_t at = 36 + 9; at < 292; ++at)
        ASSERT_EQ(0, bytes[at]) << "name padding at " << at;
    // Vertex and triangle counts sit at 292 and 296; the vertices start at 300.
    EXPECT_EQ(4u, Le32(bytes, 292));
    EXPECT_EQ(2u, Le32(bytes, 296));
    // Vertex 1 is (10, 0, 0), texture (1, 0), normal up.
    EXPECT_EQ(10.0f, F32At(bytes, 332));
    // Each vertex is 32 bytes: position at +0, texture coordinates at +12 and the normal at +20,
    // so +24 is the normal's y.
    EXPECT_EQ(1.0f, F32At(bytes, 332 + 12));
    EXPECT_EQ(1.0f, F32At(bytes, 332 + 24));
    // Vertex 3 is (10, 0, 20); the first triangle (1, 2, 3).
    EXPECT_EQ(20.0f, F32At(bytes, 300 + 3 * 32 + 8));
    // The triangles follow the 4 x 32 vertex bytes, at 300 + 128 = 428.
    EXPECT_EQ(1u, Le16(bytes, 428));
    EXPECT_EQ(2u, Le16(bytes, 430));
    EXPECT_EQ(3u, Le16(bytes, 432));
}

TEST_F(TerrainFileTest, LoadedTileSavesTheSameBytesAndKeepsItsTextureName) {
    const std::vector<uint8_t> saved = SaveShapedTile();
    ASSERT_EQ(300u + 20 * 32 + 24 * 6, saved.size());
    void* handle = nullptr;
    ASSERT_EQ(1, QuibLoadTerrain("tile.dpm", &handle));
    Terrain* tile = static_cast<Terrain*>(handle);
    EXPECT_EQ(2.0f, tile->m_originX);
    EXPECT_EQ(-3.0f, tile->m_originZ);
    // 6 is origin 2 plus half of size 8, read back from the file rather than given to the load.
    EXPECT_EQ(6.0f, tile->m_centreX);
    EXPECT_EQ(4, tile->m_cols);
    EXPECT_EQ(3, tile->m_rows);
    EXPECT_STREQ("ground.bmp", tile->m_textureName);
    EXPECT_EQ(1.0f, tile->m_geo->subMeshes[0].vertices[5].y); // 25 % 7 = 4
    ASSERT_EQ(1, QuibSaveTerrain("again.dpm", tile));
    // The re-saved bytes must equal the first save, so the load keeps every field the save writes,
    // heights, normals and name included.
    EXPECT_EQ(saved, testsupport::ReadBytes("again.dpm"));
    delete tile;
}

TEST_F(TerrainFileTest, FilesThatDoNotDescribeATileAreRefused) {
    const std::vector<uint8_t> good = SaveShapedTile();
    // 299 bytes stop one short of the 300-byte header.
    ExpectRefused(std::vector<uint8_t>(good.begin(), good.begin() + 299), "header cut short");
    // Without the last byte, the final triangle's third index is one byte short.
    ExpectRefused(std::vector<uint8_t>(good.begin(), good.end() - 1), "triangles cut short");
    std::vector<uint8_t> bad = good;
    // 19 disagrees with the 5 x 4 = 20 vertices a 4 x 3 grid has.
    PutLe32At(bad, 292, 19);
    ExpectRefused(bad, "vertex count not the grid's");
    bad = good;
    PutLe32At(bad, 28, 0);
    ExpectRefused(bad, "no columns");
    bad = good;
    PutLe32At(bad, 12, 0);
    ExpectRefused(bad, "size 0");
    bad = good;
    PutLe32At(bad, 0, 0x7F800000);
    ExpectRefused(bad, "origin x infinite");
    bad = good;
    // Indices are little-endian 16-bit, so byte 940 is the low byte of that index; 20 is one past
    // the last vertex, 19.
    bad[300 + 20 * 32 + 2] = 20; // second index of the first triangle
    ExpectRefused(bad, "triangle index past the vertices");
    bad = good;
    // 256 'a' bytes fill the whole name field and leave no terminating zero.
    std::memset(&bad[36], 'a', 256);
    ExpectRefused(bad, "name not terminated");
    // 182 x 182 cells need 66,248 triangles: more than 16 bits count.
    bad = std::vector<uint8_t>(300, 0);
    PutLe32At(bad, 12, 0x3F800000);
    PutLe32At(bad, 16, 0x3F800000);
    PutLe32At(bad, 28, 182);
    PutLe32At(bad, 32, 182);
    PutLe32At(bad, 292, 183 * 183);
    PutLe32At(bad, 296, 2 * 182 * 182);
    ExpectRefused(bad, "counts overflow 16 bits");
    ExpectRefused({}, "empty file");
}

TEST_F(TerrainFileTest, GridsThatCannotBeSavedAreNotBuilt) {
    Terrain tile(nullptr, nullptr);
    // Zero columns, zero rows, a grid past the 16-bit counts and a zero size each make Init return
    // 0 with no geometry built, so Save has nothing to write and makes no file.
    EXPECT_EQ(0, tile.Init(0, 0, 1, 1, 0, 4));
    EXPECT_EQ(0, tile.Init(0, 0, 1, 1, 4, 0));
    EXPECT_EQ(0, tile.Init(0, 0, 1, 1, 182, 182));
    EXPECT_EQ(0, tile.Init(0, 0, 0, 1, 4, 4));
    EXPECT_EQ(nullptr, tile.m_geo);
    EXPECT_EQ(0, tile.Save("none.dpm"));
    EXPECT_FALSE(std::filesystem::exists("none.dpm"));
    // 181 x 181 x 2 = 65,522 triangles fit; 182 x 182 x 2 = 66,248 do not.
    EXPECT_TRUE(DpmGridFits(181, 181)); // 65,522 triangles
    EXPECT_FALSE(DpmGridFits(182, 182));
    // One column by 32,766 rows has 2 x 32,767 = 65,534 vertices; by 32,767 rows it has 2 x 32,768
    // = 65,536.
    EXPECT_TRUE(DpmGridFits(1, 32766)); // 65,534 vertices
    EXPECT_FALSE(DpmGridFits(1, 32767));
    void* handle = &tile;
    // The handle starts non-null, so the check shows a refused QuibInitTerrain writes nullptr into
    // it.
    EXPECT_EQ(0, QuibInitTerrain(0, 0, 1, 1, 0, 1, nullptr, &handle));
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(0, QuibLoadTerrain("missing.dpm", &handle));
}

TEST_F(TerrainFileTest, BytesAfterTheTrianglesAreNotRead) {
    std::vector<uint8_t> longer = SaveShapedTile();
    const std::vector<uint8_t> saved = longer;
    // Seven trailing bytes, not a whole 6-byte triangle; the load reads only the 24 triangles the
    // header counts.
    longer.insert(longer.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    testsupport::WriteBytes("longer.dpm", longer);
    void* handle = nullptr;
    ASSERT_EQ(1, QuibLoadTerrain("longer.dpm", &handle));
    Terrain* tile = static_cast<Terrain*>(handle);
    EXPECT_EQ(24, tile->m_geo->subMeshes[0].triangleCount);
    ASSERT_EQ(1, QuibSaveTerrain("again.dpm", tile)); // the tile as the file holds it, nothing more
    EXPECT_EQ(saved, testsupport::ReadBytes("again.dpm"));
    delete tile;
}
