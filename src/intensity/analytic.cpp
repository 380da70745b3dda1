/*
 * Computes the scattered intensity of one analytic body and writes it as a curve table or as a
 * detector image. A run starts in makeanaliticsimu, which stops on a body that cannot be computed,
 * builds the q grid and then branches on mode 8. Both branches build one tanalyticpoint, which
 * unpacks the parameter vector and prepares the size average once, and then ask it for each point
 * they need. The curve goes into the record's intensity3d, while the point-to-point image lives in
 * matrices of its own. The file names are formed separately in analyticsimufiles, so a change to a
 * written name must be made in both places.
 */
#include "intensity/analytic.hpp"

#include <math.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "geometry/polar_angles.hpp"
#include "intensity/electdens.hpp"
#include "intensity/formfactors.hpp"
#include "intensity/grids.hpp"
#include "intensity/images.hpp"
#include "intensity/tables.hpp"
#include "runtime/format.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"
#include "util/matrix_files.hpp"

namespace intensity {

// Any count but 1 qualifies, 0 included. The strict comparison keeps an empty range, inf = sup,
// out of sizerule, where every midpoint would coincide. curvereach asks the same question, so the
// size checks and the evaluation agree on whether sup matters.
bool averagesoversizes(const tintensity& t, double inf, double sup) { return t.n_shapes != 1 && inf < sup; }

// Works on logarithms and scales by the largest weight, so two passes are needed: the maximum must
// be known before the first exponential is taken. The factors must be positive because of the
// logarithm. For inf = 0.5 and sup = 1.5 the step is 0.01 and the factors run from 0.505 to 1.495.
tsizerule sizerule(double inf, double sup, double dispersion, int32_t kind) {
  tsizerule rule;
  const double step = (sup - inf) / static_cast<double>(kSizeSteps);
  const double sigma = dispersion / 200.0;
  // x^(3p): V(x) = x^3 V(1), to the power tip_poly: weighs by.
  const double volume_power = kind == 1 ? 6.0 : (kind == 2 ? 3.0 : 0.0);
  std::array<double, kSizeSteps> logweights{};
  double largest = -std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < logweights.size(); ++i) {
    const double x = inf + (static_cast<double>(i) + 0.5) * step;
    const double off = x - 1.0;
    // A dispersion of 0 drops the Gaussian instead of dividing by zero, leaving only the volume
    // power to weigh the sizes. A dispersion of 10 gives sigma = 0.05, so x = 1.1 lies two sigmas
    // out and its spread is 2.
    const double spread = sigma > 0.0 ? (off * off) / (2.0 * (sigma * sigma)) : 0.0;
    rule.factors[i] = x;
    logweights[i] = (volume_power > 0.0 ? volume_power * std::log(x) : 0.0) - spread;
    largest = std::max(largest, logweights[i]);
  }
  for (size_t i = 0; i < logweights.size(); ++i) {
    // The largest weight becomes exp(0) = 1, so the total is at least 1 and can be divided by.
    rule.weights[i] = std::exp(logweights[i] - largest);
    rule.total += rule.weights[i];
  }
  return rule;
}

std::vector<std::string> analyticsimufiles(const tintensity& in_intensity, std::string_view title) {
  if (in_intensity.tip_debye == 8)
    return {basefilename("I-Image2D-", title, "log.dat"), basefilename("I-Image2D-", title, ".dat")};
  std::vector<std::string> files{basefilename("I-", title, ".dat")};
  if (in_intensity.tip_debye == 7) {
    // The loop keeps the returned list alive until it ends, so its strings can be moved out rather
    // than copied.
    for (std::string& f : imagefiles(in_intensity, basefilename("I-Image2D-", title, "")))
      files.push_back(std::move(f));
  }
  return files;
}

