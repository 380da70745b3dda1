/*
 * Builds the report and the matrix file as text in memory and writes each in one go, and starts
 * the 3D plot. For the report, shaperecords first walks the ring and collects the shape records,
 * their tables are checked, and only then are the lines put together. The record passed in
 * supplies the run-wide lines and the file name; the collected ones supply a block each.
 */
#include "fitdriver/report.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "driver/errormensagensinterface.hpp"
#include "fitdriver/lines.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/gnuplot_files.hpp"

namespace {

namespace f = kit::fmt;

// A free-format text line: one blank, then the text.
std::string freeline(std::string_view text) { return " " + std::string(text); }

// The name is cut or padded to 20 columns here, though the record may hold 30; with numbers that
// fit their fields the line is 61 characters long.
std::string parameterline(const cinterface::tparams& p) {
  return kit::fixed(p.cname, 20) + f::F_widening(p.value, 20, 8) + " " + f::F_widening(p.uncertainty, 20, 6);
}

// The records of the shape blocks, in ring order; false when the ring has no
// end (it comes back to its start or meets a null link first).
bool shaperecords(const fitdata::tallparams& head, std::vector<const fitdata::tallparams*>& records) {
  const fitdata::tallparams* first = head.next;
  if (first == nullptr) return false;
  // Without a prev link there is no end index, so the walk can only finish as a ring without an
  // end.
  const bool has_end = head.prev != nullptr;
  const int32_t end_index = has_end ? head.prev->iindex : 0;
  const fitdata::tallparams* cur = first;
  for (;;) {
    // Pushed before the end test, so the first record is listed even if its own iindex is the end
    // index. With a head and records of index 1 and 2 linked in a ring, the end index is 2: record
    // 1 is pushed, record 2 ends the walk and is left out.
    records.push_back(cur);
    cur = cur->next;
    if (cur == nullptr) return false;
    // Compares index values, not addresses, so any later record carrying the end index closes the
    // walk.
    if (has_end && cur->iindex == end_index) return true;
    if (cur == first) return false;
  }
}

// Writes `content` to the file `name`; a file that cannot be written stops
// the run.
void writefile(const std::string& name, const std::string& content) { kit::rewrite_file(name, content); }

}  // namespace

namespace cinterface {

void writeparametersfile(const fitdata::tallparams& in_parameters) {
  std::vector<const fitdata::tallparams*> records;
  const bool ended = shaperecords(in_parameters, records);
  for (const fitdata::tallparams* r : records) {
    // A record without shapes prints no gaussian lines, so its table need not exist.
    if (r->n_shapes <= 0) continue;
    const kit::MatrixR8& g = r->params(1).gaussian;
    // The block loop below reads columns 1 and 2 up to row n_shapes; this test keeps those
    // accesses within the table.
    if (g.rows() < r->n_shapes || g.cols() < 2)
      errormensagensinterface(4, "gaussian: fewer rows than n shapes - writeParametersFile");
  }
  const fitdata::tallparams& h = in_parameters;
  // The head takes parameters 3 and 4 from the given record; 2 and 5 are printed per shape, and 1
  // appears through its gaussian table.
  std::vector<std::string> lines{
      freeline("---- Parameters used --------"),
      freeline(""),
      freeline("---- FILES --------"),
      "modelage: " + fitdata::name30(h.file_modelage),
      "intensity: " + fitdata::name30(h.file_intensity),
      "histogram: " + fitdata::name30(h.file_histogram),
      freeline(""),
      freeline("---- INTENSITY --------"),
      "Debye: " + f::I_widening(h.debye, 1) + " q(0):" + f::F_widening(h.q_0, 5, 2) +
          " q(max):" + f::F_widening(h.q_max, 5, 2) + " n points 4 profile:" + f::I_widening(h.n_points_profile, 4),
      parameterline(h.params(3)),
      parameterline(h.params(4)),
      freeline(""),
      freeline("---- Modelage --------"),
      "Tip model random: " + f::L(h.make_out_sphere, 1) + " radius physical: " + f::F_widening(h.radius, 10, 5)};
  for (const fitdata::tallparams* r : records) {
    lines.push_back("------ shape number --------- " + f::I_widening(r->num_shape, 3) + "---------------------");
    lines.push_back("shape number: " + f::I_widening(r->num_shape, 3) + " sew:" + f::I_widening(r->sew, 3));
    lines.push_back("Interior: " + f::L(r->make_interior, 1) + " Exterior:" + f::L(r->make_exterior, 1));
    lines.push_back("n shapes: " + f::I_widening(r->n_shapes, 2) + " std shapes: " + f::I_widening(r->std_shapes, 2) +
                    " dispersion expansion: " + f::F_widening(r->disp_expasion, 5, 3));
    const kit::MatrixR8& g = r->params(1).gaussian;
    for (int32_t i = 1; i <= r->n_shapes; ++i)
      lines.push_back("gaussian: " + f::F_widening(g(i, 1), 20, 8) + " " + f::F_widening(g(i, 2), 20, 6));
    lines.push_back(parameterline(r->params(2)));
    lines.push_back(parameterline(r->params(5)));
    lines.push_back(freeline(""));
  }
  std::string content;
  for (const std::string& l : lines) content += l + "\n";
  // File names may carry trailing blanks, which must not become part of the name on disk.
  writefile(std::string(kit::trim_trailing(h.file_parameters)), content);
  // Reported after writing, so the file already holds the blocks gathered before the walk broke
  // off.
  if (!ended) errormensagensinterface(5, "ring of fit records without an end - writeParametersFile");
}

}  // namespace cinterface

namespace fitdata {

// With 5 columns the inner loop runs for j = 1 and 2, pairing columns 1 with 2 and 3 with 4. A
// matrix without rows gives empty content, which is still written.
void writematrixfile(const kit::MatrixR4& matrix, std::string_view title) {
  std::string content;
  for (int32_t i = 1; i <= matrix.rows(); ++i) {
    content += "\n";
    for (int32_t j = 1; j <= matrix.cols() / 2; ++j)
      content += f::F_widening(matrix(i, 2 * j - 1), 20, 8) + " " + f::F_widening(matrix(i, 2 * j), 20, 6) + " ";
  }
  writefile(std::string(kit::trim_trailing(title)), content);
}

void gnuplot3d() {
  // The 3D plot commands of "plot3D.dat", drawn by gnuplot started directly
  // (no shell); nothing to draw without the file, and a failing plot does not
  // concern the fit.
  std::error_code ec;
  // The error-code form does not throw; a failed check counts as no file. The relative name is
  // looked up in the current directory.
  if (!std::filesystem::exists("plot3D.dat", ec)) return;
  genericfunctions::rungnuplot("plot3D.dat");
}

void writearrayfile() {}
void teste1() {}

}  // namespace fitdata
