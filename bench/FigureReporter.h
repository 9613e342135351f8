#pragma once
// Shared by the benchmark programs: the usual console table, then the figures the performance targets
// are stated in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FigureReporter : public benchmark::ConsoleReporter {
public:
    using Printer = std::function<void(const FigureReporter&)>;
    explicit FigureReporter(Printer printer) : mPrinter(std::move(printer)) {}

    // Nanoseconds per iteration of a benchmark function over its repetitions: the fastest while the
    // figures of the fastest repetition print, the median while those of the median print; 0 if it did
    // not run. A benchmark run with arguments is named with them: "BM_Frame/40".
    double ns(const std::string& function) const {
        auto it = mNs.find(function);
        if (it == mNs.end() || it->second.empty())
            return aggregate(function, mSummary == Summary::Fastest ? "min" : "median");
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        if (mSummary == Summary::Fastest)
            return v.front();
        const size_t mid = v.size() / 2;
        return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            const double ns = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            // The figures take their own summary of the repetitions; the aggregates serve only a
            // benchmark that reports nothing else (ReportAggregatesOnly).
            if (r.run_type == Run::RT_Iteration)
                mNs[name].push_back(ns);
            else
                mAggregates[name][r.aggregate_name] = ns;
        }
    }
    // The figures once from the fastest repetition (the machine is shared and interference only ever
    // adds time) and, where anything ran more than once, once more from the median.
    void Finalize() override {
        ConsoleReporter::Finalize();
        printTimes();
        if (!mPrinter)
            return;
        const bool repeated =
            !mAggregates.empty() ||
            std::any_of(mNs.begin(), mNs.end(), [](const auto& entry) { return entry.second.size() > 1; });
        if (!repeated) {
            mPrinter(*this);
            return;
        }
        std::printf("figures of the fastest repetition:\n");
        mSummary = Summary::Fastest;
        mPrinter(*this);
        std::printf("figures of the median repetition:\n");
        mSummary = Summary::Median;
        mPrinter(*this);
        mSummary = Summary::Fastest;
    }

private:
    enum class Summary { Fastest, Median };

    // Every benchmark's time an iteration, fastest and median over its repetitions, whatever figures
    // its program prints besides: the console table gives only the mean of repetitions.
    void printTimes() const {
        if (mNs.empty())
            return;
        std::printf("time an iteration, fastest and median of the repetitions:\n");
        for (const auto& [name, runs] : mNs) {
            if (runs.empty())
                continue;
            std::vector<double> v = runs;
            std::sort(v.begin(), v.end());
            const size_t mid = v.size() / 2;
            const double median = v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
            std::printf("  %s: min %s, median %s (%zu %s)\n", name.c_str(), readable(v.front()).c_str(),
                        readable(median).c_str(), v.size(), v.size() == 1 ? "run" : "runs");
        }
    }
    static std::string readable(double ns) {
        char text[32];
        if (ns >= 1e6)
            std::snprintf(text, sizeof text, "%.3f ms", ns / 1e6);
        else if (ns >= 1e3)
            std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
        else
            std::snprintf(text, sizeof text, "%.1f ns", ns);
        return text;
    }

    double aggregate(const std::string& function, const std::string& statistic) const {
        auto it = mAggregates.find(function);
        if (it == mAggregates.end())
            return 0.0;
        auto value = it->second.find(statistic);
        if (value == it->second.end())
            value = it->second.find("mean");
        return value == it->second.end() ? 0.0 : value->second;
    }

    Printer mPrinter;
    std::map<std::string, std::vector<double>> mNs;
    std::map<std::string, std::map<std::string, double>> mAggregates;
    Summary mSummary = Summary::Fastest;
};

// For ->ComputeStatistics("min", fastest).
inline double fastest(const std::vector<double>& v) {
    double best = v.empty() ? 0.0 : v.front();
    for (double x : v)
        best = x < best ? x : best;
    return best;
}

inline int runBenchmarks(int argc, char** argv, FigureReporter::Printer printer) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter(std::move(printer));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
