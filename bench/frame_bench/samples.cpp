/*
 * Computes the statistics of Samples on demand from the stored values. percentile sorts a fresh
 * copy on every call, so the stored order is left unchanged and every median costs one sort. mean
 * divides the sum by the count, and gives 0 when there are no samples.
 */
#include "bench/frame_bench/samples.h"

#include <algorithm>
#include <numeric>

double Samples::percentile(double p) const {
    if (values_.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    // The position is interpolated between ranks: with five sorted values and p = 0.1, position =
    // 0.4, so the result is sorted[0] + 0.4 × (sorted[1] − sorted[0]). Values of p outside 0 to 1
    // are clamped to the ends.
    const double position = std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    const std::size_t below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

double Samples::sum() const { return std::accumulate(values_.begin(), values_.end(), 0.0); }

double Samples::mean() const { return values_.empty() ? 0.0 : sum() / static_cast<double>(values_.size()); }
