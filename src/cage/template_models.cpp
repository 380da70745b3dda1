/*
 * Turns two template files into atom tables standing on the plane z = 0, one for a duplex and one
 * for a single strand. Both roads count the atoms, allocate the tables, read the coordinates in a
 * second pass, centre the strands, turn their axis onto z, lift them and write the result. The
 * centre and axis routines take their row counts from n_atoms_a and n_atoms_b, so the readers must
 * set these first. Moving a table does not update cm or versor, which is why those routines run
 * again after the strands have moved.
 */
#include "cage/template_models.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "angles/pi.hpp"
#include "cage/duplex_models.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/euler_turns.hpp"
#include "cage/pdb_files.hpp"
#include "geometry/vector.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"

namespace polyhedra {

namespace {

const std::string kDuplexFile = "model_dna.pdb";
const std::string kLinkerFile = "dna_ss_db.pdb";

bool is_ter(std::string_view line) { return dnacolumns(line, 1, 3) == "TER"; }
bool is_atom(std::string_view line) { return dnacolumns(line, 1, 4) == "ATOM"; }

std::array<double, 3> row_of(const kit::MatrixR8& table, int32_t i) { return {table(i, 1), table(i, 2), table(i, 3)}; }

}  // namespace

// --- The all-atom duplex ---

void read_dna_atomistic(tdna& o_dna, std::optional<std::string_view> atom_name) {
  // The tables are sized from the file further down, so a record that already holds strands is
  // refused rather than overwritten.
  kit::check(!o_dna.abase.allocated() && !o_dna.bbase.allocated(),
             "read_dna_atomistic: the strand tables must not be allocated");
  const std::vector<std::string> lines = dnatemplatelines(kDuplexFile);

  // Count pass: atom lines before the first TER line belong to strand A,
  // those between the first and the second to strand B.
  int32_t ter = 1, count_a = 0, count_b = 0, count_name = 0;
  // ter is the number of the current section, starting at 1, so the TER lines seen so far are ter
  // - 1. The name count ignores sections and line kinds, and lines after the second TER line still
  // add to it.
  for (const std::string& line : lines) {
    if (is_ter(line)) ++ter;
    if (is_atom(line)) {
      if (ter == 1) ++count_a;
      if (ter == 2) ++count_b;
    }
    if (atom_name && dnacolumns(line, 13, 16) == *atom_name) ++count_name;
  }
  const std::string who = "read_dna_atomistic - " + kDuplexFile;
  if (ter < 3)
    errormensagenspolyhedra(4, who + ": a TER line must end strand A and another strand B; the file has " +
                                   std::to_string(ter - 1) + ".");
  if (count_a == 0 || count_b == 0)
    errormensagenspolyhedra(4, who + ": strand " + (count_a == 0 ? "A" : "B") + " has no ATOM lines.");
  o_dna.n_atoms_a = count_a;
  o_dna.n_atoms_b = count_b;
  // Integer halving: 41 matching lines give bp = 20, and a call without a name leaves bp = 0.
  o_dna.bp = count_name / 2;

  // Reading pass, row by row in file order.
  genericfunctions::allocatematrix(o_dna.abase, count_a, 3);
  genericfunctions::allocatematrix(o_dna.bbase, count_b, 3);
  int32_t strand = 1, row = 0;
  // The same tests in the same order as in the count pass keep row within count_a or count_b. The
  // loop ends at the second TER line, so later atoms never reach strand B's table.
  for (size_t ln = 0; ln < lines.size() && strand <= 2; ++ln) {
    const std::string& line = lines[ln];
    if (is_ter(line)) {
      ++strand;
      row = 0;
      continue;
    }
    if (!is_atom(line)) continue;
    ++row;
    readdnacoordinates(line, strand == 1 ? o_dna.abase : o_dna.bbase, row, "read_dna_atomistic", kDuplexFile,
                       ln + 1);
  }
}

void find_cm_versor_dna_ato(tdna& o_dna) {
  const int32_t na = o_dna.n_atoms_a, nb = o_dna.n_atoms_b;
  // One atom per strand passes this check, but both half counts are then 0 and the divisions by h
  // give no finite distance, so the run stops at the test on d.
  kit::check(na >= 1 && nb >= 1, "find_cm_versor_dna_ato: each strand needs at least one atom");
  const kit::MatrixR8& a = o_dna.abase;
  const kit::MatrixR8& b = o_dna.bbase;

  std::array<float, 3> cm{};
  for (const auto& [t, n] : {std::pair{&a, na}, std::pair{&b, nb}})
    for (int32_t i = 1; i <= n; ++i)
      for (int c = 1; c <= 3; ++c) cm[c - 1] += static_cast<float>((*t)(i, c));
  const float n_all = static_cast<float>(na + nb);
  for (float& v : cm) v /= n_all;
  o_dna.cm = cm;

  // z of the two axis points: the first and the second half of each strand
  // (an odd strand's last atom belongs to neither half).
  const int32_t ha = na / 2, hb = nb / 2;
  // With na = 5 and nb = 4 both halves are 2: z1 sums rows 1 and 2 of each strand, z2 rows 3 and
  // 4. Each sum has ha + hb = 4 terms, so dividing by h = 4 gives the mean z of that half.
  double z1 = 0.0, z2 = 0.0;
  for (int32_t i = 1; i <= ha; ++i) z1 += a(i, 3);
  for (int32_t i = 1; i <= hb; ++i) z1 += b(i, 3);
  for (int32_t i = ha + 1; i <= 2 * ha; ++i) z2 += a(i, 3);
  for (int32_t i = hb + 1; i <= 2 * hb; ++i) z2 += b(i, 3);
  std::array<double, 3> p1{(a(1, 1) + b(1, 1)) / 2.0, (a(1, 2) + b(1, 2)) / 2.0, z1};
  std::array<double, 3> p2{(a(na, 1) + b(nb, 1)) / 2.0, (a(na, 2) + b(nb, 2)) / 2.0, z2};
  // Every component is divided by the half counts, x and y too.
  const double h = static_cast<double>(ha + hb);
  for (int c = 0; c < 3; ++c) {
    p1[c] /= h;
    p2[c] /= h;
  }
  const double d = genericfunctions::distance_points_3d_ar8(p1, p2);
  // Written as a negation so that a NaN distance, for which every comparison is false, is caught
  // together with zero.
  if (!(d > 0.0) || !std::isfinite(d))
    errormensagenspolyhedra(4, "find_cm_versor_dna_ato - " + kDuplexFile +
                                   ": the two points of the duplex axis coincide.");
  const float df = static_cast<float>(d);
  for (int c = 0; c < 3; ++c) o_dna.versor[c] = static_cast<float>(p1[c] - p2[c]) / df;
}

void new_dna_model_ato(tdna& o_dna) {
  // The file names no atom for the base-pair count; every nucleotide of
  // both strands carries one phosphorus atom, so its " P  " lines are counted.
  read_dna_atomistic(o_dna, " P  ");
  const int32_t fewest = std::min(o_dna.n_atoms_a, o_dna.n_atoms_b);
  // verify_radius_dna reads rows 1 to bp of both tables, so bp may not exceed the shorter strand.
  // Below 2 pairs it would leave minim_d at 1.0e9, which would then go into the length.
  if (o_dna.bp < 2 || o_dna.bp > fewest)
    errormensagenspolyhedra(4, "new_dna_model_ato - " + kDuplexFile + ": " + std::to_string(o_dna.bp) +
                                   " base pairs (half the \" P  \" lines); 2 to " + std::to_string(fewest) +
                                   " are needed.");

  // The first call supplies the cm to subtract; the second brings cm close to zero and takes the
  // versor from the centred strands, which the alignment angles are computed from.
  find_cm_versor_dna_ato(o_dna);
  subtractdnacentre(o_dna.abase, o_dna.cm);
  subtractdnacentre(o_dna.bbase, o_dna.cm);
  find_cm_versor_dna_ato(o_dna);

  // Onto the z axis, then one eighth of a turn about it; both strands take
  // the same turns, so the duplex moves as one rigid body.
  float alpha = 0.0f, gama = 0.0f;
  dnaalignmentangles(o_dna.versor, alpha, gama);
  // Turns about different axes do not commute, so the order z, x, z must stay the same for both
  // strands. The eighth turn comes last, when the axis already lies on z, and so does not tilt it
  // again.
  for (kit::MatrixR8* t : {&o_dna.abase, &o_dna.bbase}) {
    rotate3d_mr8(*t, 0.0f, 0.0f, gama);
    rotate3d_mr8(*t, alpha, 0.0f, 0.0f);
    rotate3d_mr8(*t, 0.0f, 0.0f, math::kEighthTurnR4);
  }

  // One minimum is taken over both strands and one shift applied to both; lifting each by its own
  // minimum would slide the strands against each other.
  const double zmin = dnalowestz(o_dna.abase, o_dna.bbase);
  double minim_d = 0.0;
  verify_radius_dna(o_dna, minim_d);
  shiftdnaz(o_dna.abase, -zmin);
  shiftdnaz(o_dna.bbase, -zmin);
  const double zmax = dnahighestz(o_dna.abase, o_dna.bbase);
  // The lowest atom is at 0 by now, so zmax is the full height. With zmax = 100, minim_d = 6 and
  // bp = 20 the length is 103 and length_bp 5.15.
  o_dna.length = std::fabs(zmax + minim_d / 2.0);
  o_dna.length_bp = std::fabs(o_dna.length / static_cast<double>(o_dna.bp));

  writednastrands(o_dna.abase, o_dna.bbase, "dna_Z.pdb");
  // A half turn about z changes no z value, so the length found above still holds for the turned
  // strands.
  for (kit::MatrixR8* t : {&o_dna.abase, &o_dna.bbase}) rotate3d_mr8(*t, 0.0f, 0.0f, math::kPiR4);
  writednastrands(o_dna.abase, o_dna.bbase, "dna_rot.pdb");
  find_cm_versor_dna_ato(o_dna);
}

// --- The single-strand linker ---

void find_cm_versor_dna_single(tdna& o_dna) {
  const int32_t n = o_dna.n_atoms_a;
  const kit::MatrixR8& a = o_dna.abase;
  kit::check(n >= 1 && a.cols() == 3, "find_cm_versor_dna_single: a strand of at least one row and 3 columns");
  std::array<float, 3> cm{};
  for (int32_t i = 1; i <= n; ++i)
    for (int c = 1; c <= 3; ++c) cm[c - 1] += static_cast<float>(a(i, c));
  const float divisor = static_cast<float>(std::abs(n));
  for (float& v : cm) v /= divisor;
  o_dna.cm = cm;

  const std::array<double, 3> first = row_of(a, 1), last = row_of(a, n);
  // There is no test for d = 0 here: the caller must make sure that the first and last rows
  // differ, as read_dna_linker does before its first call.
  const float d = static_cast<float>(genericfunctions::distance_points_3d_ar8(first, last));
  for (int c = 0; c < 3; ++c) o_dna.versor[c] = static_cast<float>(first[c] - last[c]) / d;
}

void read_dna_linker(tdna& o_dna) {
  kit::check(!o_dna.abase.allocated(), "read_dna_linker: the strand table must not be allocated");
  const std::vector<std::string> lines = dnatemplatelines(kLinkerFile);
  const std::string who = "read_dna_linker - " + kLinkerFile;

  // The strand is the ATOM lines up to the first TER line; lines after it
  // are never read, so they are not counted either.
  size_t end = 0;
  int32_t count = 0;
  // end stops on the first TER line, or at lines.size() without one. The reading loop runs to the
  // same end, so row finishes exactly at count.
  for (; end < lines.size() && !is_ter(lines[end]); ++end)
    if (is_atom(lines[end])) ++count;
  if (count < 2)
    errormensagenspolyhedra(4, who + ": ATOM lines before the first TER line: " + std::to_string(count) +
                                   "; the strand needs at least 2.");
  o_dna.n_atoms_a = count;
  genericfunctions::allocatematrix(o_dna.abase, count, 3);
  int32_t row = 0;
  for (size_t ln = 0; ln < end; ++ln)
    if (is_atom(lines[ln])) readdnacoordinates(lines[ln], o_dna.abase, ++row, "read_dna_linker", kLinkerFile, ln + 1);
  kit::MatrixR8& a = o_dna.abase;
  if (genericfunctions::distance_points_3d_ar8(row_of(a, 1), row_of(a, count)) == 0.0)
    errormensagenspolyhedra(4, who + ": the first and the last atom lie at the same place.");

  // With z = 5 in row 1 and z = 3 in row 2 the rows are reversed. This must come before the versor
  // is computed, since that points from the last row to the first and would change sign.
  if (a(2, 3) < a(1, 3)) reversednarows(a, count);
  find_cm_versor_dna_single(o_dna);
  subtractdnacentre(a, o_dna.cm);
  find_cm_versor_dna_single(o_dna);

  float ang_x = 0.0f, ang_z = 0.0f;
  dnaalignmentangles(o_dna.versor, ang_x, ang_z);
  rotate3d_mr8(a, 0.0f, 0.0f, ang_z);
  rotate3d_mr8(a, ang_x, 0.0f, 0.0f);
  // An empty table stands in for the second strand, which a linker does not have.
  shiftdnaz(a, -dnalowestz(a, kit::MatrixR8{}));
  find_cm_versor_dna_single(o_dna);
  write_polyhedra_pdb(a, "linker_ato.pdb");
}

}  // namespace polyhedra
