// The freeing benchmark, at n = 1,000, 2,000, 4,000, 8,000 and 16,000:
// - free: n hosts, each with a child and a visual of its own, all listed in one display list and (as many
//   as the queue holds) queued for drawing, are freed host by host in the order they were made, then
//   their visuals;
// - remove: n objects leave a display list of n through QuibDelDisplayList, in the order they were
//   listed;
// - visuals last first / first first: the n visuals of one host are freed, the last added first or the
//   first added first;
// - of parents / of hosts: one object, the child of n parents or the visual of n hosts, is freed;
// - chain up / chain down: a chain of children n deep is built bottom up (each new object takes the
//   chain so far as its child) or top down (the deepest object takes a new child).
// All run on the engine's display (headless), so every object has its frames under the scene. At the
// end it prints the median processor time per object (or holder, or link) at each n (processor time: a
// busy machine does not distort it). The goal: each costs what the objects belong to, not what the
// scene holds, so the whole at 16,000 is at most 12x the whole at 2,000 (linear is 8x) for each; the
// exit status is 1 when it is not met.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/headless_display.h"
#include "quib/quib.h"

namespace {

constexpr int kSizes[] = {1000, 2000, 4000, 8000, 16000};
constexpr int kAnchorSize = 2000;
constexpr int kLargestSize = 16000;
constexpr double kGoalRatio = 12.0;   // whole time at the largest size against the anchor's
constexpr int kObjectsPerRun = 16000; // each run handles about as many objects at every size

// Processor microseconds per object of every timed run, by size.
using Samples = std::map<int, std::vector<double>>;
Samples g_free, g_remove, g_visualsLastFirst, g_visualsFirstFirst, g_ofParents, g_ofHosts, g_chainUp,
    g_chainDown;
bool g_failed = false;

// A one-triangle object of the engine's own geometry (its sub-mesh's frame hangs under the scene).
void* NewObject() {
    DPVERTEX vertices[3] = {};
    vertices[1].x = 1.0f;
    vertices[2].y = 1.0f;
    DPTRIANGLE triangle{};
    triangle.v[0] = 0;
    triangle.v[1] = 1;
    triangle.v[2] = 2;
    void* object = nullptr;
    if (QuibInitObject(nullptr, 3, 1, vertices, &triangle, &object) != 1) g_failed = true;
    return object;
}

// Runs one timed pass per iteration on n objects (setup untimed), recording microseconds per object.
template <typename Pass> void Timed(benchmark::State& state, Samples& samples, Pass pass) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        const double seconds = pass(n);
        samples[n].push_back(seconds * 1e6 / n);
        state.SetIterationTime(seconds);
        if (g_failed) {
            state.SkipWithError("an object could not be made");
            break;
        }
    }
    state.counters["objects"] = n;
}

// Processor seconds used so far by this thread.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Processor seconds so far, taken once the objects just set up are out of the processor's near caches.
// A small run's objects would otherwise all be in them when its timing starts, and a large run's not:
// the ratio would show the cache's size rather than how the cost grows. Untimed.
double ColdStart() {
    constexpr size_t kEvictedBytes = size_t(256) << 20; // beyond what a shared last-level cache keeps of ours
    static std::vector<unsigned char> sweep(kEvictedBytes);
    for (size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = static_cast<unsigned char>(sweep[i] + 1);
    benchmark::ClobberMemory();
    return CpuSeconds();
}

void FreeHosts(benchmark::State& state) {
    Timed(state, g_free, [](int n) {
        const size_t count = static_cast<size_t>(n);
        std::vector<void*> hosts(count), visuals(count);
        void* list = QuibCreateDisplayList(1);
        QuibBeginScene();
        for (size_t i = 0; i < count; ++i) {
            hosts[i] = NewObject();
            visuals[i] = NewObject();
            QuibAddChild(hosts[i], NewObject());
            QuibAddVisual(hosts[i], visuals[i]);
            QuibAddDisplayList(list, hosts[i]);
            QuibRenderObject(hosts[i]); // refused once the queue is full
        }
        const double start = ColdStart();
        for (void* host : hosts)
            QuibFreeObject(host);
        for (void* visual : visuals)
            QuibFreeObject(visual);
        const double seconds = CpuSeconds() - start;
        QuibFreeDisplayList(list);
        QuibBeginScene();
        return seconds;
    });
}

void RemoveFromDisplayList(benchmark::State& state) {
    Timed(state, g_remove, [](int n) {
        std::vector<void*> objects(static_cast<size_t>(n));
        void* list = QuibCreateDisplayList(1);
        for (void*& object : objects) {
            object = NewObject();
            QuibAddDisplayList(list, object);
        }
        const double start = ColdStart();
        for (void* object : objects)
            QuibDelDisplayList(list, object);
        const double seconds = CpuSeconds() - start;
        QuibFreeDisplayList(list);
        for (void* object : objects)
            QuibFreeObject(object);
        return seconds;
    });
}

// Frees the n visuals of one host, the last added first or the first added first.
double FreeVisualsOfOneHost(int n, bool lastFirst) {
    std::vector<void*> visuals(static_cast<size_t>(n));
    void* host = NewObject();
    for (void*& visual : visuals) {
        visual = NewObject();
        if (QuibAddVisual(host, visual) != 1) g_failed = true;
    }
    if (lastFirst) std::reverse(visuals.begin(), visuals.end());
    const double start = ColdStart();
    for (void* visual : visuals)
        QuibFreeObject(visual);
    const double seconds = CpuSeconds() - start;
    QuibFreeObject(host);
    return seconds;
}

void VisualsLastFirst(benchmark::State& state) {
    Timed(state, g_visualsLastFirst, [](int n) { return FreeVisualsOfOneHost(n, true); });
}

void VisualsFirstFirst(benchmark::State& state) {
    Timed(state, g_visualsFirstFirst, [](int n) { return FreeVisualsOfOneHost(n, false); });
}

// Frees one object that n parents hold as a child, or n hosts as a visual.
double FreeObjectHeldByMany(int n, int (*attach)(void*, void*)) {
    std::vector<void*> holders(static_cast<size_t>(n));
    void* object = NewObject();
    for (void*& holder : holders) {
        holder = NewObject();
        if (attach(holder, object) != 1) g_failed = true;
    }
    const double start = ColdStart();
    QuibFreeObject(object);
    const double seconds = CpuSeconds() - start;
    for (void* holder : holders)
        QuibFreeObject(holder);
    return seconds;
}

void FreeChildOfParents(benchmark::State& state) {
    Timed(state, g_ofParents, [](int n) { return FreeObjectHeldByMany(n, QuibAddChild); });
}

void FreeVisualOfHosts(benchmark::State& state) {
    Timed(state, g_ofHosts, [](int n) { return FreeObjectHeldByMany(n, QuibAddVisual); });
}

// Builds a chain of children n deep: bottom up, each new object takes the chain so far; top down, the
// deepest object takes a new one. Freed from its deepest object up, so that no free recurses.
double BuildChain(int n, bool bottomUp) {
    std::vector<void*> chain(static_cast<size_t>(n));
    for (void*& object : chain)
        object = NewObject();
    const double start = ColdStart();
    for (size_t i = 1; i < chain.size(); ++i) {
        const int added =
            bottomUp ? QuibAddChild(chain[i], chain[i - 1]) : QuibAddChild(chain[i - 1], chain[i]);
        if (added != 1) g_failed = true;
    }
    const double seconds = CpuSeconds() - start;
    if (!bottomUp) std::reverse(chain.begin(), chain.end());
    for (void* object : chain)
        QuibFreeObject(object);
    return seconds;
}

void ChainBottomUp(benchmark::State& state) {
    Timed(state, g_chainUp, [](int n) { return BuildChain(n, true); });
}

void ChainTopDown(benchmark::State& state) {
    Timed(state, g_chainDown, [](int n) { return BuildChain(n, false); });
}

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    const size_t middle = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + long(middle), samples.end());
    return samples[middle];
}

