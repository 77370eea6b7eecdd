#pragma once
// Seeded random draws for the samples of designs the tests make: the same seed draws
// the same designs on every machine the standard library's engine runs on.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace corvane::testing {

class SeededDraw {
public:
    explicit SeededDraw(unsigned seed) : random_(seed) {}

    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
    double LogUniform(double a, double b) { return std::exp(Uniform(std::log(a), std::log(b))); }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
    int Whole(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random_); }

private:
    std::mt19937 random_;
};

// The draw of the rod, cavity and ceramic samples, from the engine's words themselves:
// their logged designs were drawn by it, so it stays as it is.
class WordDraw {
public:
    explicit WordDraw(std::uint32_t seed) : gen_(seed) {}
    double Uniform(double a, double b) { return a + (b - a) * static_cast<double>(gen_()) / 4294967296.0; }
    double LogUniform(double a, double b) { return a * std::pow(b / a, Uniform(0.0, 1.0)); }
    int Whole(int a, int b) { return std::min(b, a + static_cast<int>(Uniform(0.0, 1.0) * (b - a + 1))); }

private:
    std::mt19937 gen_;
};

// The band fields every filter dialog shows, over all they accept: the ripple 0
// (maximally flat) or a thousandth to 100 dB, the cut-off level at the ripple or above
// it up to 300 dB (now and then below it, which the dialogs refuse), either first
// element; drawn in that order.
struct DrawnLevels {
    double rippleDb = 0.0;
    double cutoffDb = 0.0;
    char first = 'P';
};

inline DrawnLevels DrawWholeRangeLevels(SeededDraw& draw)
{
    DrawnLevels d;
    d.rippleDb = draw.Chance(0.1) ? 0.0 : draw.LogUniform(1e-3, 100.0);
    d.cutoffDb = draw.Chance(0.3) && d.rippleDb > 0.0 ? d.rippleDb
                                                      : std::min(300.0, d.rippleDb + draw.LogUniform(0.01, 300.0));
    if (draw.Chance(0.05) && d.rippleDb > 0.0) {
        d.cutoffDb = d.rippleDb / 2.0;
    }
    d.first = draw.Chance(0.5) ? 'P' : 'S';
    return d;
}

// One line a design, for comparing two builds' samples design by design, when the
// environment asks for it (CORVANE_SAMPLE_LOG).
inline void LogDesign(const std::string& design, const char* outcome)
{
    if (std::getenv("CORVANE_SAMPLE_LOG") != nullptr) {
        std::printf("DESIGN %s | %s\n", design.c_str(), outcome);
    }
}

} // namespace corvane::testing
