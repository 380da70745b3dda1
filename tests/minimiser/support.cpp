/*
 * Builds the inputs that the minimiser tests share: fixture texts read byte for byte, their CRLF
 * forms, and parameter records made either through the real file reader or straight from matrices.
 */
#include "minimiser/support.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "minimiser/paramfile.hpp"
#include "support/subprocess.hpp"

namespace mintest {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/minimiser/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

nrecipes01::tparamadjust automatic_record(int32_t edges, int32_t n_inter, double fit_rest, int32_t n_inter4temp) {
  // The file never asks for fewer than 2 loops, and the wanted count is set after reading. For
  // n_inter = 1 the file says 2 and the record ends up with 1.
  constexpr int32_t kFewestRead = 2;
  kvtest::TempDir dir;
  dir.write("parm_modelage.in", "n_interactions: " + std::to_string(std::max(n_inter, kFewestRead)) +
                                    "\nfit_restriction: " + std::to_string(fit_rest) +
                                    "\nopt_automatic: 1\nn_interactions4temp: " + std::to_string(n_inter4temp) + "\n");
  nrecipes01::tparamadjust r;
  nrecipes01::readparamminfile(r, dir.file("parm_modelage.in"), edges);
  r.n_inter = n_inter;
  return r;
}

nrecipes01::tparamadjust coarse_record(const kit::MatrixR8& start, double lo, double hi, int32_t precision) {
  const int32_t rows = start.rows();
  kit::MatrixL mask = lmatrix(rows, 4, false);
  // Matrix indices start at 1, and only the first of the four columns is switched on.
  for (int32_t i = 1; i <= rows; ++i) mask(i, 1) = true;
  nrecipes01::tparamadjust r;
  nrecipes01::initparamadjust(r, mask, matrix(rows, 4, lo), matrix(rows, 4, hi), precision, matrix(rows, 4, 0.1),
                              matrix(rows, 4, 1.0), start, &start);
  return r;
}

}  // namespace mintest
