#pragma once

// Side-by-side timing for the benchmarks. A comparison times our code and
// another implementation of the same work; the runner goes through every
// comparison once per repetition, both sides back to back in alternating
// order, so that each pair of samples meets the same load on a busy machine.
// A sample runs for about the sample time in slices of about a millisecond
// and keeps the fastest slice's mean time per call: a slice in which the
// process lost the processor says nothing about the code. The report gives, per side, the best and the median
// sample, and the ratio (our throughput over theirs) of the bests, the median of the per-repetition ratios
// and their spread (lowest and highest). The aim is judged on the median ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Keeps the compiler from dropping a computed value or a store.
template <class T> inline void keep(const T& value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

inline void clobber()
{
    asm volatile("" : : : "memory");
}

struct Comparison {
    std::string name;
    std::string theirsName = "theirs"; // the other side's column, e.g. "pixman"
    double items = 1; // work per call, in the unit below
    std::string unit = "item"; // "pixel", "byte"
    double aim = 0; // our throughput over theirs at least this; 0: none
    std::function<void()> ours;
    std::function<void()> theirs;
    // Run around each batch of our side (to choose a code path, say).
    std::function<void()> oursBefore;
    std::function<void()> oursAfter;
};

struct Options {
    int repetitions = 7;
    double sampleSeconds = 0.02;
    double sliceSeconds = 0.001;
    std::string filter; // only comparisons whose name holds this
};

// --reps=N, --time=SECONDS, --filter=TEXT; anything else is an error.
inline bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strncmp(a, "--reps=", 7) == 0)
            o.repetitions = std::max(1, std::atoi(a + 7));
        else if (std::strncmp(a, "--time=", 7) == 0)
            o.sampleSeconds = std::max(0.001, std::atof(a + 7));
        else if (std::strncmp(a, "--filter=", 9) == 0)
            o.filter = a + 9;
        else {
            std::fprintf(stderr, "usage: %s [--reps=N] [--time=SECONDS] [--filter=TEXT]\n", argv[0]);
            return false;
        }
    }
    return true;
}

namespace detail {

using Clock = std::chrono::steady_clock;

inline double timeBatch(const std::function<void()>& body, long calls)
{
    const Clock::time_point t0 = Clock::now();
    for (long i = 0; i < calls; ++i) {
        body();
        clobber();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Calls per batch so that a batch lasts about the given time.
inline long batchSize(const std::function<void()>& body, double seconds)
{
    long calls = 1;
    for (;;) {
        const double t = timeBatch(body, calls);
        if (t >= seconds / 4 || calls > (1L << 40))
            return std::max(1L, static_cast<long>(static_cast<double>(calls) * seconds / std::max(t, 1e-9)));
        calls *= 4;
    }
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds per call of the fastest of the sample's slices.
inline double sample(const std::function<void()>& body, long calls, int slices)
{
    double best = 1e300;
    for (int i = 0; i < slices; ++i)
        best = std::min(best, timeBatch(body, calls));
    return best / static_cast<double>(calls);
}

struct Samples {
    long oursCalls = 0; // per slice
    long theirsCalls = 0;
    std::vector<double> ours; // seconds per call
    std::vector<double> theirs;
};

inline std::string rate(double itemsPerSecond, const std::string& unit)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f M%s/s", itemsPerSecond / 1e6, unit.c_str());
    return buf;
}

} // namespace detail

// Runs and reports; returns the number of aims missed.
inline int run(const std::vector<Comparison>& all, const Options& o)
{
    std::vector<const Comparison*> cs;
    for (const Comparison& c : all)
        if (o.filter.empty() || c.name.find(o.filter) != std::string::npos)
            cs.push_back(&c);
    std::vector<detail::Samples> samples(cs.size());

    const int slices = std::max(1, static_cast<int>(o.sampleSeconds / o.sliceSeconds));
    auto oursSample = [slices](const Comparison& c, long calls) {
        if (c.oursBefore)
            c.oursBefore();
        const double t = detail::sample(c.ours, calls, slices);
        if (c.oursAfter)
            c.oursAfter();
        return t;
    };
    for (size_t i = 0; i < cs.size(); ++i) {
        const Comparison& c = *cs[i];
        if (c.oursBefore)
            c.oursBefore();
        samples[i].oursCalls = detail::batchSize(c.ours, o.sliceSeconds);
        if (c.oursAfter)
            c.oursAfter();
        samples[i].theirsCalls = detail::batchSize(c.theirs, o.sliceSeconds);
    }
    for (int r = 0; r < o.repetitions; ++r) {
        for (size_t i = 0; i < cs.size(); ++i) {
            const Comparison& c = *cs[i];
            detail::Samples& s = samples[i];
            double tOurs, tTheirs;
            if (r % 2 == 0) {
                tOurs = oursSample(c, s.oursCalls);
                tTheirs = detail::sample(c.theirs, s.theirsCalls, slices);
            } else {
                tTheirs = detail::sample(c.theirs, s.theirsCalls, slices);
                tOurs = oursSample(c, s.oursCalls);
            }
            s.ours.push_back(tOurs);
            s.theirs.push_back(tTheirs);
        }
    }

    std::printf("%d repetitions, interleaved, each the fastest of %d slices; times per call in microseconds "
                "(best / median); ratio = our throughput over theirs\n",
        o.repetitions, slices);
    int width = 50;
    for (const Comparison* c : cs)
        width = std::max(width, static_cast<int>(c->name.size()));
    std::printf("%-*s %17s %17s %11s %6s %6s %13s %5s\n", width, "comparison", "ours", "theirs", "", "best",
        "median", "spread", "aim");
    int missed = 0;
    for (size_t i = 0; i < cs.size(); ++i) {
        const Comparison& c = *cs[i];
        const detail::Samples& s = samples[i];
        std::vector<double> ratios;
        for (size_t k = 0; k < s.ours.size(); ++k)
            ratios.push_back(s.theirs[k] / s.ours[k]);
        const double oursBest = *std::min_element(s.ours.begin(), s.ours.end());
        const double theirsBest = *std::min_element(s.theirs.begin(), s.theirs.end());
        const double ratio = detail::median(ratios);
        char aim[32] = "";
        const char* verdict = "";
        if (c.aim > 0) {
            std::snprintf(aim, sizeof aim, "%.2f", c.aim);
            verdict = ratio >= c.aim ? "met" : "MISSED";
            missed += ratio < c.aim;
        }
        std::printf("%-*s %8.2f/%8.2f %8.2f/%8.2f %-11s %6.2f %6.2f %6.2f-%-6.2f %5s %s\n", width,
            c.name.c_str(), oursBest * 1e6, detail::median(s.ours) * 1e6, theirsBest * 1e6,
            detail::median(s.theirs) * 1e6, c.theirsName.c_str(), theirsBest / oursBest, ratio,
            *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
            aim, verdict);
        std::printf("%-*s %17s %17s\n", width, "", detail::rate(c.items / oursBest, c.unit).c_str(),
            detail::rate(c.items / theirsBest, c.unit).c_str());
    }
    return missed;
}

} // namespace bench
