/*
 * Builds a model of a single shape from a section of the configuration file, and stores a
 * two-column matrix with its row flags as fixed-width text. The model reader takes the caller's
 * settings first, then three lines at fixed places after the section header, and computes the
 * normalising density once the shape is in the model. A second, smaller reader takes settings
 * alone and opens no file. The matrix writer and reader share one path rule and one column layout,
 * so a change to either must be matched in the other.
 */
#include "driver/readinfilemodelagesas2d.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "driver/configurefile.hpp"
#include "driver/fitconfigurekeys.hpp"
#include "driver/inputmodel.hpp"
#include "driver/readinfilemodelageatom.hpp"
#include "model/electdensity.hpp"
#include "model/errormensagens.hpp"
#include "model/shapes.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/read.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"
#include "util/matrix_file_names.hpp"

namespace cmodelage2 {

namespace {

constexpr int32_t kSas2dShape = 200;
constexpr int32_t kSas2dModelCode = 3;
constexpr int32_t kSas2dLinkers = 5;
constexpr size_t kMaskLineWidth = 300;

}  // namespace

void readinfilemodelagesas2d(tmodel& in_model, const std::array<double, 3>& modelage_disp, double radius_physical,
                             std::string_view file_pattern, bool in_mc, int32_t lines, int32_t tip_modelage,
                             double& elect_normal) {
  tshape shape;
  shape.num_shape = kSas2dShape;

  // Runs before the file is searched, so the settings are in the model even when no section is
  // found; elect_normal then keeps the caller's value.
  copymodelsettings(in_model, modelage_disp, radius_physical, file_pattern, in_mc, tip_modelage);

  const auto file = cinterface::openconfigure();
  if (!file) {
    genericfunctions::report_open_failure(kit::fixed(cinterface::kConfigureFile, kit::kFileNameLen));
    cinterface::stopconfigureunopenable();
  }
  const std::vector<std::string>& text = *file;
  const kit::ReadingEncoding reading(cinterface::kConfigureFile, kit::file_encoding_of(text));
  int32_t at = findinputmodel(text, lines);
  if (at < 0) {
    // No section: no model shape, and the run goes on.
    kit::say(" Problems for read modelage parameters in file configure.dat ");
    return;
  }

  in_model.number_dimensions = 1;
  in_model.elect_density_extern = 1.0;
  // The float literal widens to about 0.00999999978, not the double 0.01, so dropping the cast and
  // suffix would shift results slightly.
  in_model.balls_density = static_cast<double>(0.01f);

  auto line = [&](int32_t k) -> std::string_view {
    const auto i = static_cast<size_t>(at + k);
    return i < text.size() ? std::string_view(text[i]) : std::string_view();
  };
  // The line number of line k after the header, from 1.
  auto number = [&](int32_t k) { return static_cast<size_t>(at + k) + 1; };
  readinputmodelline(in_model, line(1), number(1));
  readinputmodelline(in_model, line(2), number(2));
  // Must follow the two line reads, since it overrides whatever they left in this field; only run
  // mode 3 keeps it.
  if (tip_modelage != 3) in_model.expansionradius_extern = 0.0;
  elect_normal = 0.0;

  const keylines::KeyLine k = cinterface::configurekeyline(line(3), cinterface::kSectionWidth, number(3));
  double d_max = 0.0;
  if (k.key != cinterface::kLargestDistanceKey || !keylines::read_number(k, d_max))
    errormensagens(4, std::string(cinterface::kLargestDistanceKey) +
                          " is missing from the third line after Input_Model, and the model's size is half of it");
  shape.expansion_factor = d_max / 2.0;
  shape.elect_density = 1.0;
  shape.occupation = 1.0;
  shape.n_linkers = kSas2dLinkers;

  // The shape must be complete here, and the density is computed only after it has been inserted
  // and indexed.
  insertshapessas2d(shape, in_model, kSas2dModelCode);
  makeindexshapes(in_model);
  calculedenselectnormal(in_model, elect_normal);
  in_model.elect_normal = elect_normal;
}

// Unlike copymodelsettings, it ignores the first two values of modelage_disp and leaves the ring
// of shapes as it is.
void readmodelageecran2(tmodel& in_model, const std::array<double, 3>& modelage_disp, double radius_physical,
                        std::string_view file_pattern, bool in_mc, double& elect_normal) {
  in_model.make_mc = in_mc;
  in_model.file_modelage = kit::fixed(file_pattern, kit::kFileNameLen);
  in_model.radius_physical = radius_physical;
  in_model.std = modelage_disp[2];
  elect_normal = 0.0;
}

void writeparametersfile(const kit::MatrixR8& matrix, std::string_view title, const kit::ArrayL& maska) {
  namespace f = kit::fmt;
  std::string text;
  // Needs two columns in matrix and a flag in maska for each row, both counted from 1.
  for (int32_t i = 1; i <= matrix.rows(); ++i)
    text += f::ES(matrix(i, 1), 15, 7, 3) + " " + f::ES(matrix(i, 2), 15, 7, 3) + " " + f::L(maska(i), 1) + "\n";
  kit::rewrite_file(genericfunctions::matrix_file_path(title), text);
}

bool readparametersfile(kit::MatrixR8& matrix, std::string_view title, kit::ArrayL& maska) {
  const auto lines = kit::read_lines(genericfunctions::matrix_file_path(title));
  if (!lines) {
    genericfunctions::errormensagens(1, title);
    return false;
  }
  const auto n = static_cast<int32_t>(lines->size());
  genericfunctions::allocatematrix(matrix, n, 2);
  maska.release();
  maska.allocate(n);
  // Columns count from 1 and include both ends: 17 to 31 becomes substr(16, 15). The length test
  // keeps substr from throwing on a short line, and a line ending inside the field gives the part
  // it has.
  auto field = [](std::string_view line, size_t from, size_t to) -> std::string_view {
    if (line.size() < from) return {};
    return line.substr(from - 1, to - from + 1);
  };
  for (int32_t i = 1; i <= n; ++i) {
    const std::string_view line = std::string_view((*lines)[static_cast<size_t>(i - 1)]).substr(0, kMaskLineWidth);
    cinterface::readvalue(field(line, 1, 15), matrix(i, 1));
    cinterface::readvalue(field(line, 17, 31), matrix(i, 2));
    cinterface::readvalue(field(line, 33, 33), maska(i));
  }
  return true;
}

}  // namespace cmodelage2
