#include "core/FitFactorMath.h"

#include <cmath>

namespace {
constexpr int kSignificantDigits = 12;
}  // namespace

double SettledFigure(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value;
    const int shift = kSignificantDigits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Powers of ten up to 10^22 are exact: the side that scales by one keeps the result the nearest
    // double to the rounded decimal.
    if (shift >= 0) {
        const double scale = std::pow(10.0, shift);
        return std::round(value * scale) / scale;
    }
    const double scale = std::pow(10.0, -shift);
    return std::round(value / scale) * scale;
}

double MeanFigure(double sum, double count) { return SettledFigure(sum / count); }

double RatioFigure(double numerator, double denominator) { return SettledFigure(numerator / denominator); }

double ExerciseFitFactor(double ambientBefore, double ambientAfter, double mask)
{
    return SettledFigure((ambientBefore + ambientAfter) / (2.0 * mask));
}

double OverallFitFactor(double count, double inverseSum) { return SettledFigure(count / inverseSum); }

float SingleFigure(double figure)
{
    const float single = static_cast<float>(figure);
    return single > figure ? std::nextafter(single, -HUGE_VALF) : single;
}