namespace {

bool orientedmode(int32_t mode) { return mode == 7 || mode == 8; }

// The stored value of one point of a body: q and the orientation in, the
// intensity out. Made once per curve or image (with the size rule of an
// average), so no point allocates.
class tanalyticpoint {
 public:
  // Keeps references to the record and the parameters, so both must outlive the object. The vector
  // is read from its end with 1-based indices: 8 values give n = 2, dimensions at 1 and 2,
  // densities at 3 and 4, dispersion at 5, kind at 7 and geometry at 8. Nothing is validated here;
  // checkbody has to run first.
  tanalyticpoint(const tintensity& t, const kit::ArrayR8& parameters, double inf, double sup)
      : t_(t), parameters_(parameters) {
    np_ = parameters.length();
    n_ = (np_ - 4) / 2;
    geometry_ = static_cast<int32_t>(parameters(np_));
    kind_ = static_cast<int32_t>(parameters(np_ - 1));
    average_ = averagesoversizes(t, inf, sup);
    if (average_) sizes_ = sizerule(inf, sup, parameters(np_ - 3), kind_);
  }

  double value(double q, double alpha, double beta) const {
    const kit::View<const double> dims(parameters_.data(), n_);
    const kit::View<const double> dens(parameters_.data() + n_, n_);
    if (!average_) {
      const double f = formfactorvolanalitic(q, dims, dens, geometry_, kind_, t_.tip_debye, alpha, beta);
      const double v = calculevolume(dims, geometry_);
      // This must be the same power of the volume that the form factor was weighted with for this
      // kind, or the quotient would no longer be independent of the kind.
      const double w = kind_ == 1 ? v * v : (kind_ == 2 ? v : 1.0);
      return t_.background + t_.scale_factor * (f / w);
    }
    // The body scaled by x scatters at q as the body itself at q x.
    double sum = 0.0;
    // The form factor is taken unweighted because the volume power already sits in the weights;
    // passing kind_ here would count it twice. With x = 1.2, a point at q = 0.01 reads the
    // unscaled body at q = 0.012.
    for (size_t i = 0; i < sizes_.factors.size(); ++i)
      sum += sizes_.weights[i] * formfactorvolanalitic(q * sizes_.factors[i], dims, dens, geometry_, kUnweightedKind,
                                                       t_.tip_debye, alpha, beta);
    return t_.background + t_.scale_factor * (sum / sizes_.total);
  }

 private:
  const tintensity& t_;
  const kit::ArrayR8& parameters_;
  int32_t np_ = 0, n_ = 0, geometry_ = 0, kind_ = 0;
  bool average_ = false;
  tsizerule sizes_;
};

// The body must be one the form factors know, with its dimensions, sizes
// its curve can be computed at over the reach of the record t and a
// contrast; every failure stops the run with code 4.
void checkbody(const kit::ArrayR8& parameters, const tintensity& t, double inf, double sup) {
  // The length is tested before anything else because the kind and geometry are read from the last
  // two places.
  const int32_t np = parameters.length();
  if (np < 4)
    genericfunctions::errormensagens(4, "Geometries: the body's parameters hold " + std::to_string(np) +
                                            " values, fewer than its kind, geometry and dispersion");
  const int32_t n = (np - 4) / 2;
  const int32_t kind = static_cast<int32_t>(parameters(np - 1));
  const int32_t geometry = static_cast<int32_t>(parameters(np));
  if (!knownweighting(kind)) refusepolydispersionkind(kind);
  if (geometry < kFirstBody || geometry > kLastBody)
    genericfunctions::errormensagens(4, "number: " + std::to_string(geometry) +
                                            " is no analytic body: the form factors know 117 to 122");
  if (n < dimensionsofbody(geometry))
    genericfunctions::errormensagens(4, "Geometries: " + std::to_string(n) + " dimensions for body " +
                                            std::to_string(geometry) + ", which has " +
                                            std::to_string(dimensionsofbody(geometry)));
  const kit::View<const double> dims(parameters.data(), n);
  const kit::View<const double> dens(parameters.data() + n, n);
  const tcurvereach reach = curvereach(t, inf, sup);
  // Both texts are built before the first is tested, and the size refusal comes first, so it is
  // the one reported when both apply.
  for (const std::string& refusal : {bodysizerefusal(dims, dens, geometry, kind, reach),
                                     zerocontrastrefusal(dims, dens, geometry)})
    if (!refusal.empty()) genericfunctions::errormensagens(4, refusal);
}

}  // namespace

