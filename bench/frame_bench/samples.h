// A series of measurements (milliseconds, counts, ratios) and its order
// statistics. Medians are what the benchmark reports: on a shared machine a
// few frames are always slowed by other work, and the median ignores them.
#pragma once

#include <cstddef>
#include <vector>

class Samples {
public:
    void add(double value) { values_.push_back(value); }
    std::size_t count() const { return values_.size(); }
    bool empty() const { return values_.empty(); }

    // The value below which the fraction `p` (0 to 1) of the samples lie,
    // interpolated between neighbours; 0 for no samples.
    double percentile(double p) const;
    double median() const { return percentile(0.5); }
    double mean() const;
    double sum() const;

private:
    std::vector<double> values_;
};