// One benchmark's medians per object at each size; true when its goal is met.
bool PrintSeries(const char* what, const Samples& samples) {
    std::printf("  %-18s", what);
    for (int n : kSizes)
        std::printf("  %6d: %8.3f us", n, Median(samples.count(n) ? samples.at(n) : std::vector<double>{}));
    const double anchor =
        Median(samples.count(kAnchorSize) ? samples.at(kAnchorSize) : std::vector<double>{});
    const double largest =
        Median(samples.count(kLargestSize) ? samples.at(kLargestSize) : std::vector<double>{});
    if (anchor <= 0.0 || largest <= 0.0) {
        std::printf("\n  %-18s(not timed; no ratio)\n", "");
        return false;
    }
    const double ratio = largest * kLargestSize / (anchor * kAnchorSize);
    const bool met = ratio <= kGoalRatio;
    std::printf("\n  %-18swhole at %d / whole at %d: %.1fx (linear: %.0fx, goal: at most %.0fx)  %s\n", "",
                kLargestSize, kAnchorSize, ratio, double(kLargestSize) / kAnchorSize, kGoalRatio,
                met ? "met" : "NOT met");
    return met;
}

bool PrintSummary() {
    std::printf("\nProcessor time per object, holder or link (median of the timed runs)\n");
    bool met = !g_failed;
    const std::pair<const char*, const Samples*> series[] = {
        {"free", &g_free},
        {"remove", &g_remove},
        {"visuals last first", &g_visualsLastFirst},
        {"visuals first first", &g_visualsFirstFirst},
        {"of parents", &g_ofParents},
        {"of hosts", &g_ofHosts},
        {"chain up", &g_chainUp},
        {"chain down", &g_chainDown},
    };
    for (const auto& [what, samples] : series)
        met = PrintSeries(what, *samples) && met;
    std::printf("  goal (the whole at %d at most %.0fx the whole at %d, for each): %s\n", kLargestSize,
                kGoalRatio, kAnchorSize, met ? "met" : "NOT met");
    return met;
}

void Register(const char* name, void (*run)(benchmark::State&)) {
    for (int n : kSizes)
        benchmark::RegisterBenchmark(name, run)
            ->Arg(n)
            ->Iterations(std::max(1, kObjectsPerRun / n))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    setenv("HOST_BACKEND", "headless", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    std::string error;
    int status = 1;
    if (!bench::StartHeadlessDisplay("FreeBench", 640, 480, error)) {
        std::fprintf(stderr, "free_bench: %s\n", error.c_str());
    } else {
        Register("free_hosts", FreeHosts);
        Register("remove_from_display_list", RemoveFromDisplayList);
        Register("free_visuals_last_first", VisualsLastFirst);
        Register("free_visuals_first_first", VisualsFirstFirst);
        Register("free_child_of_parents", FreeChildOfParents);
        Register("free_visual_of_hosts", FreeVisualOfHosts);
        Register("build_chain_bottom_up", ChainBottomUp);
        Register("build_chain_top_down", ChainTopDown);
        benchmark::RunSpecifiedBenchmarks();
        std::fflush(stdout);
        status = PrintSummary() ? 0 : 1;
    }
    benchmark::Shutdown();
    QuibFreeDirectX();
    return status;
}