std::string zerocontrastrefusal(kit::View<const double> dims, kit::View<const double> dens, int32_t geometry,
                                const std::vector<std::string>& density_words) {
  const tforwardcontrast c = forwardcontrast(dims, dens, geometry);
  // A sum of no number, or 0 from densities that are not all 0, comes from
  // a volume beyond double's range: bodysizerefusal names that.
  bool every_density_zero = true;
  for (int32_t i = 1; i <= dens.length(); ++i) every_density_zero = every_density_zero && dens(i) == 0.0;
  if (!std::isfinite(c.magnitude) || (c.magnitude == 0.0 && !every_density_zero)) return "";
  if (!zerotorounding(c)) return "";
  std::string text = "elec_dens:";
  for (int32_t i = 1; i <= dens.length(); ++i) {
    // The densities count from 1 and the words from 0. The word list may be shorter than the
    // densities, or empty, and the number itself is then written.
    const size_t at = static_cast<size_t>(i - 1);
    text += (i == 1 ? " " : ", ") + kit::fmt::as_written(at < density_words.size() ? density_words[at] : "", dens(i));
  }
  text += (dens.length() == 1 ? " gives body " : " give body ") + std::to_string(geometry) + " no contrast";
  const std::string why = ", so the intensity at q = 0, by which the curve is divided, is zero";
  // A magnitude of 0 gets this far only when every density is 0, since the test above returned for
  // the other case.
  if (c.magnitude == 0.0) return text + ": every density is 0" + why;
  return text + " at q = 0: the sum over its parts of density x volume, " + threedigits(c.sum) +
         ", is zero to single-precision rounding (at most " + threedigits(kContrastRounding) +
         " x the sum of |density| x volume, " + threedigits(c.magnitude) + ")" + why;
}

std::optional<double> orientationruleqlimit(const tintensity& t, const kit::ArrayR8& parameters, double inf,
                                            double sup) {
  if (orientedmode(t.tip_debye)) return std::nullopt;
  const int32_t np = parameters.length();
  const int32_t n = (np - 4) / 2;
  const int32_t geometry = static_cast<int32_t>(parameters(np));
  const double largest = largestdimension(kit::View<const double>(parameters.data(), n), geometry) *
                         (averagesoversizes(t, inf, sup) ? sup : 1.0);
  // Written as a negation so that a largest dimension that is not a number also gives no limit.
  // When sizes are averaged, a dimension of 200 with sup = 1.5 counts as 300.
  if (!(largest > 0.0)) return std::nullopt;
  return kOrientationRuleBound / largest;
}

void makeanaliticsimu(tintensity& in_intensity, int32_t& size_mt2_i, kit::ArrayR8& parameters, double inf,
                      double sup, std::string_view title) {
  // Must come first: the later steps index the parameter vector without checking it. The column
  // count below is read only after the load, which sets up the array.
  checkbody(parameters, in_intensity, inf, sup);
  load_intensity_q_mt(in_intensity);
  size_mt2_i = in_intensity.intensity3d.extent(2);
  if (in_intensity.tip_debye == 8) {
    makeanaliticsimupoin2point(in_intensity, parameters, inf, sup, title);
  } else {
    makeanaliticsimucurve(in_intensity, parameters, inf, sup, title);
  }
}

