#pragma once
// Bessel function of the first kind of order one.

namespace nrecipesmath {

// J1(x) in single precision: a ratio of polynomials in x^2 below |x| = 8, the
// large-argument form with phase and amplitude from 8 on. Odd to the last bit.
float bessj1_s(float x);

}  // namespace nrecipesmath
