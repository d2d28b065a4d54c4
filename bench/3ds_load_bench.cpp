// The .3ds loading benchmark: a generated 100,000-triangle ".3ds" file (a 250 x 200 grid of quads, each
// cut in two, with texture vertices, in two objects of one coloured material each) loaded through
// DPMesh::Load3DS and through QuibLoadObject, beside Assimp's own import of the same file in this
// process, the anchor. Before timing, the three are checked to give the same triangles, materials and
// vertices (Assimp's counted once per distinct position and texture coordinate of a material, as the
// loader welds them). At the end it prints the medians of the wall and processor times of every timed
// load and their ratios to Assimp's. The goal: both loads at or under Assimp's import by processor time
// (what a busy machine does not distort); the exit status is 1 when it is not met.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/headless_display.h"
#include "quib/quib.h"
#include "quib/scene/mesh/dp_mesh.h"
#include "quib/scene/objects/mesh_object.h"
#include "tests/support/files.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::PutLe16;
using testsupport::PutLe32;
using Bytes = std::vector<uint8_t>;

constexpr int kColumns = 250;
constexpr int kRows = 200;
constexpr int kTriangles = 2 * kColumns * kRows;
constexpr int kVertices = (kColumns + 1) * (kRows + 2); // the middle row in both halves
constexpr double kGoalRatio = 1.0; // each load against Assimp's import, by processor time
constexpr const char* kGridFile = "grid.3ds";

void PutFloat(Bytes& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutLe32(out, bits);
}

