// The arithmetic of the figures compared with limits: a figure that is mathematically a limit or a
// whole number is exactly that number, at every pass level and for every count of exercises.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/FitFactorMath.h"

namespace {

// The harmonic mean of the fit factors, as the runner and manual entry take it.
double HarmonicMean(const std::vector<double>& fitFactors)
{
    double inverseSum = 0;
    for (double fitFactor : fitFactors)
        inverseSum += 1.0 / fitFactor;
    return OverallFitFactor(static_cast<double>(fitFactors.size()), inverseSum);
}

// A reading as the instrument's text gives it: hundredths.
double Reading(long hundredths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld", hundredths / 100, hundredths % 100);
    return std::atof(text);
}

}  // namespace

// Equal fit factors at every pass level, one below and one above, for one to twelve exercises: the
// mean is the value itself, its whole number and its pass decision those of the value.
TEST(FitFactorMath, EqualFitFactorsGiveExactlyThatValueAtEveryPassLevel)
{
    for (int level = 1; level <= 20000; ++level) {
        for (size_t count = 1; count <= 12; ++count) {
            for (const int value : {level - 1, level, level + 1}) {
                if (value < 1)
                    continue;
                const float mean = static_cast<float>(HarmonicMean(std::vector<double>(count, value)));
                ASSERT_EQ(mean, static_cast<float>(value)) << count << " x " << value;
                ASSERT_EQ(static_cast<int>(mean), value) << count << " x " << value;
                ASSERT_EQ(mean >= static_cast<float>(level), value >= level) << count << " x " << value;
            }
        }
    }
    for (const int value : {100000, 500000, 999998, 999999})
        EXPECT_EQ(static_cast<int>(HarmonicMean(std::vector<double>(7, value))), value);
}

// Means that are mathematically whole are whole; the others are cut as before.
TEST(FitFactorMath, AMeanThatIsMathematicallyWholeIsThatWholeNumber)
{
    struct Case {
        std::vector<double> fitFactors;
        int whole;
    };
    const Case cases[] = {
        {{150, 300}, 200},         {{2.4, 12}, 4},           {{100, 200, 400}, 171},
        {{250, 250, 250, 500, 500, 500}, 333},                {{300, 600, 900, 1800}, 600},
        {{10.5, 10.5, 10.5}, 10},  {{12.5, 50, 50}, 25},     {{0.5 * 999999, 999999}, 666666},
    };
    for (const Case& c : cases) {
        const double mean = HarmonicMean(c.fitFactors);
        EXPECT_EQ(static_cast<int>(static_cast<float>(mean)), c.whole) << c.fitFactors.front();
    }
    EXPECT_EQ(HarmonicMean({150, 300}), 200.0);
    EXPECT_EQ(HarmonicMean({2.4, 12}), 4.0);
}

// An exercise's fit factor from readings in hundredths: an ambient of L times the mask gives exactly
// L, whatever the mask's decimals; and the means and ratios of the daily checks reach their limits.
TEST(FitFactorMath, ExerciseFitFactorsMeansAndRatiosReachTheirLimitsExactly)
{
    for (long level = 1; level <= 1200; ++level) {
        for (long mask = 1; mask <= 999; mask += 7) {
            const double ambient = Reading(level * mask);
            const double fitFactor = ExerciseFitFactor(ambient, ambient, Reading(mask));
            ASSERT_EQ(static_cast<float>(fitFactor), static_cast<float>(level)) << level << " over " << mask;
            const double below = ExerciseFitFactor(Reading(level * mask - 1), Reading(level * mask - 1), Reading(mask));
            ASSERT_LT(below, static_cast<double>(level)) << level << " over " << mask;
        }
    }
    // Thirty readings of a tenth: three per minute's half, a rate of exactly 6.
    double sum = 0;
    for (int i = 0; i < 30; ++i)
        sum += 0.1;
    EXPECT_EQ(MeanFigure(sum * 60, 30), 6.0);
    EXPECT_EQ(MeanFigure(1000.0 * 15 + 0.3 * 15, 15), 1000.3);
    // 1000 over a mean of 1/30 is 30000; 84 over 70 and over 105 the valve limits 1.2 and 0.8.
    EXPECT_EQ(RatioFigure(1000, MeanFigure(1, 30)), 30000.0);
    EXPECT_EQ(static_cast<float>(RatioFigure(84, 70)), static_cast<float>(std::atof("1.2")));
    EXPECT_EQ(static_cast<float>(RatioFigure(84, 105)), static_cast<float>(std::atof("0.8")));
    EXPECT_EQ(SettledFigure(0.0), 0.0);
    EXPECT_EQ(SettledFigure(-2.9999999999999996), -3.0);
}

// A figure a hair below a whole level (the nearest double below it, or the harmonic mean of 500, 500,
// 500, 500, 500, 499.99 and 500.01) stays below it once kept in single precision, and is cut to the
// number below; a whole level stays itself.
TEST(FitFactorMath, AFigureKeptInSinglePrecisionNeverReachesALevelItIsBelow)
{
    for (int level = 1; level <= 1000000; level += level < 20000 ? 1 : 997) {
        const double whole = level;
        ASSERT_EQ(SingleFigure(whole), static_cast<float>(level)) << level;
        const float below = SingleFigure(std::nextafter(whole, 0.0));
        ASSERT_LT(below, static_cast<float>(level)) << level;
        ASSERT_EQ(static_cast<int>(below), level - 1) << level;
    }
    const float mean = SingleFigure(HarmonicMean({500, 500, 500, 500, 500, 499.99, 500.01}));
    EXPECT_LT(mean, 500.0f);
    EXPECT_EQ(static_cast<int>(mean), 499);
    EXPECT_EQ(SingleFigure(0.0), 0.0f);
    EXPECT_EQ(SingleFigure(-1.0), -1.0f);
}
