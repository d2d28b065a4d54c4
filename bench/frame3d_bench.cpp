// The 3D frame benchmark. On the headless engine at 800x600 (16-bit), it times one frame of the small
// 3D game's world (tests/quib/small_game_world: managed hilly ground, cars, skid marks, smoke, the
// marker and dashboard sprites, the horizon, the rear-view mirror) as the game draws it, frame 8 of the
// camera's path: the rear view into the mirror surfaces, then the forward view with the mirror blitted
// on top. In the same run it times the same frame with fog off and a memcpy of one 800x600 16-bit
// frame, and prints the fogged frame's time against both.
//
// Before timing it draws the frame with fog on and off and checks that both drew a picture (more than
// one colour) and that fog changed it; with FRAME3D_SAVE=file in the environment it writes the fogged
// frame's raw pixels there, so that two builds' pictures can be compared. Google Benchmark's flags pass
// through. The exit status is 1 when the pictures fail their check or the goal is not met.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bench/headless_display.h"
#include "bench/ratio_reporter.h"
#include "bench/surface_pixels.h"
#include "host/win/window.h"
#include "quib/platform/directx.h"
#include "quib/quib.h"
#include "tests/quib/small_game_world.h"
#include "tests/support/files.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kTimedFrame = 8;
// The 640x480 test's mirror strip and dashboard, moved to the middle of the larger screen.
constexpr smallgame::Layout kLayout{320, 285, 160, 110, 320, 8, 80, 540};

struct Bench {
    std::filesystem::path previousFolder, folder;
    HWND window = nullptr;
    smallgame::World world;
    smallgame::Vec at{};
    float yaw = 0;
    std::vector<uint16_t> source, copy;
};
Bench g;

// The engine in a temporary folder, the world loaded and played up to the timed frame.
bool Start(std::string& error) {
    g.previousFolder = std::filesystem::current_path();
    g.folder = bench::EnterTemporaryFolder("frame3d-bench-", error);
    if (g.folder.empty()) return false;
    g.window = bench::StartHeadlessDisplay("Frame3dBench", kWidth, kHeight, error);
    if (!g.window) return false;
    if (QuibSetViewport(0, 0, kWidth, kHeight) != 1) {
        error = "cannot set the viewport";
        return false;
    }
    QuibSetFOV(0.1f);
    using namespace smallgame;
    QuibFogParams(kFog, kFogStart, kFogEnd, 0.02f);
    QuibFogEnable(1);
    QuibSetHorizonColor(kSky >> 16, (kSky >> 8) & 255, kSky & 255, kFog >> 16, (kFog >> 8) & 255, kFog & 255);
    QuibSetBilinearFiltering(0);
    error = g.world.Load();
    if (!error.empty()) return false;
    if (QuibMirrorInit(0, 0, kLayout.mirrorW, kLayout.mirrorH) != 1) {
        error = "QuibMirrorInit";
        return false;
    }
    for (int f = 0; f <= kTimedFrame; ++f) {
        g.world.Play(f, error);
        g.at = PathPoint(f);
        g.at.y = g.world.Ground(g.at.x, g.at.z) + kEyeHeight;
        g.yaw = PathYaw(f);
        std::string failed = g.world.DrawFrame(g.at, g.yaw, kLayout, nullptr);
        if (!failed.empty()) error += failed;
        if (!error.empty()) return false;
    }
    g.source.assign(size_t(kWidth) * kHeight, 0x1234);
    g.copy.assign(size_t(kWidth) * kHeight, 0);
    return true;
}

// Draws the timed frame with fog on or off and returns its picture.
std::vector<uint16_t> Picture(bool fog) {
    g.world.fog = fog;
    if (!g.world.DrawFrame(g.at, g.yaw, kLayout, nullptr).empty()) return {};
    return bench::SurfacePixels(g_lpBackBuffer);
}

void Frame(benchmark::State& state, bool fog) {
    g.world.fog = fog;
    for (auto _ : state)
        if (!g.world.DrawFrame(g.at, g.yaw, kLayout, nullptr).empty()) {
            state.SkipWithError("frame failed");
            break;
        }
}

void FrameFog(benchmark::State& state) {
    Frame(state, true);
}
void FrameNoFog(benchmark::State& state) {
    Frame(state, false);
}
void FrameMemcpy(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(g.copy.data(), g.source.data(), g.source.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(g.copy.data());
        benchmark::ClobberMemory();
    }
}

double Min(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv) {
    setenv("HOST_BACKEND", "headless", 1);
    benchmark::Initialize(&argc, argv);
    std::string error;
    if (!Start(error)) {
        std::fprintf(stderr, "frame3d_bench: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint16_t> fogged = Picture(true), clear = Picture(false);
    const std::set<uint16_t> colours(fogged.begin(), fogged.end());
    size_t changed = 0;
    for (size_t i = 0; i < std::min(fogged.size(), clear.size()); ++i)
        changed += fogged[i] != clear[i];
    std::printf("Picture check: %zu colours in the fogged frame, %.1f%% of pixels changed by fog\n",
                colours.size(), clear.empty() ? 0.0 : 100.0 * double(changed) / double(clear.size()));
    const bool pictures = colours.size() > 1 && changed > 0;
    // For comparing the pictures of two builds: the fogged frame's raw pixels, where asked.
    if (const char* save = std::getenv("FRAME3D_SAVE"))
        testsupport::WriteBytes(
            (g.previousFolder / save).string(),
            std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(fogged.data()),
                                 reinterpret_cast<const uint8_t*>(fogged.data() + fogged.size())));
    using Timed = std::pair<const char*, void (*)(benchmark::State&)>;
    for (auto [name, function] :
         {Timed{"FrameFog", FrameFog}, Timed{"FrameNoFog", FrameNoFog}, Timed{"FrameMemcpy", FrameMemcpy}})
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->ComputeStatistics("min", Min);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Wall-clock and CPU time of this thread (the CPU figures hold on a busy machine).
    bool met = false;
    for (int cpu = 0; cpu < 2; ++cpu) {
        double fog = 0, noFog = 0, copy = 0;
        auto best = [&](const char* name, double& us) {
            return cpu ? reporter.BestCpuMicroseconds(name, us) : reporter.BestMicroseconds(name, us);
        };
        best("FrameFog", fog);
        best("FrameNoFog", noFog);
        best("FrameMemcpy", copy);
        std::printf(
            "\nSmall 3D game frame at %dx%d (best run, %s): fog %.3f ms, no fog %.3f ms, memcpy %.3f ms\n",
            kWidth, kHeight, cpu ? "CPU time" : "wall clock", fog / 1000, noFog / 1000, copy / 1000);
        std::printf("fog / no fog %.2f, fog / memcpy %.1f\n", noFog > 0 ? fog / noFog : 0.0,
                    copy > 0 ? fog / copy : 0.0);
        met = met || (fog > 0 && fog < 3000);
    }
    std::printf("Goal (fogged frame under 3 ms, on wall clock or CPU time): %s\n",
                pictures && met ? "met" : "NOT met");
    benchmark::Shutdown();
    QuibFreeDirectX();
    std::filesystem::current_path(g.previousFolder);
    bench::RemoveTemporaryFolder(g.folder);
    return pictures && met ? 0 : 1;
}
