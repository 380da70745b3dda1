#include "model/readpositions.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "geometry/pointsets.hpp"
#include "model/beadfiles.hpp"
#include "model/errormensagens.hpp"
#include "model/positionlists.hpp"
#include "model/positions.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/matrix_file_names.hpp"
#include "util/pdb_atoms.hpp"
#include "util/pdb_fields.hpp"
#include "util/pdb_matrix_files.hpp"

namespace cmodelage2 {

namespace {

// Only the first 300 characters of a PDB line count.
constexpr size_t kPdbLineWidth = 300;
constexpr int32_t kShuffles = 5;

// The name a reader opens (the configured name up to its first blank) and
// the name its messages show.
struct tbeadfile {
  std::string title;  // 50 characters
  std::string name;   // without trailing blanks
};

tbeadfile beadfile(const tmodel& in_model) {
  const std::string padded = kit::fixed(in_model.file_modeled_in, kit::kFileNameLen);
  const std::string name(kit::upto_first_blank(padded));
  return {kit::fixed(name, kit::kFileNameLen), name};
}

[[noreturn]] void refuse(const tbeadfile& f, std::string_view what) {
  errormensagens(4, "file_in: " + f.name + std::string(what));
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

// The stop for a bead file that cannot be read, with the system's reason
// ("no such file or directory", "is a directory", ...).
[[noreturn]] void refuseunreadable(const tbeadfile& f) {
  const std::string path = genericfunctions::matrix_file_path(f.title);
  refuse(f, " cannot be opened: " + kit::system_reason(kit::read_status(path)));
}

// A bead file saved as UTF-16, or that is no text, holds no line a bead
// reader can read: it stops the run named for what it is
// (kit::not_plain_text), not by its first line.
void refusenontext(const tbeadfile& f, const std::vector<std::string>& lines) {
  if (const std::optional<std::string> why = kit::not_plain_text(genericfunctions::matrix_file_path(f.title), lines))
    refuse(f, " " + *why);
}

// Whether `line` holds exactly four free-format numbers (into v).
bool fournumbers(std::string_view line, double (&v)[4]) {
  const size_t p = line.find_first_not_of(' ');
  if (p == std::string_view::npos || line[p] == '/' || line[p] == ',') return false;
  kit::ListReader reader(line);
  for (double& x : v)
    if (!reader.get(x)) return false;
  std::string more;
  return !reader.get(more);
}

using tbeadsink = std::function<void(const Position&, double)>;

// What a PDB model file holds beyond one set of beads: its MODEL records,
// and the bead records passed over, of the models after the first and of
// the alternate locations after the first of their atom.
struct tpdbextras {
  int64_t models = 0;
  int64_t later_model_beads = 0;
  int64_t without_occupancy = 0;  // bead records read with the ratio 1.0
  bool first_model_closed = false;
  genericfunctions::tpdbatomlocations locations;  // each atom at its first location

  // Follows a MODEL or ENDMDL record: the first model closes at its ENDMDL
  // or at the next MODEL.
  void modelrecord(std::string_view line) {
    if (line.starts_with("ENDMDL")) {
      first_model_closed = true;
    } else if (line.starts_with("MODEL")) {
      ++models;
      if (models > 1) first_model_closed = true;
    }
  }

  // Whether a bead record is read: those of the first model, and of an atom
  // with alternate locations only those at its first.
  bool takes(std::string_view line) {
    if (first_model_closed) {
      ++later_model_beads;
      return false;
    }
    return locations.takes(line);
  }

  // The warning lines of what was passed over.
  void say(const tbeadfile& f) const {
    if (models > 1)
      kit::say_message(
          "Warning: file_in: " + f.name + " holds " + std::to_string(models) +
          " models (MODEL records); the beads of the first are read; bead records of the others passed over: " +
          std::to_string(later_model_beads));
    if (locations.passed_over() > 0)
      kit::say_message(genericfunctions::pdbfurtherlocationswarning("file_in: " + f.name, locations.passed_over()));
    if (without_occupancy > 0)
      kit::say_message("Notice: file_in: " + f.name +
                       ": bead records without an occupancy (columns 55-60) read with the ratio 1.0: " +
                       std::to_string(without_occupancy));
  }
};

// The stop for a field of a bead record that holds no number of its own.
[[noreturn]] void refusefield(const tbeadfile& f, const std::string& where, std::string_view line,
                              const genericfunctions::tpdbcolumns& columns,
                              genericfunctions::tpdbfieldcontent content) {
  refuse(f, where + ": " + genericfunctions::pdbfieldfault(line, columns, content));
}

// A coordinate: a number is required.
double coordinate(const tbeadfile& f, const std::string& where, std::string_view line,
                  const genericfunctions::tpdbcolumns& columns) {
  namespace g = genericfunctions;
  double v = 0.0;
  const g::tpdbfieldcontent content = g::readpdbfield(line, columns, v);
  if (content != g::tpdbfieldcontent::number) refusefield(f, where, line, columns, content);
  return v;
}

// The bead's ratio, its occupancy: a record that ends before the field, or
// leaves it blank, gives 1.0 as any PDB reader takes it (some tools write no
// occupancy); the records read so are counted.
double ratio(const tbeadfile& f, const std::string& where, std::string_view line, tpdbextras& extras) {
  namespace g = genericfunctions;
  double v = g::kPdbBlankOccupancy;
  const g::tpdbfieldcontent content = g::readpdbfield(line, g::kPdbOccupancyColumns, v);
  if (content == g::tpdbfieldcontent::blank) {
    ++extras.without_occupancy;
    return g::kPdbBlankOccupancy;
  }
  if (content != g::tpdbfieldcontent::number) refusefield(f, where, line, g::kPdbOccupancyColumns, content);
  return v;
}

// The temperature factor gives a bead nothing, but a record that holds one
// holds it as one number with blanks around it, as every number field: an
// occupancy written a column to the right ("   1.2" with the 5 of 1.25 in
// column 61) holds one number in its own columns and would be read cut; the
// field after it is then no number.
void checktemperaturefactor(const tbeadfile& f, const std::string& where, std::string_view line) {
  namespace g = genericfunctions;
  double unused = 0.0;
  const g::tpdbfieldcontent content = g::readpdbfield(line, g::kPdbTempFactorColumns, unused);
  if (content != g::tpdbfieldcontent::number && content != g::tpdbfieldcontent::blank)
    refusefield(f, where, line, g::kPdbTempFactorColumns, content);
}

// The beads of a PDB file, in record order: those of its first model, each
// atom at its first alternate location.
void pdbbeads(const tbeadfile& f, const tbeadsink& bead) {
  const std::optional<std::vector<std::string>> lines = kit::read_lines(genericfunctions::matrix_file_path(f.title));
  if (!lines) {
    genericfunctions::report_open_failure(f.title);
    refuseunreadable(f);
  }
  refusenontext(f, *lines);
  tpdbextras extras;
  int64_t k = 0;
  namespace g = genericfunctions;
  for (const std::string& whole : *lines) {
    ++k;
    const std::string_view line = std::string_view(whole).substr(0, kPdbLineWidth);
    // A bead record moved off column 1, holding a tab or shifted by a column
    // from x on is no record whose columns can be read.
    if (const std::optional<std::string> layout = g::pdbrecordlayoutfault(line, g::tpdbserialuse::passed_over))
      refuse(f, " line " + std::to_string(k) + ": " + *layout);
    if (!g::pdbatomrecord(line)) {
      extras.modelrecord(line);
      continue;
    }
    if (!extras.takes(line)) continue;
    const std::string where = " line " + std::to_string(k);
    const double x = coordinate(f, where, line, g::kPdbXColumns), y = coordinate(f, where, line, g::kPdbYColumns),
                 z = coordinate(f, where, line, g::kPdbZColumns);
    const double bead_ratio = ratio(f, where, line, extras);
    checktemperaturefactor(f, where, line);
    bead({x, y, z}, bead_ratio);
  }
  extras.say(f);
}

// Whether a line leaves a field empty: a comma first, or two commas with
// nothing but blanks or tabs between them, which the free-format read takes
// as a value left as it was (0 here), not as a number of the bead.
bool emptyfield(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first != std::string_view::npos && line[first] == ',') return true;
  for (size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', comma + 1)) {
    const size_t next = line.find_first_not_of(" \t", comma + 1);
    if (next != std::string_view::npos && line[next] == ',') return true;
  }
  return false;
}

// Whether a line holds no bead: empty, or blanks and tabs alone.
bool blankline(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The beads of a four-column text table, one per line; blank lines are
// passed over.
void datbeads(const tbeadfile& f, const tbeadsink& bead) {
  const std::optional<std::vector<std::string>> lines = kit::read_lines(genericfunctions::matrix_file_path(f.title));
  if (!lines) {
    genericfunctions::report_matrix_file_problem(f.title);
    refuseunreadable(f);
  }
  refusenontext(f, *lines);
  // Every line is checked before the first bead is taken, each holding its
  // bead whole: the matrix reader would run a short line on into the next
  // one, and would take a byte-order mark for a word.
  std::vector<std::array<double, 4>> beads;
  beads.reserve(lines->size());
  for (size_t k = 0; k < lines->size(); ++k) {
    const std::string& line = (*lines)[k];
    if (blankline(line)) continue;
    double v[4] = {};
    const std::string where = " line " + std::to_string(k + 1);
    if (emptyfield(line)) refuse(f, where + ": a field is empty (a comma with no number before it)");
    if (!fournumbers(line, v)) refuse(f, where + ": not four numbers");
    beads.push_back({v[0], v[1], v[2], v[3]});
  }
  for (const std::array<double, 4>& b : beads) bead({b[0], b[1], b[2]}, b[3]);
}

using tbeadreader = void (*)(const tbeadfile&, const tbeadsink&);

// Every bead of the turned model must fit the fields of its Shape file: its
// number the residue number, x, y and z the coordinates of a PDB file, its
// ratio the occupancy. The first that does not stops the run before anything
// is written.
void checkbeadsfitpdb(const tbeadfile& f, const kit::MatrixR8& table) {
  namespace g = genericfunctions;
  // Each bead is a residue of its own; the serials go further.
  if (!g::pdbfieldtext(static_cast<int64_t>(table.rows()), g::kPdbResidue))
    refuse(f, ": " + std::to_string(table.rows()) + " beads are more than the residue numbers of a PDB file hold");
  for (int32_t i = 1; i <= table.rows(); ++i) {
    const double x = table(i, 1), y = table(i, 2), z = table(i, 3), ratio = table(i, 4);
    if (!g::pdbfieldfits(x, g::kPdbCoordinate) || !g::pdbfieldfits(y, g::kPdbCoordinate) ||
        !g::pdbfieldfits(z, g::kPdbCoordinate))
      refuse(f, ": a bead at " + g::pdbvaluetext(x) + ", " + g::pdbvaluetext(y) + ", " + g::pdbvaluetext(z) +
                    " (after rotate:) lies outside the coordinates of a PDB file (" +
                    g::pdbfieldrange(g::kPdbCoordinate) + " A)");
    if (!g::pdbfieldfits(ratio, g::kPdbOccupancy))
      refuse(f, ": the ratio " + g::pdbvaluetext(ratio) + " of a bead does not fit the occupancy of a PDB file (" +
                    g::pdbfieldrange(g::kPdbOccupancy) + ")");
  }
}

// An R_expand above 0 stands for the model's largest distance, and every
// bead lies within the coordinates of its Shape file (-999.999 to 9999.999 A
// on each axis): no two beads lie further apart than that box's diagonal, so
// a larger value is no largest distance of any model the run takes. It is
// refused before the model is read.
void checkgivenlargestdistance(const tshape& first) {
  namespace g = genericfunctions;
  const double diagonal = std::sqrt(3.0) * (g::kPdbCoordinateHigh - g::kPdbCoordinateLow);
  if (first.expansion_factor > diagonal)
    errormensagens(4, kit::configure_line_lead(first.lines.r_expand) +
                          "R_expand: " + g::pdbvaluetext(first.expansion_factor) +
                          " is beyond the largest distance of a bead model (" + g::pdbvaluetext(diagonal) +
                          " A, the diagonal of the coordinates of a PDB file)");
}

// The density ratios of a model summed as they are read: their signed sum,
// whose square is the intensity at q = 0, and the sum of their magnitudes.
struct tdensitysums {
  double sum = 0.0;
  double magnitude = 0.0;
  void add(double ratio) {
    sum += ratio;
    magnitude += std::fabs(ratio);
  }
};

// Ratios whose sum is at most one single-precision step (2^-23) times the sum
// of their magnitudes are taken as summing to 0, the rule the analytic bodies
// follow: so small a sum tells how the ratios were written (a third as
// 0.3333333) rather than a contrast. The double sums stray from the exact
// sums of the values read by less than 3e-10 of the magnitudes (at most
// 2436111 beads, each adding at most one rounding of 2^-53), far inside it.
constexpr double kZeroSumRounding = std::numeric_limits<float>::epsilon();

// A sum of ratios in a sentence, to three significant digits.
std::string threedigits(double v) { return std::string(kit::trim_leading(kit::fmt::ES(v, 12, 2))); }

// The curve of a model is divided by its value at q = 0, the square of the
// sum of the beads' ratios: a model whose ratios sum to 0 has no curve, and
// stops the run before anything is written.
void checkcontrast(const tbeadfile& f, int32_t count, const tdensitysums& sums) {
  if (std::fabs(sums.sum) > kZeroSumRounding * sums.magnitude) return;
  const std::string beads = std::to_string(count) + (count == 1 ? " bead" : " beads");
  const std::string why = ", so the intensity at q = 0 is 0 and the curve, normalised to its value there, is undefined";
  if (sums.magnitude == 0.0) refuse(f, ": every density ratio of its " + beads + " is 0" + why);
  if (sums.sum == 0.0) refuse(f, ": the density ratios of its " + beads + " sum to 0" + why);
  refuse(f, ": the density ratios of its " + beads + " sum to 0 to rounding: their sum, " + threedigits(sums.sum) +
                ", is within 2^-23 of the sum of their magnitudes, " + threedigits(sums.magnitude) + why);
}

void readbeadmodel(tmodel& in_model, kit::MatrixR8& table_positions, kit::MatrixR8& shape_total_balls,
                   int32_t n_files, double& max_distance, double& elect_density, tbeadreader reader,
                   const tbeforeshapefile& before_shape_file) {
  const tshape* given = in_model.shapes.next;
  kit::check(given != nullptr, "readpositions: the ring of model shapes is empty");
  checkgivenlargestdistance(*given);
  initlistmodelpos(in_model);
  genericfunctions::allocatematrix(shape_total_balls, n_files, 3);
  for (int32_t r = 1; r <= n_files; ++r) shape_total_balls(r, 3) = 0.0;
  shape_total_balls(n_files, 2) = 1.0;
  const tbeadfile f = beadfile(in_model);

  tdensitysums sums;
  int32_t count = 0;
  reader(f, [&](const Position& p, double ratio) {
    pushpositionmodel(in_model, p, ratio, 1);
    sums.add(ratio);
    ++count;
  });
  if (count == 0) refuse(f, " holds no bead");
  shape_total_balls(1, 1) = static_cast<double>(count);

  poprotatexyzpositionmodel(*in_model.list_model_positions, table_positions, in_model.cont_model_balls,
                            shape_total_balls, in_model.angle_rotate);
  checkbeadsfitpdb(f, table_positions);
  // Every ratio is a finite number of the occupancy's range now.
  checkcontrast(f, count, sums);
  // The mean ratio, as the intensity measures it from the position table.
  in_model.elect_normal = std::fabs(sums.sum) / static_cast<double>(count);
  elect_density = in_model.elect_normal;
  for (int32_t s = 0; s < kShuffles; ++s) makerandonmtpos(table_positions, shape_total_balls);

  tshape* first = in_model.shapes.next;
  kit::check(first != nullptr, "readpositions: the ring of model shapes is empty");
  if (first->expansion_factor > 0.0) {
    max_distance = first->expansion_factor;
  } else {
    genericfunctions::getmaxdistance(table_positions, max_distance);
    if (max_distance > first->expansion_factor / 2.0) first->expansion_factor = max_distance / 2.0;
  }
  if (before_shape_file) before_shape_file(table_positions, max_distance);
  writepolyshapespdb(table_positions, in_model.file_modelage, shape_total_balls);
}

}  // namespace

std::string beadfileextension(std::string_view name) {
  const std::string padded = kit::fixed(name, kit::kFileNameLen);
  const size_t blank = padded.find(' ');
  if (blank == std::string::npos) return "";
  // The kind of a file is what follows its last dot: "my.sphere.dat" is a
  // table of beads.
  const size_t dot = padded.rfind('.', blank);
  if (dot == std::string::npos) return "";
  return padded.substr(dot, blank - dot);
}

void readpositions(tmodel& in_model, kit::MatrixR8& table_positions, kit::MatrixR8& shape_total_balls,
                   int32_t n_files, double& max_distance, double& elect_density,
                   const tbeforeshapefile& before_shape_file) {
  const std::string ext = beadfileextension(in_model.file_modeled_in);
  if (ext != ".dat" && ext != ".pdb") return;
  table_positions.release();
  shape_total_balls.release();
  if (ext == ".dat") {
    readpositionsdat(in_model, table_positions, shape_total_balls, n_files, max_distance, elect_density,
                     before_shape_file);
  } else {
    readpositionspdb(in_model, table_positions, shape_total_balls, n_files, max_distance, elect_density,
                     before_shape_file);
  }
}

void readpositionspdb(tmodel& in_model, kit::MatrixR8& table_positions, kit::MatrixR8& shape_total_balls,
                      int32_t n_files, double& max_distance, double& elect_density,
                      const tbeforeshapefile& before_shape_file) {
  readbeadmodel(in_model, table_positions, shape_total_balls, n_files, max_distance, elect_density, pdbbeads,
                before_shape_file);
}

void readpositionsdat(tmodel& in_model, kit::MatrixR8& table_positions, kit::MatrixR8& shape_total_balls,
                      int32_t n_files, double& max_distance, double& elect_density,
                      const tbeforeshapefile& before_shape_file) {
  readbeadmodel(in_model, table_positions, shape_total_balls, n_files, max_distance, elect_density, datbeads,
                before_shape_file);
}

}  // namespace cmodelage2
