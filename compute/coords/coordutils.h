#pragma once
// Angle conversions and report formatting of the coordinate-system library.
#include <string>

double DegToRad(double x);
double RadToDeg(double x);
// An angle packed as degrees·10000 + minutes·100 + seconds (with fraction).
double DmsToRad(double packed);
double RadToDms(double radians);
std::string RepeatChar(char ch, int count);
// The value with `decimals` decimals ('.' whatever the locale), right-aligned
// in at least `width` characters; `width` blanks when |value| > 1e19.
std::string FormatFixedOrBlank(int width, int decimals, double value);
