/*
 * Fills the two strand tables of a coarse duplex, stands the model on the plane z = 0 and writes
 * its beads to a control file. new_dna_model drives the work: position_dna or read_dna_file
 * allocates and fills the tables, which must arrive unallocated, and the table helpers then
 * centre, turn and shift them in place. Those moves treat both strands alike, so the duplex stays
 * rigid. The stored centre and direction go stale with a move, hence the repeated calls of
 * find_cm_versor_dna.
 */
#include "cage/duplex_models.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "angles/pi.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/euler_turns.hpp"
#include "cage/pdb_files.hpp"
#include "runtime/files.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/pdb_fields.hpp"

namespace polyhedra {

namespace {

constexpr int32_t kTurnBp = 10;        // base pairs of one helical turn
constexpr int32_t kTemplateBp = 100;   // base pairs of a model read from the template
const std::string kTemplateFile = "dna_db_0.pdb";
const std::string kControlFile = "dna_Z.pdb";

// The built-in turn: x, y, z of strand A and of strand B, row by row, as
// single-precision values.
constexpr float kTurn[kTurnBp][6] = {
    {10.073f, 1.099f, 30.915f, 41.998f, -1.751f, 44.762f},
    {13.508f, 5.152f, 32.753f, 38.647f, 2.837f, 44.433f},
    {16.908f, 7.217f, 36.799f, 35.284f, 6.148f, 41.445f},
    {20.288f, 6.439f, 41.269f, 31.902f, 7.066f, 37.059f},
    {23.651f, 3.097f, 44.307f, 28.491f, 5.194f, 32.964f},
    {27.009f, -1.356f, 44.687f, 25.066f, 1.118f, 30.954f},
    {30.386f, -5.253f, 42.394f, 21.626f, -3.249f, 31.857f},
    {33.783f, -6.872f, 38.169f, 18.190f, -6.206f, 35.245f},
    {37.200f, -5.534f, 33.845f, 14.773f, -6.388f, 39.660f},
    {40.638f, -1.918f, 31.321f, 11.381f, -3.889f, 43.471f},
};

// Reverses a strand through the work table when its row 1 lies higher than
// its row 2 (a NaN is never higher).
void orient_strand(kit::MatrixR8& strand, kit::MatrixR8& change, int32_t bp) {
  // In the built-in turn, strand A begins with z = 30.915, 32.753 and stays as listed, while
  // strand B begins with 44.762, 44.433 and is reversed.
  if (!(strand(1, 3) > strand(2, 3))) return;
  // Row i takes row bp + 1 - i. The reversed copy is completed first, since overwriting the strand
  // directly would lose rows still to be read.
  for (int32_t i = 1; i <= bp; ++i)
    for (int c = 1; c <= 3; ++c) change(i, c) = strand(bp + 1 - i, c);
  for (int32_t i = 1; i <= bp; ++i)
    for (int c = 1; c <= 3; ++c) strand(i, c) = change(i, c);
}

void stop_allocation(std::string_view what) {
  kit::stop_saying("*** PROBLEMS WITH allocate " + std::string(what) + " - database1 - function: DNA_coord ***");
}

void strand_count_stop(char strand, int32_t found) {
  errormensagenspolyhedra(4, "read_dna_file - " + kTemplateFile + ": strand " + std::string(1, strand) + " has " +
                                 std::to_string(found) + " phosphorus lines; 10 are needed.");
}

}  // namespace

// --- Shared pieces ---

std::string_view dnacolumns(std::string_view line, size_t from, size_t to) {
  // Columns 13 to 16 become offset 12 and length 4. The result is a view into the line, so the
  // line's text has to outlive it.
  return line.substr(from - 1, to - from + 1);
}

void readdnacoordinates(std::string_view line, kit::MatrixR8& table, int32_t row, std::string_view who,
                        std::string_view file, size_t line_number) {
  namespace g = genericfunctions;
  int32_t column = 0;
  for (const g::tpdbcolumns& axis : {g::kPdbXColumns, g::kPdbYColumns, g::kPdbZColumns}) {
    double v = 0.0;
    const g::tpdbfieldcontent content = g::readpdbfield(line, axis, v);
    if (content != g::tpdbfieldcontent::number)
      errormensagenspolyhedra(4, std::string(who) + " - " + std::string(file) + ", line " +
                                     std::to_string(line_number) + ": " + g::pdbfieldfault(line, axis, content) + ".");
    table(row, ++column) = v;
  }
}

void reversednarows(kit::MatrixR8& table, int32_t n) {
  // The indices close in from both ends, so an odd middle row stays put and n of 0 or 1 changes
  // nothing. Rows beyond n are untouched.
  for (int32_t i = 1, j = n; i < j; ++i, --j)
    for (int c = 1; c <= 3; ++c) std::swap(table(i, c), table(j, c));
}

void dnaalignmentangles(const std::array<float, 3>& versor, float& alpha, float& gama) {
  const double vx = versor[0], vy = versor[1], vz = versor[2];
  // For a vy other than 0, this turn about z clears x and leaves y with the size rho and the sign
  // of vy, which is why alpha carries the factor s.
  gama = vy == 0.0 ? math::kRightAngleR4 : static_cast<float>(std::atan(vx / vy));
  const double s = vy >= 0.0 ? 1.0 : -1.0;
  const double rho = std::sqrt(vx * vx + vy * vy);
  // The direction (1, 0, 0) gives gama = 90 degrees, which takes it to (0, 1, 0), and alpha = 90
  // degrees, which takes that to (0, 0, 1). With vy not 0 and vz negative, atan brings the
  // direction onto -z rather than +z.
  alpha = vz == 0.0 ? static_cast<float>(s * static_cast<double>(math::kRightAngleR4))
                    : static_cast<float>(s * std::atan(rho / vz));
}

double dnalowestz(const kit::MatrixR8& a, const kit::MatrixR8& b) {
  // Two empty tables return infinity. A NaN z is passed over, because std::min keeps its first
  // argument when the comparison is false.
  double z = std::numeric_limits<double>::infinity();
  for (const kit::MatrixR8* t : {&a, &b})
    for (int32_t i = 1; i <= t->rows(); ++i) z = std::min(z, (*t)(i, 3));
  return z;
}

double dnahighestz(const kit::MatrixR8& a, const kit::MatrixR8& b) {
  double z = -std::numeric_limits<double>::infinity();
  for (const kit::MatrixR8* t : {&a, &b})
    for (int32_t i = 1; i <= t->rows(); ++i) z = std::max(z, (*t)(i, 3));
  return z;
}

void subtractdnacentre(kit::MatrixR8& table, const std::array<float, 3>& cm) {
  for (int32_t i = 1; i <= table.rows(); ++i)
    for (int c = 1; c <= 3; ++c) table(i, c) = table(i, c) - static_cast<double>(cm[c - 1]);
}

void shiftdnaz(kit::MatrixR8& table, double dz) {
  for (int32_t i = 1; i <= table.rows(); ++i) table(i, 3) = table(i, 3) + dz;
}

void writednastrands(const kit::MatrixR8& a, const kit::MatrixR8& b, std::string_view name) {
  kit::MatrixR8 control;
  genericfunctions::allocatematrix(control, a.rows() + b.rows(), 3);
  for (int32_t i = 1; i <= a.rows(); ++i)
    for (int c = 1; c <= 3; ++c) control(i, c) = a(i, c);
  for (int32_t i = 1; i <= b.rows(); ++i)
    for (int c = 1; c <= 3; ++c) control(a.rows() + i, c) = b(i, c);
  write_polyhedra_pdb(control, name);
}

// --- The coarse models ---

void position_dna(tdna& o_dna) {
  o_dna.bp = kTurnBp;
  const int32_t bp = o_dna.bp;
  if (o_dna.abase.allocated() || !o_dna.abase.try_allocate({bp, 3})) stop_allocation("dnamodel%Abase");
  if (o_dna.bbase.allocated() || !o_dna.bbase.try_allocate({bp, 3})) stop_allocation("dnamodel%Bbase");
  kit::MatrixR8 change;
  if (!change.try_allocate({bp, 3})) stop_allocation("change");
  for (int32_t i = 1; i <= bp; ++i) {
    for (int c = 1; c <= 3; ++c) {
      o_dna.abase(i, c) = kTurn[i - 1][c - 1];
      o_dna.bbase(i, c) = kTurn[i - 1][c + 2];
    }
  }
  orient_strand(o_dna.abase, change, bp);
  orient_strand(o_dna.bbase, change, bp);
}

void new_dna_model(tdna& o_dna, int32_t tip_dna) {
  if (tip_dna < 1 || tip_dna > 3)
    errormensagenspolyhedra(
        4, "new_dna_model - kind " + std::to_string(tip_dna) + ": the DNA model kind must be 1, 2 or 3.");
  if (tip_dna == 1)
    position_dna(o_dna);
  else
    read_dna_file(o_dna, " P  ");
  find_cm_versor_dna(o_dna);

  if (tip_dna != 3) {
    subtractdnacentre(o_dna.abase, o_dna.cm);
    subtractdnacentre(o_dna.bbase, o_dna.cm);
    // The tables have moved, so cm and versor are taken again; kind 2 derives its turning angles
    // from this versor.
    find_cm_versor_dna(o_dna);
  }

  if (tip_dna == 1) {
    // A quarter turn about y, then one about z: (x, y, z) goes to (-y, -z, x).
    for (kit::MatrixR8* t : {&o_dna.abase, &o_dna.bbase}) {
      rotate3d_mr8(*t, 0.0f, -math::kRightAngleR4, 0.0f);
      rotate3d_mr8(*t, 0.0f, 0.0f, math::kRightAngleR4);
    }
  } else if (tip_dna == 2) {
    float alpha = 0.0f, gama = 0.0f;
    dnaalignmentangles(o_dna.versor, alpha, gama);
    for (kit::MatrixR8* t : {&o_dna.abase, &o_dna.bbase}) {
      // The z turn needs its own call: one call with both angles would turn about x before z,
      // while alpha is worked out for a direction already turned about z.
      rotate3d_mr8(*t, 0.0f, 0.0f, gama);
      rotate3d_mr8(*t, alpha, 0.0f, 0.0f);
    }
  }

  // The floor is the lowest bead of either strand, so one shift serves both. With a lowest z of
  // -5, every z grows by 5.
  const double zmin = dnalowestz(o_dna.abase, o_dna.bbase);
  shiftdnaz(o_dna.abase, -zmin);
  shiftdnaz(o_dna.bbase, -zmin);
  // Read after the shift: with the lowest bead at 0, the highest z equals the height of the model.
  o_dna.length = dnahighestz(o_dna.abase, o_dna.bbase);
  o_dna.length_bp = kDnaRise;
  find_cm_versor_dna(o_dna);
  writednastrands(o_dna.abase, o_dna.bbase, kControlFile);
}

void move_oringin(kit::MatrixR8& matrix_1, kit::MatrixR8& matrix_2, std::array<double, 3>& cm) {
  kit::check(matrix_1.cols() == 3 && matrix_2.cols() == 3, "move_oringin: both tables must have 3 columns");
  const int32_t r1 = matrix_1.rows(), r2 = matrix_2.rows();
  kit::MatrixR8 work;
  genericfunctions::allocatematrix(work, r1 + r2, 3);
  for (int32_t i = 1; i <= r1; ++i)
    for (int c = 1; c <= 3; ++c) work(i, c) = matrix_1(i, c);
  for (int32_t i = 1; i <= r2; ++i)
    for (int c = 1; c <= 3; ++c) work(r1 + i, c) = matrix_2(i, c);
  const double n = static_cast<float>(r1 + r2);
  for (int c = 1; c <= 3; ++c) {
    double sum = 0.0;
    for (int32_t i = 1; i <= r1 + r2; ++i) sum += work(i, c);
    cm[c - 1] = sum / n;
  }
  // The shared centre is removed, so neither table need be centred on its own: single points at x
  // = 0 and x = 4 go to -2 and 2.
  for (int32_t i = 1; i <= r1; ++i)
    for (int c = 1; c <= 3; ++c) matrix_1(i, c) = work(i, c) - cm[c - 1];
  for (int32_t i = 1; i <= r2; ++i)
    for (int c = 1; c <= 3; ++c) matrix_2(i, c) = work(r1 + i, c) - cm[c - 1];
}

void move_distance(kit::MatrixR8& matrix_1, kit::MatrixR8& matrix_2, const std::array<double, 3>& distance) {
  kit::check(matrix_1.cols() == 3 && matrix_2.cols() == 3, "move_distance: both tables must have 3 columns");
  for (kit::MatrixR8* t : {&matrix_1, &matrix_2})
    for (int32_t i = 1; i <= t->rows(); ++i)
      for (int c = 1; c <= 3; ++c) (*t)(i, c) = (*t)(i, c) - distance[c - 1];
}

// --- The template reader ---

void read_dna_file(tdna& o_dna, std::string_view atom_name) {
  kit::check(!o_dna.abase.allocated() && !o_dna.bbase.allocated(),
             "read_dna_file: the strand tables must not be allocated");
  const std::vector<std::string> lines = dnatemplatelines(kTemplateFile);
  o_dna.bp = kTemplateBp;
  genericfunctions::allocatematrix(o_dna.abase, kTemplateBp, 3);
  genericfunctions::allocatematrix(o_dna.bbase, kTemplateBp, 3);

  // Ten lines with the asked atom name for strand A, then ten phosphorus
  // lines for strand B, stored against the file order so that row k of both
  // tables forms base pair k.
  int32_t a = 0;
  // One counter serves both strands: 1 to 10 fill strand A, 11 to 20 strand B. The switch rests on
  // the count alone, with no look at a chain name, so when both strands are read by " P  " the
  // template must list exactly ten such lines for strand A first.
  for (size_t ln = 0; ln < lines.size() && a < 2 * kTurnBp; ++ln) {
    const std::string_view name = dnacolumns(lines[ln], 13, 16);
    if (a < kTurnBp) {
      if (name != atom_name) continue;
      ++a;
      readdnacoordinates(lines[ln], o_dna.abase, a, "read_dna_file", kTemplateFile, ln + 1);
    } else {
      if (name != " P  ") continue;
      ++a;
      // The row runs downwards: a = 11 gives 21 - 11 = 10, and a = 20 gives 1.
      readdnacoordinates(lines[ln], o_dna.bbase, 2 * kTurnBp + 1 - a, "read_dna_file", kTemplateFile, ln + 1);
    }
  }
  if (a < kTurnBp) strand_count_stop('A', a);
  // Reached only with strand A complete, because the stop above ends the run, so the count
  // reported is not negative.
  if (a < 2 * kTurnBp) strand_count_stop('B', a - kTurnBp);

  for (kit::MatrixR8* t : {&o_dna.abase, &o_dna.bbase}) {
    // This must come before z0 is read, since the reversal changes which bead is row 1.
    if ((*t)(2, 3) < (*t)(1, 3)) reversednarows(*t, kTurnBp);
    // The turn repeated along z, rising from row 1.
    const double z0 = (*t)(1, 3);
    // Row 37 copies x and y of row 7 and lies 36 * 3.38 = 121.68 above row 1. The source j stays
    // within 1 to 10, the rows read from the file, which keep their own z.
    for (int32_t i = kTurnBp + 1; i <= kTemplateBp; ++i) {
      const int32_t j = (i - 1) % kTurnBp + 1;
      (*t)(i, 1) = (*t)(j, 1);
      (*t)(i, 2) = (*t)(j, 2);
      (*t)(i, 3) = z0 + static_cast<double>(i - 1) * static_cast<double>(kDnaRise);
    }
  }
}

}  // namespace polyhedra