void PutText(Bytes& out, const char* text) {
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

// A chunk of the given id holding body.
Bytes Chunk(uint16_t id, const Bytes& body) {
    Bytes out;
    PutLe16(out, id);
    PutLe32(out, uint32_t(6 + body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// One object of the grid: rows first..last of points (with their texture vertices) and the faces of the
// quads between them, the faces' material group (naming material) inside the face list. Heights vary
// so that no two points of the grid share a position.
Bytes GridObject(const char* name, const char* material, int first, int last) {
    const int points = (last - first + 1) * (kColumns + 1), faces = 2 * (last - first) * kColumns;
    Bytes xyz, uv, corners, group, objectName;
    PutLe16(xyz, uint32_t(points));
    PutLe16(uv, uint32_t(points));
    for (int y = first; y <= last; ++y)
        for (int x = 0; x <= kColumns; ++x) {
            PutFloat(xyz, float(x));
            PutFloat(xyz, float(y));
            PutFloat(xyz, 0.001f * float((x * 7 + y * 13) % 100));
            PutFloat(uv, float(x) / kColumns);
            PutFloat(uv, float(y) / kRows);
        }
    PutLe16(corners, uint32_t(faces));
    for (int y = 0; y < last - first; ++y)
        for (int x = 0; x < kColumns; ++x) {
            const int a = y * (kColumns + 1) + x, b = a + 1, c = a + kColumns + 1, d = c + 1;
            for (int v : {a, b, c, 0, b, d, c, 0})
                PutLe16(corners, uint32_t(v)); // two faces, each three corners and a flags word
        }
    PutText(group, material);
    PutLe16(group, uint32_t(faces));
    for (int f = 0; f < faces; ++f)
        PutLe16(group, uint32_t(f));
    PutText(objectName, name);
    const Bytes faceList = Chunk(0x4120, Cat({corners, Chunk(0x4130, group)}));
    return Chunk(0x4000,
                 Cat({objectName, Chunk(0x4100, Cat({Chunk(0x4110, xyz), Chunk(0x4140, uv), faceList}))}));
}

// A material block: the name and the diffuse colour.
Bytes Material(const char* name, Bytes colour) {
    Bytes text;
    PutText(text, name);
    return Chunk(0xAFFF, Cat({Chunk(0xA000, text), Chunk(0xA020, Chunk(0x0011, colour))}));
}

// The grid file: two materials, then the grid in two objects of one material each (a sub-mesh, like a
// .3ds object, holds at most 65535 triangles), both holding the points of the middle row.
Bytes GridFile() {
    return Chunk(0x4D4D,
                 Chunk(0x3D3D, Cat({Material("sand", {200, 160, 80}), Material("grass", {40, 160, 40}),
                                    GridObject("south", "sand", 0, kRows / 2),
                                    GridObject("north", "grass", kRows / 2, kRows)})));
}

// Triangles, materials that faces use (the loader's sub-meshes that hold triangles) and vertices of a
// load.
struct Counts {
    size_t triangles = 0, materials = 0, vertices = 0;
    bool operator==(const Counts&) const = default;
};

void Print(const char* who, const Counts& c) {
    std::fprintf(stderr, "  %-16s %zu triangles, %zu materials, %zu vertices\n", who, c.triangles,
                 c.materials, c.vertices);
}

Counts CountsOf(const DPMeshGeo* geometry) {
    Counts counts;
    if (!geometry) return counts;
    for (uint32_t i = 0; i < geometry->count; ++i) {
        const DPSubMesh& sub = geometry->subMeshes[i];
        if (!sub.triangleCount) continue;
        counts.triangles += sub.triangleCount;
        counts.vertices += sub.vertexCount;
        ++counts.materials;
    }
    return counts;
}

Counts MeshCounts() {
    DPMesh mesh(0, 0);
    Counts counts;
    if (mesh.Load3DS(kGridFile)) counts = CountsOf(mesh.geometry);
    delete mesh.geometry;
    delete mesh.skin;
    return counts;
}

// QuibLoadObject changes the extension's case in place: each call gets its own copy of the name.
void* LoadObject() {
    std::string file = kGridFile;
    void* object = nullptr;
    return QuibLoadObject(file.data(), &object) == 1 ? object : nullptr;
}

Counts ObjectCounts() {
    void* object = LoadObject();
    Counts counts;
    if (object) counts = CountsOf(static_cast<MeshObject*>(object)->m_geo);
    QuibFreeObject(object);
    return counts;
}

// Assimp's scene of the grid (no step that changes the geometry), held by importer.
const aiScene* ImportWithAssimp(Assimp::Importer& importer) {
    return importer.ReadFile(kGridFile, aiProcess_ValidateDataStructure);
}

size_t AssimpTriangles(const aiScene* scene) {
    size_t triangles = 0;
    for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m)
        triangles += scene->mMeshes[m]->mNumFaces;
    return triangles;
}

// Assimp makes a mesh per object and material: its vertices are counted once per distinct position and
// texture coordinate of each material, as the loader welds the objects of a material together.
Counts AssimpCounts() {
    Assimp::Importer importer;
    const aiScene* scene = ImportWithAssimp(importer);
    Counts counts;
    if (!scene) return counts;
    std::map<unsigned, std::set<std::array<float, 5>>> distinct; // per material
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        if (!mesh.mNumFaces) continue;
        std::set<std::array<float, 5>>& corners = distinct[mesh.mMaterialIndex];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            const aiVector3D uv = mesh.mTextureCoords[0] ? mesh.mTextureCoords[0][v] : aiVector3D();
            corners.insert({p.x, p.y, p.z, uv.x, uv.y});
        }
    }
    for (const auto& [material, corners] : distinct)
        counts.vertices += corners.size();
    counts.triangles = AssimpTriangles(scene);
    counts.materials = distinct.size();
    return counts;
}

// Wall and processor milliseconds of every timed load and import.
struct Samples {
    std::vector<double> wall, cpu;
};
Samples g_mesh, g_object, g_assimp;
bool g_incomplete = false; // a timed load gave fewer triangles than the grid's

// Processor milliseconds used so far by this thread.
double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs load once per iteration, timing it into samples; load answers the triangles it loaded.
template <typename Load> void Timed(benchmark::State& state, Samples& samples, Load load) {
    for (auto _ : state) {
        const double cpu = CpuMilliseconds();
        const Clock::time_point start = Clock::now();
        const size_t triangles = load();
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        samples.cpu.push_back(CpuMilliseconds() - cpu);
        samples.wall.push_back(wall);
        state.SetIterationTime(wall / 1e3);
        if (triangles != size_t(kTriangles)) {
            g_incomplete = true;
            state.SkipWithError("the grid did not load whole");
            break;
        }
    }
    state.counters["triangles"] = kTriangles;
}

void MeshLoad(benchmark::State& state) {
    Timed(state, g_mesh, [] {
        DPMesh mesh(0, 0);
        const size_t triangles = mesh.Load3DS(kGridFile) ? CountsOf(mesh.geometry).triangles : 0;
        delete mesh.geometry;
        delete mesh.skin;
        return triangles;
    });
}

void ObjectLoad(benchmark::State& state) {
    Timed(state, g_object, [] {
        void* object = LoadObject();
        const size_t triangles = object ? CountsOf(static_cast<MeshObject*>(object)->m_geo).triangles : 0;
        QuibFreeObject(object);
        return triangles;
    });
}

void AssimpImport(benchmark::State& state) {
    Timed(state, g_assimp, [] {
        Assimp::Importer importer;
        return AssimpTriangles(ImportWithAssimp(importer));
    });
}

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    const size_t middle = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + long(middle), samples.end());
    return samples[middle];
}