void makeanaliticsimucurve(tintensity& in_intensity, kit::ArrayR8& parameters, double inf, double sup,
                           std::string_view in_title) {
  tintensity& t = in_intensity;
  tanalyticpoint point(t, parameters, inf, sup);
  kit::BlocR8& y = t.intensity3d;
  const int32_t nq = y.extent(1), na = y.extent(2), nb = y.extent(3);
  const bool oriented = orientedmode(t.tip_debye);
  // The first column must be filled before any other, because outside modes 7 and 8 the rest copy
  // y(i, 1, 1). A grid of 3 alpha by 2 beta with 100 q values then costs 100 evaluations instead
  // of 600. Each angle is formed from its index, so rounding does not build up from step to step.
  for (int32_t j = 0; j < nb; ++j) {
    const double beta = t.beta_0 + j * t.beta_step;
    for (int32_t k = 0; k < na; ++k) {
      const double alpha = t.alpha_0 + k * t.alpha_step;
      const bool first = j == 0 && k == 0;
      for (int32_t i = 1; i <= nq; ++i)
        y(i, k + 1, j + 1) = oriented || first ? point.value(t.q(i), alpha, beta) : y(i, 1, 1);
    }
  }
  printfile2d(basefilename("I-", in_title, ".dat"), t.q, y, t);
  if (t.tip_debye == 7) {
    kit::Bloc4R8 work;
    makeimage2d(t.q, y, t.alpha_0, t.alpha_end, t.alpha_step, t.beta_0, t.beta_end, t.beta_step,
                basefilename("I-Image2D-", in_title, ""), static_cast<int32_t>(t.n_points_profile), t.background_img,
                work);
    work.release();
  }
}

tpointimage pointimage(const tintensity& t) {
  const int32_t n = static_cast<int32_t>(2.0f * static_cast<float>(t.n_points_profile));
  // The centre is truncated to a whole pixel. For n = 100 it is 50, so offsets run from -49 to 50
  // and the image is not symmetric about its centre.
  return {n, static_cast<int32_t>(static_cast<float>(n) / 2.0f)};
}

double pointimageq(const tpointimage& image, int32_t i, int32_t j) {
  const double x = static_cast<double>(i - image.c0);
  const double y = static_cast<double>(j - image.c0);
  // x / cos(atan(y / x)) is the hypotenuse, and the column x = 0 is split off because y / x has no
  // value there. With N = 100 and c0 = 50, pixel (52, 53) has r = 3.61 and q = 4 / 100 = 0.04; the
  // centre gets 1 / 100, so q is never 0. As r is truncated, another formula for it that rounds
  // differently could shift a pixel by a whole step of q.
  const double r = x != 0.0 ? fabs(x / cos(atan(y / x))) : fabs(y);
  return (trunc(r) + 1.0) / static_cast<double>(image.n);
}

void makeanaliticsimupoin2point(tintensity& in_intensity, kit::ArrayR8& parameters, double inf, double sup,
                                std::string_view title) {
  tintensity& t = in_intensity;
  tanalyticpoint point(t, parameters, inf, sup);
  const tpointimage pixels = pointimage(t);
  const int32_t n = pixels.n;
  kit::MatrixR8 image;
  genericfunctions::allocatematrix(image, n, n);
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 1; j <= n; ++j) {
      const double alpha = math::calculeanglequad_r8(static_cast<double>(i - pixels.c0), static_cast<double>(j - pixels.c0));
      // The row index j comes first, so the vertical offset selects the line of the written file.
      image(j, i) = point.value(pointimageq(pixels, i, j), alpha, 0.0);
    }
  }
  // The logarithm needs its own matrix because the plain values are still to be written. A pixel
  // of exactly 0 becomes minus infinity here.
  kit::MatrixR8 logimage;
  genericfunctions::allocatematrix(logimage, n, n);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) logimage(j, i) = log(image(j, i));
  genericfunctions::writematrixinfile_i3(logimage, basefilename("I-Image2D-", title, "log.dat"));
  genericfunctions::writematrixinfile_i3(image, basefilename("I-Image2D-", title, ".dat"));
  genericfunctions::deallocater8matrix(logimage);
  genericfunctions::deallocater8matrix(image);
}

}  // namespace intensity
