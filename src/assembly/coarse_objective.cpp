/*
 * Turns a matrix of edge parameters into one number that says how badly the linkers of the
 * resulting coarse cage fail to close. Each evaluation fills the cage's lists, builds the cage,
 * measures the linker gaps, penalises and sums them, then empties the lists again, so nothing
 * built survives the call. The entry points differ only in how they pass the matrix and return the
 * score. Evaluations also write a linker table and a readable report, under names that depend on
 * the print flag.
 */
#include "assembly/coarse_objective.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "assembly/coarse_cage.hpp"
#include "assembly/queries.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "geometry/gauss.hpp"
#include "mesh/shape.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/matrix_files.hpp"
#include "util/slicing.hpp"

namespace polyhedra {

namespace {

using kit::fmt::ES;
// Counts and positions are written in full when they outgrow their columns.
using kit::fmt::F_widening;
using kit::fmt::I_widening;

// A gap of at most this many angstrom costs nothing.
constexpr double kFreeGap = 3.0;

// Sizes below follow from this count: an edge borders two faces and so accounts for two linkers
// and four linker ends. A cube's 12 edges give 24 linkers and 48 ends.
int32_t edgecount(const tpolyhedra& o_polyhedra) {
  int32_t iindex = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  cshape::get_info_shape(o_polyhedra.o_shape, iindex, n_vertexs, n_edges, n_faces, name);
  return n_edges;
}

}  // namespace

// The order is fixed: the builder expects empty lists, and info_structures reads the linkers, so
// the lists may be destroyed only after it. A caller gets the score but no linkers to inspect
// afterwards.
double scorecoarsecage(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters, bool print_) {
  allocatestructurespolyhedra(in_polyhedra);
  sew_polygon_with_structures(in_polyhedra, parameters);
  double score = 0.0;
  info_structures(in_polyhedra, score, print_);
  destroystructurespolyhedra(in_polyhedra);
  return score;
}

// Every element of yfit receives the same score; x has no influence, only the parameters do.
void model_simu_minim2(const kit::ArrayR8& x, const kit::MatrixR8& parameters, kit::ArrayR8& yfit,
                       tpolyhedra& in_polyhedra) {
  (void)x;
  const double score = scorecoarsecage(in_polyhedra, parameters, false);
  yfit.fill(score);
}

void newstructurepoly(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters, double& score,
                      std::optional<bool> print_, std::optional<bool> col_4) {
  const bool print = print_.value_or(false);
  // Tests whether col_4 was given, not its value, so an explicit false also passes the matrix
  // whole. Without it only three columns are copied, and the builder, which looks for exactly
  // four, uses no radius column.
  if (col_4) {
    score = scorecoarsecage(in_polyhedra, parameters, print);
    return;
  }
  kit::MatrixR8 angles;
  genericfunctions::allocatematrix(angles, parameters.rows(), 3);
  for (int32_t i = 1; i <= parameters.rows(); ++i)
    for (int32_t k = 1; k <= 3; ++k) angles(i, k) = parameters(i, k);
  score = scorecoarsecage(in_polyhedra, angles, print);
}

void info_structures(tpolyhedra& in_polyhedra, double& res_func, bool print_) {
  const int32_t n_linkers = 2 * edgecount(in_polyhedra);
  kit::MatrixR8 table;
  genericfunctions::allocatematrix(table, n_linkers, 5);
  calculealllenslinkers(in_polyhedra.list_linker, in_polyhedra.list_ver_pos_extr_dna);
  get_length_linkers(in_polyhedra.list_linker, table);

  kit::ArrayR8 a;
  genericfunctions::copycolarray(table, a, 2);
  double range = 0.0;
  // With no linkers minmax_element would return the end pointer, which must not be dereferenced.
  if (n_linkers > 0) {
    const double* first = a.data();
    const auto [lo, hi] = std::minmax_element(first, first + n_linkers);
    range = *hi - *lo;
  }

  // Reuses `a` for the gaps, the only column that enters the score; the range from column 2 is
  // just printed.
  genericfunctions::copycolarray(table, a, 5);
  double mean = 0.0, deviation = 0.0;
  math::calcule_mean_std_r8(a, mean, deviation);
  if (print_) kit::say("avg first ", mean);
  // The threshold is the mean before any gap is penalised.
  for (int32_t k = 1; k <= n_linkers; ++k) {
    // Gaps above the free limit but below the mean cost their own size, those from the mean up
    // cost their exponential. Gaps 2, 4, 6, 8 have mean 5 and become 0, 4, 403.4 and 2981.0, a
    // score of about 3388.4. The free limit is tested first, so a gap of 2 costs nothing even when
    // the mean is 1. A gap above about 709 overflows to infinity.
    if (a(k) <= kFreeGap)
      a(k) = 0.0;
    else if (a(k) >= mean)
      a(k) = std::exp(a(k));
  }
  double mean_2 = 0.0, std_2 = 0.0;
  math::calcule_mean_std_r8(a, mean_2, std_2);
  double sum = 0.0;
  for (int32_t k = 1; k <= n_linkers; ++k) sum += a(k);
  res_func = sum;

  // The table still holds the gaps as measured, since the penalties were applied to `a`. Separate
  // names keep a printed run from replacing the files of the silent ones.
  if (!print_) {
    genericfunctions::writematrixinfile(table, "linker_len_e_e_lend.dat");
    writeinfo2poly(in_polyhedra, "info_linkersD.dat");
  } else {
    genericfunctions::writematrixinfile(table, "linkers.dat");
    writeinfo2poly(in_polyhedra, "info_linkers.dat");
    kit::say("sum >>>", sum, "avg: ", mean_2, "std: ", std_2, range);
  }
}

// Reads the linker lists as they stand, so it has to run after the lengths are computed and before
// the lists are destroyed. Trailing blanks are cut from the title to give the file name.
void writeinfo2poly(const tpolyhedra& o_polyhedra, std::string_view title) {
  const std::string name(kit::trim_trailing(title));
  kit::OutFile out(name);
  const int32_t n_edges = edgecount(o_polyhedra);
  auto line = [&out](const std::string& s) {
    out.write(s);
    out.write('\n');
  };
  line(kit::Line("").str());
  line(kit::Line("---- linkers ------------").str());
  line(kit::Line("").str());
  for (int32_t i = 1; i <= 2 * n_edges; ++i) {
    // Reset for each linker, so no value carries over from the line before.
    double length = 0.0, dist_ends = 0.0;
    int32_t pos_1 = 0, pos_2 = 0, edge_1 = 0, edge_2 = 0;
    getinfolinkers(o_polyhedra.list_linker, i, length, pos_1, pos_2, edge_1, edge_2, dist_ends);
    line("linker: " + I_widening(i, 3) + " len: " + ES(length, 15, 8, 3) + " edge_1 " + I_widening(edge_1, 3) +
         " edge_2 " + I_widening(edge_2, 3) + " pos_1: " + I_widening(pos_1, 3) + "  pos_2: " + I_widening(pos_2, 3) +
         " len_ends: " + ES(dist_ends, 15, 8, 3));
  }
  line(kit::Line("").str());
  line(kit::Line("---- linkers postions ------------").str());
  line(kit::Line("").str());
  // Two positions per linker, hence twice as many lines as in the block above.
  for (int32_t i = 1; i <= 4 * n_edges; ++i) {
    std::array<double, 3> p{};
    get_position_list_index(o_polyhedra.list_linkers_pos, p, i);
    line("position: " + I_widening(i, 3) + " : " + F_widening(p[0], 10, 5) + " " + F_widening(p[1], 10, 5) + " " +
         F_widening(p[2], 10, 5));
  }
  out.close();
}

}  // namespace polyhedra