// One load's medians beside Assimp's; true when its processor time is within the goal.
bool PrintLoad(const char* what, const Samples& ours, const Samples& assimp) {
    const double wall = Median(ours.wall), cpu = Median(ours.cpu);
    const double assimpWall = Median(assimp.wall), assimpCpu = Median(assimp.cpu);
    if (cpu <= 0.0 || assimpCpu <= 0.0) {
        std::printf("  %-26s (not timed; no ratio)\n", what);
        return false;
    }
    const bool met = cpu <= kGoalRatio * assimpCpu;
    std::printf("  %-26s wall %8.2f ms (%.2fx)  processor %8.2f ms (%.2fx)  %s\n", what, wall,
                assimpWall > 0.0 ? wall / assimpWall : 0.0, cpu, cpu / assimpCpu, met ? "met" : "NOT met");
    return met;
}

bool PrintSummary() {
    std::printf("\n\".3ds\" grid of %d triangles; %zu, %zu and %zu loads timed\n", kTriangles,
                g_mesh.wall.size(), g_object.wall.size(), g_assimp.wall.size());
    std::printf("  %-26s wall %8.2f ms          processor %8.2f ms\n", "Assimp import in-process",
                Median(g_assimp.wall), Median(g_assimp.cpu));
    const bool mesh = PrintLoad("DPMesh::Load3DS", g_mesh, g_assimp);
    const bool object = PrintLoad("QuibLoadObject", g_object, g_assimp);
    const bool met = mesh && object && !g_incomplete;
    if (g_incomplete) std::printf("  a timed load did not give the whole grid\n");
    std::printf("  goal (each load's processor time at most %.0fx the import's): %s\n", kGoalRatio,
                met ? "met" : "NOT met");
    return met;
}

// The grid and the engine's display (for the objects) in a temporary folder.
bool Start(std::filesystem::path& folder, std::string& error) {
    folder = bench::EnterTemporaryFolder("3ds-bench-", error);
    if (folder.empty()) return false;
    testsupport::WriteBytes(kGridFile, GridFile());
    return bench::StartHeadlessDisplay("ThreeDSBench", 640, 480, error) != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    setenv("HOST_BACKEND", "headless", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    std::filesystem::path folder;
    std::string error;
    int status = 1;
    if (!Start(folder, error)) {
        std::fprintf(stderr, "3ds_load_bench: %s\n", error.c_str());
    } else if (const Counts mesh = MeshCounts(), object = ObjectCounts(), assimp = AssimpCounts();
               !(mesh == assimp) || !(object == assimp) || mesh.triangles != size_t(kTriangles) ||
               mesh.vertices != size_t(kVertices)) {
        std::fprintf(stderr, "3ds_load_bench: the loads differ (the file: %d triangles, %d vertices):\n",
                     kTriangles, kVertices);
        Print("DPMesh::Load3DS", mesh);
        Print("QuibLoadObject", object);
        Print("Assimp", assimp);
    } else {
        benchmark::RegisterBenchmark("3ds_load_grid", MeshLoad)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("3ds_quib_load_object_grid", ObjectLoad)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("assimp_import_3ds_grid", AssimpImport)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
        std::fflush(stdout);
        status = PrintSummary() ? 0 : 1;
    }
    benchmark::Shutdown();
    QuibFreeDirectX();
    std::filesystem::current_path(previousFolder);
    bench::RemoveTemporaryFolder(folder);
    return status;
}
