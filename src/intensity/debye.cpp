#include "intensity/debye.hpp"

#include <cmath>

#include "geometry/series.hpp"
#include "geometry/vector.hpp"
#include "intensity/formfactors.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace intensity {

namespace {

// sin(y)/y with the single-precision sine of y, divided in double.
inline double sinc4(double y) { return static_cast<double>(std::sin(static_cast<float>(y))) / y; }

// Where the float series of sin(y)/y stays within 1.2e-5 of it; beyond, it
// drifts and then overflows.
constexpr double kSeriesEnd = 8.0;

double& point(tintensity& t, int32_t k) { return t.intensity3d(k, 1, 1); }

int32_t pointcount(const tintensity& t) {
  const int32_t n = t.q.length();
  return t.intensity3d.allocated() && t.intensity3d.extent(1) < n ? t.intensity3d.extent(1) : n;
}

// Zeroes I(1 .. n); with init the first point becomes q = 0 with the
// intensity i_zero. Returns the first point still to compute.
int32_t startpoints(tintensity& t, int32_t n, bool init, double i_zero) {
  for (int32_t k = 1; k <= n; ++k) point(t, k) = 0.0;
  if (!init || n < 1) return 1;
  t.q(1) = 0.0;
  point(t, 1) = i_zero;
  return 2;
}

}  // namespace

double beadamplitude(double q, double r, bool calule_f) {
  if (!calule_f) return 1.0;
  return amplitudeanaliticsphere(q, r);
}

void calculedebyepantos(tintensity& in_intensity, bool calule_f, bool init) {
  tintensity& t = in_intensity;
  kit::say("***-------------teste ");
  const int32_t nq = pointcount(t);
  const int32_t k0 = startpoints(t, nq, init, 1.0);
  const int32_t nb = t.hist_distances.length();
  const double v = math::volumesphere_r8(t.radius_ball);
  const double n2 = static_cast<double>(t.n_positions * t.n_positions);
  const double norm = ((v * v) * (t.elect_normal * t.elect_normal)) * n2;
  for (int32_t k = k0; k <= nq; ++k) {
    const double q = t.q(k);
    const double f = beadamplitude(q, t.radius_ball, calule_f);
    const double f2 = f * f;
    double s = 0.0;
    for (int32_t i = 1; i <= nb; ++i) {
      const double y = t.hist_bins(i) * q;
      const double term = (2.0 * f2) * t.hist_distances(i);
      // The series serves only small products; every larger one, however
      // large, takes the sine.
      if (y < kSeriesLimit) {
        s += term * math::aproxsinc(static_cast<float>(y));
      } else {
        s += term * sinc4(y);
      }
    }
    const double j = (s + t.self_scattering * f2) / norm;
    point(t, k) = t.background + t.scale_factor * j;
  }
  const int32_t third = nq >= 3 ? 3 : nq;
  const double i1 = nq >= 1 ? point(t, 1) : 0.0;
  const double i3 = third >= 1 ? point(t, third) : 0.0;
  kit::say(">>> Intensity  value>>>", std::sqrt(i3));
  kit::say(">>> Intensity >>>", i1, i3);
  kit::say(" raio: ", t.radius_ball);
}

void calculedebye(tintensity& o_intensity, const kit::MatrixR8* positions, bool calule_f, bool init) {
  tintensity& t = o_intensity;
  const int32_t rows = positions != nullptr ? positions->rows() : 0;
  kit::ArrayR8 rho;
  if (!rho.try_allocate({rows})) kit::stop_saying("*** ERROR: deallocate positions - makemodel() 5 ***");
  for (int32_t i = 1; i <= rows; ++i) rho(i) = (*positions)(i, 4) / t.elect_normal;
  const double v = math::volumesphere_r8(t.radius_ball);
  const double v2 = v * v;
  const int32_t nq = pointcount(t);
  // The pair loops run over the first n_positions rows, never past the table.
  const int32_t nb = t.n_positions < rows ? static_cast<int32_t>(t.n_positions < 0 ? 0 : t.n_positions) : rows;
  const int32_t k0 = startpoints(t, nq, init, static_cast<double>(t.n_positions * t.n_positions) * v2);
  for (int32_t k = k0; k <= nq; ++k) {
    const double q = t.q(k);
    const double f = beadamplitude(q, t.radius_ball, calule_f);
    const double f2 = f * f;
    double s = 0.0;
    for (int32_t i = 1; i <= nb; ++i) {
      const double xi = (*positions)(i, 1), yi = (*positions)(i, 2), zi = (*positions)(i, 3);
      for (int32_t j = 1; j <= nb; ++j) {
        if (i == j) {
          s += (rho(i) * rho(i)) * f2;
          continue;
        }
        const double dx = xi - (*positions)(j, 1);
        const double dy = yi - (*positions)(j, 2);
        const double dz = zi - (*positions)(j, 3);
        const double y = q * pow((dx * dx + dy * dy) + dz * dz, 0.5);
        double kernel;
        if (y == 0.0) {
          kernel = 1.0;  // two beads at one place
        } else if (q > kSeriesLimit || y >= kSeriesEnd) {
          kernel = sinc4(y);
        } else {
          kernel = math::aproxsinc(static_cast<float>(y));
        }
        s += ((rho(i) * rho(j)) * f2) * kernel;
      }
    }
    point(t, k) = t.background + (t.scale_factor * v2) * s;
  }
}

}  // namespace intensity
