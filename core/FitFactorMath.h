#pragma once
// The arithmetic of every figure that is compared with a limit or cut to a whole number: exercise
// fit factors, the overall fit factor, and the means and ratios of the daily checks and the real-time
// display. Each figure is worked out in double precision from the readings and typed values as their
// texts give them, and then settled: the noise that binary steps leave (1/500 or 1/5 have no exact
// binary form) is taken off, so that a figure that is mathematically a limit or a whole number N is
// exactly N when it is compared or cut, whatever the order of the steps.

// The figure to twelve significant digits: far more than any reading or typed fit factor carries,
// far coarser than the noise of the steps.
double SettledFigure(double value);
// The mean of a sum of count values.
double MeanFigure(double sum, double count);
// A ratio of two figures.
double RatioFigure(double numerator, double denominator);
// An exercise's fit factor: the mean of the ambient concentrations before and after the exercise
// over the exercise's mask concentration.
double ExerciseFitFactor(double ambientBefore, double ambientAfter, double mask);
// The overall fit factor: the number of counted exercises over the sum of the inverses of their fit
// factors (the harmonic mean when the sum covers every counted exercise).
double OverallFitFactor(double count, double inverseSum);
// The figure in single precision, as the test records and the shown texts keep it, never above the
// figure itself: a figure below a whole number stays below it, and a whole number stays itself, so a
// comparison with a whole level or a cut to a whole number goes as the figure's own would.
float SingleFigure(double figure);
