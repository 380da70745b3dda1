#include "driver/analyticroad.hpp"

#include <optional>
#include <string>
#include <vector>

#include "driver/errormensagensinterface.hpp"
#include "driver/makemodelsimu.hpp"
#include "intensity/analytic.hpp"
#include "intensity/formfactors.hpp"
#include "intensity/report.hpp"
#include "intensity/tables.hpp"
#include "model/analyticmodel.hpp"
#include "model/model.hpp"
#include "model/sizegroups.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/gnuplot_files.hpp"
#include "util/matrix_files.hpp"
#include "util/slicing.hpp"

namespace cinterface {

namespace {

// The size factors the intensity is averaged over: n_std standard
// deviations of dispersion_radius / 200 on either side of 1.
struct tsizefactors {
  double smallest = 1.0;
  double largest = 1.0;
};

tsizefactors sizefactors(const tmodelsimu& in_shelf) {
  const double s = in_shelf.std / 200.0;
  return {1.0 - in_shelf.std_shapes * s, 1.0 + in_shelf.std_shapes * s};
}

// The body's sizes, before anything is written: sizes its curve cannot be
// computed at up to q_max: and the largest size factor stop the run
// (intensity::bodysizerefusal).
void checkbodysizes(const tmodelsimu& in_shelf, const tsizefactors& factors) {
  // The dimensions and densities in the order of the ring of model shapes,
  // as the model hands them to the curve.
  std::vector<double> dimensions, densities;
  const cmodelage2::tshape* first = in_shelf.o_model.shapes.next;
  if (first == nullptr) return;
  const cmodelage2::tshape* p = first;
  do {
    dimensions.push_back(p->expansion_factor);
    densities.push_back(p->elect_density);
    p = p->next;
  } while (p != first);
  const int32_t n = static_cast<int32_t>(dimensions.size());
  const intensity::tcurvereach reach =
      intensity::curvereach(in_shelf.o_intensity, factors.smallest, factors.largest);
  const std::string refusal = intensity::bodysizerefusal(kit::View<const double>(dimensions.data(), n),
                                                         kit::View<const double>(densities.data(), n),
                                                         first->num_shape, in_shelf.tip_polydispersion, reach);
  // The refusal names the body's sizes from the first: the line of the
  // first R_expand: leads it.
  if (!refusal.empty()) errormensagensinterface(4, kit::configure_line_lead(first->lines.r_expand) + refusal);
}

void checkanalyticsettings(const tmodelsimu& in_shelf) {
  const intensity::tintensity& t = in_shelf.o_intensity;
  // A line that gives calcule_int: 0 is named; without one the key is
  // missing, and the message names it so.
  if (!in_shelf.make_intensity)
    errormensagensinterface(4, kit::configure_line_lead(in_shelf.general_lines.calcule_int) +
                                   "calcule_int: is not 1, and run mode 3 computes nothing but the intensity of its "
                                   "body from the Input_Intensity section");
  checkqmax(t);
  // Intensity mode 7 draws an image of every plane, mode 8 one
  // point-to-point image and its logarithm.
  constexpr int64_t kPointImageMatrices = 2;
  checkqgrid(t, t.tip_debye == 7 ? planeimagematrices(t.n_beta) : (t.tip_debye == 8 ? kPointImageMatrices : 0));
  checkcurvescale(t, "an analytic run");
  if (t.n_shapes < 1)
    errormensagensinterface(4, kit::configure_line_lead(in_shelf.general_lines.number_shapes) +
                                   "number_shapes: " + std::to_string(t.n_shapes) + " counts no size group");
  // An intensity averaged over sizes: none may be 0 or below.
  const tsizefactors factors = sizefactors(in_shelf);
  const bool averaged = intensity::averagesoversizes(t, factors.smallest, factors.largest);
  if (averaged)
    cmodelage2::checksmallestsizefactor(factors.smallest, in_shelf.std, in_shelf.std_shapes,
                                        in_shelf.general_lines.dispersion_radius);
  checkbodysizes(in_shelf, factors);
}

// The notice of a curve whose orientation average may be off by more than
// 1 % before q_max (intensity::orientationruleqlimit); "" when it holds to
// q_max.
std::string orientationnotice(const intensity::tintensity& t, const kit::ArrayR8& parameters,
                              const tsizefactors& factors) {
  const std::optional<double> q = intensity::orientationruleqlimit(t, parameters, factors.smallest, factors.largest);
  if (!q || !(t.q_max > *q)) return "";
  const double largest_dimension = intensity::kOrientationRuleBound / *q;
  namespace f = kit::fmt;
  return "Notice: the curve may be off by more than 1 % from q = " + f::F_in_sentence(*q, 5) +
         " 1/A on (q_max: " + f::F_in_sentence(t.q_max, 5) +
         "): its 10-point orientation average holds to 1 % up to q x largest dimension (" +
         f::F_in_sentence(largest_dimension, 2) + " A) = " +
         f::F_in_sentence(intensity::kOrientationRuleBound, 1) + ".";
}

// Every file the road writes, checked before the first is written: the
// run report, the intensity (and the images of modes 7 and 8), the curve
// plot with its command file and picture, the size factors, and the picture
// of the mode-8 image.
void checkanalyticoutputs(const tmodelsimu& in_shelf) {
  const intensity::tintensity& t = in_shelf.o_intensity;
  const std::string& base = in_shelf.file_pattern_out;
  std::vector<std::string> files = intensity::analyticsimufiles(t, base);
  files.push_back(intensity::reportfilename(base));
  files.push_back(std::string(genericfunctions::kGnuplotCommands));
  files.push_back(genericfunctions::picturename(intensity::basefilename("I-", base, ".dat")));
  files.push_back(intensity::basefilename("Gauss_expan-", base, ".dat"));
  if (t.tip_debye == 8)
    files.push_back(genericfunctions::picturename(intensity::basefilename("I-Image2D-", base, "log.dat")));
  for (const std::string& file : files) kit::require_writable(file);
}

}  // namespace

void writecomandsgnu(std::string_view title, bool logscale, std::optional<int32_t> in_col) {
  const std::string plot(kit::upto_first_blank(title));
  const std::string picture = genericfunctions::picturename(title);
  const std::string plotline = "  plot for [col=2:" + kit::fmt::I_widening(in_col.value_or(2), 3) + ":" +
                               kit::fmt::I(logscale ? 1 : 2, 3) + "]  '" + plot + "' using 1:col";
  std::string text;
  for (std::string_view line : {" set title 'GNUFOR plot' ", " set title 'GRAPH' ", " set xlabel 'q' ",
                                " set ylabel 'Intensity'", " set autoscale "})
    text += " " + std::string(line) + "\n";
  if (logscale) text += "  set logscale \n";
  text += plotline + "\n";
  text += "  \n";
  text += "  pause -1 \n";
  text += "  set terminal png \n";
  text += "  set output '" + picture + "' \n";
  text += plotline + "\n";

  genericfunctions::writecommandfile(text, title);
}

void makemodelsimuanalitic(tmodelsimu& in_shelf) {
  checkanalyticsettings(in_shelf);
  checkanalyticoutputs(in_shelf);
  // The road's files land together once the last is written: a stop on the
  // way leaves every file as it was.
  kit::WriteSet files;
  intensity::tintensity& t = in_shelf.o_intensity;
  const std::string& base = in_shelf.file_pattern_out;

  kit::MatrixR8 dimensions, factors_gauss;
  kit::ArrayR8 elect_density, a_dimensions, parameters;
  int32_t geometry = 0;
  cmodelage2::makeanaliticmodel(in_shelf.o_model, dimensions, elect_density, factors_gauss, geometry);

  const int32_t n = dimensions.rows();
  genericfunctions::copycolarray(dimensions, a_dimensions, factors_gauss.rows());
  genericfunctions::allocater8array(parameters, 2 * n + 4);
  for (int32_t i = 1; i <= n; ++i) {
    parameters(i) = a_dimensions(i);
    parameters(n + i) = elect_density(i);
  }
  parameters(2 * n + 1) = in_shelf.std;
  parameters(2 * n + 2) = 0.0;  // a slot no step reads
  parameters(2 * n + 3) = static_cast<double>(in_shelf.tip_polydispersion);
  parameters(2 * n + 4) = static_cast<double>(geometry);
  const tsizefactors factors = sizefactors(in_shelf);
  const std::vector<std::string> notices = intensity::saynotices({orientationnotice(t, parameters, factors)});

  int32_t size_mt2_i = 0;
  intensity::makeanaliticsimu(t, size_mt2_i, parameters, factors.smallest, factors.largest, base);

  // One curve per orientation: columns 2 to the table's last.
  const int32_t last_column = 1 + intensity::intensitycolumns(t);
  const std::string table = intensity::basefilename("I-", base, ".dat");
  writecomandsgnu(table, true, last_column);
  genericfunctions::drawpicture(table);

  intensity::writeintensityparameters(t, base, dimensions, geometry, factors_gauss, in_shelf.tip_polydispersion,
                                      &elect_density, notices);
  genericfunctions::writematrixinfile(factors_gauss, intensity::basefilename("Gauss_expan-", base, ".dat"));

  // Only intensity mode 8 writes the point-to-point image. Its commands go
  // into "plotIGNU.dat" only when this run wrote the image, so otherwise the
  // file keeps the commands that drew the curve.
  const std::string image = intensity::basefilename("I-Image2D-", base, "log.dat");
  if (t.tip_debye == 8 && kit::file_exists(image)) {
    genericfunctions::writecomandsgnuimagelinux(image, true);
    genericfunctions::drawpicture(image);
  }
  files.commit();

  genericfunctions::deallocater8array(a_dimensions);
  genericfunctions::deallocater8matrix(dimensions);
  genericfunctions::deallocater8array(elect_density);
  genericfunctions::deallocater8matrix(factors_gauss);
  genericfunctions::deallocater8array(parameters);
}

}  // namespace cinterface
