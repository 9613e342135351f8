#pragma once
// Shared by the benchmark programs: the usual console table, then the figures the performance targets
// are stated in.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FigureReporter : public benchmark::ConsoleReporter {
public:
    using Printer = std::function<void(const FigureReporter&)>;
    explicit FigureReporter(Printer printer) : mPrinter(std::move(printer)) {}

    // Nanoseconds per iteration of a benchmark function (its fastest repetition where a "min" statistic
    // is reported: the machine is shared, and interference only ever adds time), or 0 if it did not run.
    // A benchmark run with arguments is named with them: "BM_Frame/40".
    double ns(const std::string& function) const {
        auto it = mNs.find(function);
        return it == mNs.end() ? 0.0 : it->second;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            bool isMin = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
            if (r.run_type == Run::RT_Aggregate && !isMin)
                continue;
            if (!isMin && mFromMin.count(name))
                continue;
            mNs[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            if (isMin)
                mFromMin.insert(name);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (mPrinter)
            mPrinter(*this);
    }

private:
    Printer mPrinter;
    std::map<std::string, double> mNs;
    std::set<std::string> mFromMin;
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
