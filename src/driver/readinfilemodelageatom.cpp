#include "driver/readinfilemodelageatom.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "assembly/facesequence_lines.hpp"
#include "cage/tpolyhedra.hpp"
#include "cage/verifynumpolyhedron.hpp"
#include "driver/configurefile.hpp"
#include "driver/inputmodel.hpp"
#include "intensity/analytic.hpp"
#include "intensity/formfactors.hpp"
#include "mesh/shape.hpp"
#include "model/electdensity.hpp"
#include "minimiser/sizescan.hpp"
#include "model/cagefit.hpp"
#include "model/cageinputs.hpp"
#include "model/cagestep.hpp"
#include "model/errormensagens.hpp"
#include "model/shapes.hpp"
#include "runtime/ask.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/errormensagens.hpp"

namespace cmodelage2 {

namespace {

constexpr std::string_view kLinkerQuestion =
    "Please choose the kind of linker model:  1 Kaviter standard or 2 external (linker_input.pdb)";
static_assert(kLinkerQuestion.size() == 92);

// "R_expand: 0" starts the cage-size scan only on this line of the file.
constexpr int32_t kScanLine = 6;

// What started the scan, for a stop that finds nothing to scan: a run that
// meant another thing by R_expand: 0 learns where it went.
constexpr std::string_view kScanStartReason =
    "; R_expand: 0 on the sixth line of configure.dat starts the size scan of a DNA cage's radius, whatever "
    "tip_modelage: says (a bead run measures its model's largest distance from R_expand: 0 on any other line)";

constexpr std::string_view kAutomaticNeedsSize =
    "Bad parameter definition. If 'seq_automatic: 1', is necessary that 'R_expand:' > 4.0.";
static_assert(kAutomaticNeedsSize.size() == 85);
constexpr double kReferenceExpansion = 76.0;
constexpr int32_t kTemplateLinkerSew = 4;  // linkers from "linker_input.pdb"
using cshape::kHullShape;
constexpr int32_t kScanSizes = 35;
// The scan's radii, as factors of the estimated radius: from the first on,
// up to but not including the second.
constexpr float kScanLowest = 0.9f;
constexpr float kScanHighest = 1.3f;

}  // namespace

void getr_expand(int32_t num_shape, double& r_expand, kit::MatrixR8& sizes_r_expand, double in_occupation,
                 int32_t in_n_linkers, int32_t cage_sew, tconfigurefile& file) {
  // Both keys count as 0 until their lines are read.
  int32_t seq_automatic = 0;
  int32_t n_sequences = 0;
  const int32_t available = static_cast<int32_t>(file.lines->size());
  while (file.lines_read < file.n_lines && file.lines_read < available) {
    const std::string& line = (*file.lines)[static_cast<size_t>(file.lines_read)];
    ++file.lines_read;
    const std::string lead = kit::configure_line_lead(static_cast<size_t>(file.lines_read));
    const polyhedra::tfacesequencekey k = polyhedra::splitfacesequencekey(line);
    if (k.key == "FACES_SEQUENCES:" || k.key == "len_res:") continue;
    if (k.key == "seq_automatic:") {
      const std::string why = polyhedra::readseqautomatic(k, seq_automatic);
      if (!why.empty()) genericfunctions::errormensagens(4, lead + why);
      continue;
    }
    if (k.key == "n_sequences:") {
      const std::string why = polyhedra::readfacesequencevalue(k, n_sequences);
      if (!why.empty()) genericfunctions::errormensagens(4, lead + why);
      if (!polyhedra::facesequencevalueword(k).empty()) file.n_sequences_line = file.lines_read;
      continue;
    }
    // The design has no size to start from: R_expand: 0 is refused.
    if (seq_automatic == 1) kit::stop_saying(kit::configure_line_lead(kScanLine) + std::string(kAutomaticNeedsSize));
    if (k.key == "FACES_STENCIL_SEQUENCES:" && seq_automatic == 0) {
      readrescalcr_expand(n_sequences, num_shape, r_expand, sizes_r_expand, in_occupation, in_n_linkers, cage_sew,
                          file);
      return;
    }
  }
  // Without the stencil lines there is no size to scan around.
  genericfunctions::errormensagens(4, "FACES_STENCIL_SEQUENCES: is missing, and the size scan of R_expand: 0 sizes "
                                      "the cage from its stencil lines" +
                                          std::string(kScanStartReason));
}

namespace {

// The longest double-strand (DS) and single-strand (SS) runs of the stencil
// lines, in residues.
struct tlongestruns {
  int32_t double_strand = 0;
  int32_t single_strand = 0;
};

// Stencil line k of n_faces, the next line of the file: a line that is
// missing, blank, of another kind, of fewer than two segments or with a
// segment without its residue range stops the run (code 4).
const std::string& takestencilline(int32_t k, int32_t n_faces, tconfigurefile& file,
                                   std::vector<polyhedra::tstencilsegment>& segments) {
  const std::string bad = "FACES_STENCIL_SEQUENCES: stencil line " + std::to_string(k) + " of " +
                          std::to_string(n_faces) + " (n_sequences:) for the size scan of R_expand: 0 ";
  const int32_t available = static_cast<int32_t>(file.lines->size());
  if (file.lines_read >= file.n_lines || file.lines_read >= available)
    genericfunctions::errormensagens(4, bad + "is missing: the file ends before it");
  const std::string& line = (*file.lines)[static_cast<size_t>(file.lines_read)];
  ++file.lines_read;
  const std::string at = kit::configure_line_lead(static_cast<size_t>(file.lines_read)) + bad;
  if (polyhedra::isblankline(line))
    genericfunctions::errormensagens(4, at + "is blank: the stencil lines follow FACES_STENCIL_SEQUENCES: one after "
                                             "another, with no blank line among them");
  // A comment or a key line where a stencil line should stand is named as
  // what it is, not read for segments it never had.
  if (polyhedra::splitfacesequencekey(line).key != polyhedra::kFaceKey)
    genericfunctions::errormensagens(4, at + "is missing: '" + line +
                                            "' is no face: line; the stencil lines follow "
                                            "FACES_STENCIL_SEQUENCES: one after another, with no other line "
                                            "among them");
  // At least two segments, each with its residue range.
  if (!polyhedra::splitstencilline(line, segments) || segments.size() < 2)
    genericfunctions::errormensagens(4, at + "holds fewer than two segments between two slashes");
  for (size_t j = 0; j < segments.size(); ++j) {
    if (!segments[j].has_range) {
      genericfunctions::errormensagens(4, at + "holds segment " + std::to_string(j + 1) + ", '" + segments[j].text +
                                              "', without a residue range it can read: " + segments[j].fault);
    }
  }
  return line;
}

// The longest runs over the n_faces stencil lines that follow in the file.
tlongestruns readlongestruns(int32_t n_faces, tconfigurefile& file) {
  if (n_faces < 1)
    genericfunctions::errormensagens(4, kit::configure_line_lead(static_cast<size_t>(file.n_sequences_line)) +
                                            "n_sequences: " + std::to_string(n_faces) +
                                            " gives the size scan of R_expand: 0 no stencil line to size the cage "
                                            "from");
  tlongestruns longest;
  std::vector<polyhedra::tstencilsegment> segments;
  for (int32_t k = 1; k <= n_faces; ++k) {
    takestencilline(k, n_faces, file, segments);
    for (const polyhedra::tstencilsegment& seg : segments) {
      if (seg.kind == "DS") longest.double_strand = std::max(longest.double_strand, seg.length());
      if (seg.kind == "SS") longest.single_strand = std::max(longest.single_strand, seg.length());
    }
  }
  return longest;
}

// The estimated radius R of the cage whose longest edge holds the longest
// double strand and one linker: R = 76 / (0.95 L76) x (DS + 1 + SS) 3.34 /
// 0.95, L76 the longest edge at radius 76 (3.34 A per base pair, the strands
// filling 95% of the edge); 1.0 for the hull of the point file.
double estimatedcageradius(int32_t num_shape, const tlongestruns& longest) {
  const float n_res = static_cast<float>(longest.double_strand + 1 + longest.single_strand);
  const double len_edge = static_cast<double>(n_res * 3.34f / 0.95f);
  double len_edge_standard = 0.0;
  {
    polyhedra::tpolyhedra reference;
    polyhedra::newpolyhedra(reference, num_shape, kReferenceExpansion, 1.0, kTemplateLinkerSew);
    polyhedra::getmaxlenedges(reference, len_edge_standard);
  }
  len_edge_standard = len_edge_standard * static_cast<double>(0.95f);
  return num_shape == kHullShape ? 1.0 : kReferenceExpansion / len_edge_standard * len_edge;
}

}  // namespace

void readrescalcr_expand(int32_t n_faces, int32_t num_shape, double& r_expand, kit::MatrixR8& sizes_r_expand,
                         double in_occupation, int32_t in_n_linkers, int32_t cage_sew, tconfigurefile& file) {
  const double r = estimatedcageradius(num_shape, readlongestruns(n_faces, file));
  r_expand = r;
  // The scan runs for minutes: a cage that its PDB file could not hold at
  // the largest radius the scan or the search after it may try stops first.
  checkcageradius(num_shape, in_n_linkers, 0.0,
                  r * static_cast<double>(kScanHighest) * static_cast<double>(kSizeSearchAbove), kScanLine);

  // Its trial cages copy "linker_input.pdb", and the cage built at the size
  // it finds takes the template of its own sew mode: a fault in either
  // stops it first.
  checklinkertemplates(cage_sew, in_n_linkers, true);

  tcagefit trial;
  polyhedra::newpolyhedra(trial.cage(), num_shape, r, 1.0, kTemplateLinkerSew);
  // So does a file the cage road could not write at its end.
  checkcageoutputs(trial.cage(), true);
  polyhedra::insertoccupationpolyhedra(trial.cage(), in_occupation, in_n_linkers);
  kit::say(">>> ***", in_occupation, in_n_linkers);
  nrecipes01::getminimizationsizepolyhedron(trial, kit::fixed("parm_modelage.in", kit::kFileNameLen),
                                            r * static_cast<double>(kScanLowest), r * static_cast<double>(kScanHighest),
                                            kScanSizes, nullptr, &sizes_r_expand);
}

getr_expand_fn& cagesizescan() {
  static getr_expand_fn scan = getr_expand;
  return scan;
}

void askagainparameter_i(int32_t& in_param, std::string_view in_msn_1) {
  kit::say("Error: ", in_msn_1);
  kit::ask_integer(in_param, "linker-model");
}

namespace {

// Stops the run through the model builder's reporter (code 4) naming the
// line of a section line, its key, its value as written (`word`) and the
// rule it breaks.
void refusesectionvalue(const keylines::KeyLine& k, std::string_view word, std::string_view rule) {
  errormensagens(4, kit::configure_line_lead(k.number) + k.key + " " + std::string(word) + " " + std::string(rule));
}

// The same for a real key whose value `read` breaks the rule: the value as
// written, and as read where that is another number (1e-400 reads as 0).
void refusesectionvalue(const keylines::KeyLine& k, std::string_view word, std::string_view rule, double read) {
  errormensagens(4, kit::configure_line_lead(k.number) + k.key + " " + kit::fmt::as_written(word, read) + " " +
                        std::string(rule));
}

// The working shape of one "Geometries:" section and what its lines
// held.
struct tsection {
  tshape shape;
  int32_t tip_model = 0;
  bool have_number = false, have_linkers = false, have_kind = false, have_r_expand = false;
  bool scan_due = false;
  std::string size_word, density_word;  // R_expand: and elec_dens: as written; "" when not given
};

// The header and the keys of a "Geometries:" section. Beside the four keys
// every section needs, the densities make the contrast of an analytic body
// (a cage is atomistic, a bead model brings its own densities), and the
// occupation and the clash distance shape a cage alone.
constexpr cinterface::tconfigurekey kGeometriesKeys[] = {
    {.key = "Geometries:", .runs = cinterface::kEveryRun, .value = keylines::KeyValue::none},
    {.key = "number:", .runs = cinterface::kEveryRun, .whole_numbers = true},
    {.key = "elec_dens:", .runs = cinterface::kAnalyticRuns, .idle = "1", .unit = keylines::Unit::electron_density,
     .fallback = "1"},
    {.key = "len_linkers:", .runs = cinterface::kEveryRun, .whole_numbers = true},
    {.key = "kind_linker_model:", .runs = cinterface::kEveryRun, .whole_numbers = true},
    {"R_expand:", cinterface::kEveryRun, "", keylines::KeyForm::column_one, 1, keylines::Unit::size},
    {.key = "occupation:", .runs = cinterface::kCageRuns, .idle = "0.95", .fallback = "0.95 (0.75 for shape 116)",
     .fallback_value = "0.95", .hull_fallback_value = "0.75"},
    {.key = "min_dist_steric:", .runs = cinterface::kCageRuns, .idle = "0", .unit = keylines::Unit::angstrom,
     .fallback = "0"},
};

// The first line at or after lines_read, within the counted lines, whose key
// is "Geometries:"; lines_read ends after it (or at the last line searched).
bool findsection(const std::vector<std::string>& lines, int32_t in_n_lines, int32_t& lines_read) {
  const int32_t available = static_cast<int32_t>(lines.size());
  while (lines_read < in_n_lines && lines_read < available) {
    const std::string& line = lines[static_cast<size_t>(lines_read)];
    ++lines_read;
    if (cinterface::configurekeyline(line, cinterface::kSectionWidth).key == kGeometriesKeys[0].key) return true;
  }
  return false;
}

// "R_expand:" as read into `size`, and its word as written; nullopt when the
// line gives no value.
// No road takes a size below 0 (a cage's radius, a bead model's largest
// distance, a body's dimension), nor one that is NaN, and a body's dimension
// lies above 0: each stops the run here, naming the key and the value. On
// the cage road (run modes 2 and below) an infinite size goes on to the
// radius check once the section is read (checksectionsize), whose message
// names the largest R_expand: the cage can take; elsewhere it stops here.
std::optional<std::string> readsectionsize(const keylines::KeyLine& k, bool analytic, bool cage_road, double& size) {
  const std::optional<std::string> word = keylines::read_number(k, size, {.finite = false});
  if (!word) return std::nullopt;
  if (size < 0.0) refusesectionvalue(k, *word, "lies below 0, and no size does");
  if (!(cage_road && std::isinf(size))) keylines::refuse_nonfinite(k, *word, size, std::numeric_limits<double>::max());
  if (analytic && size == 0.0) refusesectionvalue(k, *word, "is no dimension of a body, which lies above 0", size);
  return word;
}

// An infinite size of a cage stops here, once the section is read, with the
// largest R_expand: that the section's shape and linkers can take.
void checksectionsize(const tshape& shape, bool cage_road) {
  const double r = shape.expansion_factor;
  if (cage_road && std::isinf(r)) checkcageradius(shape.num_shape, shape.n_linkers, r, r, shape.lines.r_expand);
}

// "number:" as written, checked: in run mode 3 (`analytic`) one of the
// bodies 117 to 122, taken as it stands; on the cage road a shape, 0 or
// above; in every other run mode a number above 116 goes through the shape
// menu.
bool readsectionnumber(const keylines::KeyLine& k, bool analytic, bool cage_road, int32_t& num_shape) {
  const std::optional<std::string> word = keylines::read_number(k, num_shape);
  if (!word) return false;
  if (analytic) {
    if (num_shape < intensity::kFirstBody || num_shape > intensity::kLastBody)
      refusesectionvalue(k, *word, "is no analytic body: run mode 3 takes 117 to 122");
    return true;
  }
  if (cage_road && num_shape < 0)
    refusesectionvalue(k, *word,
                       "is no shape: the shapes are numbered 0 to 116, the catalogue's solids 0 to 115 and the "
                       "hull of positions.dat 116");
  polyhedra::verifynumpolyhedron(num_shape);
  return true;
}

// "occupation:": the fraction of an edge's length that the DNA of a cage
// fills, above 0 and at most 1.
bool readoccupation(const keylines::KeyLine& k, double& occupation) {
  const std::optional<std::string> word = keylines::read_number(k, occupation);
  if (!word) return false;
  if (!(occupation > 0.0 && occupation <= 1.0))
    refusesectionvalue(k, *word, "lies outside (0, 1]: it is the fraction of an edge the DNA fills, 0.95 for 95 %",
                       occupation);
  return true;
}

// "len_linkers:": the nucleotides of every linker, at least one.
bool readlinkerlength(const keylines::KeyLine& k, int32_t& n_linkers) {
  const std::optional<std::string> word = keylines::read_number(k, n_linkers);
  if (!word) return false;
  if (n_linkers < 1) refusesectionvalue(k, *word, "lies below 1: a linker holds at least one nucleotide");
  return true;
}

// "min_dist_steric:": the distance below which two atoms of a cage clash;
// 0 turns the clash test off.
void readstericdistance(const keylines::KeyLine& k, float& min_dist_steric) {
  const std::optional<std::string> word = keylines::read_number(k, min_dist_steric);
  if (word && min_dist_steric < 0.0f)
    refusesectionvalue(k, *word, "lies below 0: it is a distance, and 0 turns the clash test off");
}

// What follows a required key that the section read leaves out: the
// section named by the line of its header, since a run in mode 3 reads
// several; a file without a header has none to name.
std::string missingfromsection(const std::vector<std::string>& lines, const cinterface::tsectionlines& read) {
  const int32_t header = read.first - 1;  // 0-based
  const bool has_header =
      header >= 0 && header < static_cast<int32_t>(lines.size()) &&
      cinterface::configurekeyline(lines[static_cast<size_t>(header)], cinterface::kSectionWidth).key ==
          kGeometriesKeys[0].key;
  if (!has_header) return " is missing: configure.dat holds no Geometries: section, and the key has no default";
  return " is missing from the Geometries: section of line " + std::to_string(header + 1) + ", and has no default";
}

// The unit "R_expand:" is read in: angstrom, but for the hull of
// positions.dat (shape 116) on the cage road, which it scales as a factor of
// the point file's coordinates.
keylines::Unit sizeunit(const tsection& sec, bool cage_road) {
  return cage_road && sec.have_number && sec.shape.num_shape == kHullShape ? keylines::Unit::size
                                                                           : keylines::Unit::angstrom;
}

// The lines of a section, each applied at once, "number:" first, on
// whichever line it stands: the shape it names says what "R_expand:"
// measures. An analytic body (run mode 3) takes its number as it stands:
// 117 to 122, anything else stops with code 4; its size must be above 0 and
// never starts the scan. In every other run mode a number above 116 goes
// through the shape menu and "R_expand: 0" on the sixth line of the file
// asks for the scan. The hull of the point file (116) fills 0.75 of its
// edges unless the section gives its own "occupation:", on whatever line.
void readsection(const std::vector<std::string>& lines, const cinterface::tsectionlines& read, bool analytic,
                 tmodel& in_model, tsection& sec) {
  tshape& shape = sec.shape;
  shape.elect_density = 1.0;
  shape.occupation = static_cast<double>(0.95f);
  bool have_occupation = false;
  const bool cage_road = !analytic && in_model.tip_modelage <= 2;
  const auto keyline = [&lines](int32_t i) {
    return cinterface::configurekeyline(lines[static_cast<size_t>(i)], cinterface::kSectionWidth,
                                        static_cast<size_t>(i + 1));
  };
  for (int32_t i = read.first; i < read.first + read.count; ++i) {
    if (cinterface::configurekeyline(lines[static_cast<size_t>(i)], cinterface::kSectionWidth).key != "number:")
      continue;
    const keylines::KeyLine k = keyline(i);
    if (readsectionnumber(k, analytic, cage_road, shape.num_shape)) {
      sec.have_number = true;
      shape.lines.number = k.number;
    }
  }
  for (int32_t i = read.first; i < read.first + read.count; ++i) {
    const int32_t line_number = i + 1;
    keylines::KeyLine k = keyline(i);
    if (k.key.empty() || k.key == "number:") continue;
    if (k.key == "elec_dens:") {
      if (const std::optional<std::string> word = keylines::read_number(k, shape.elect_density)) {
        sec.density_word = *word;
        shape.lines.elec_dens = k.number;
      }
    } else if (k.key == "occupation:") {
      if (readoccupation(k, shape.occupation)) have_occupation = true;
    } else if (k.key == "len_linkers:") {
      if (readlinkerlength(k, shape.n_linkers)) {
        sec.have_linkers = true;
        shape.lines.len_linkers = k.number;
      }
    } else if (k.key == "kind_linker_model:") {
      int32_t kind = 0;
      if (keylines::read_number(k, kind)) {
        sec.have_kind = true;
        sec.tip_model = kit::wrap_add(kind, 6);
        while (sec.tip_model != 7 && sec.tip_model != 8) {
          askagainparameter_i(sec.tip_model, kLinkerQuestion);
          sec.tip_model = kit::wrap_add(sec.tip_model, 6);
        }
      }
    } else if (k.key == "min_dist_steric:") {
      readstericdistance(k, in_model.min_dist_steric);
    } else if (k.key == "R_expand:") {
      k.unit = sizeunit(sec, cage_road);
      if (const std::optional<std::string> word = readsectionsize(k, analytic, cage_road, shape.expansion_factor)) {
        sec.have_r_expand = true;
        sec.size_word = *word;
        shape.lines.r_expand = k.number;
        // A later R_expand: line replaces the size, and the scan with it.
        sec.scan_due = !analytic && shape.expansion_factor == 0.0 && line_number == kScanLine;
      }
    }
  }
  if (shape.num_shape == kHullShape && !have_occupation) shape.occupation = 0.75;
  const std::string missing = missingfromsection(lines, read);
  if (!sec.have_number) errormensagens(4, "number:" + missing);
  if (!sec.have_linkers) errormensagens(4, "len_linkers:" + missing);
  if (!sec.have_kind) errormensagens(4, "kind_linker_model:" + missing);
  if (!sec.have_r_expand) errormensagens(4, "R_expand:" + missing);
  checksectionsize(shape, cage_road);
}

// The sections of one analytic body, in file order: one number, as many
// sections as the body has dimensions, rising radii for the shelled spheres
// and one density for the others, and an intensity at q = 0, by which its
// curve is divided, that is not zero to rounding. Each failure stops the run
// naming the key, the values and the rule, led by the line of the value it
// refuses (`lines`, each section's): a number or a size of a later section,
// a density that differs from the first; the body's number for a count of
// sections, the first density for no contrast.
void checkanalyticbody(const std::vector<double>& sizes, const std::vector<double>& densities,
                       const std::vector<int32_t>& numbers, const std::vector<std::string>& size_words,
                       const std::vector<std::string>& density_words, const std::vector<tshapelines>& lines) {
  using kit::configure_line_lead;
  using kit::fmt::as_written;
  const int32_t number = numbers.front();
  const std::string body = "body " + std::to_string(number);
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] != number)
      errormensagens(4, configure_line_lead(lines[i].number) + "number: " + std::to_string(number) + " and " +
                            std::to_string(numbers[i]) +
                            " in the Geometries: sections of one run: every section is a dimension of one body");
  const int32_t dimensions = intensity::dimensionsofbody(number);
  if (static_cast<int32_t>(numbers.size()) != dimensions)
    errormensagens(4, configure_line_lead(lines.front().number) + "Geometries: " + body + " has " +
                          std::to_string(dimensions) + " dimensions, one Geometries: section each, and the run gives " +
                          std::to_string(numbers.size()));
  if (number == 118 || number == 119)
    for (size_t i = 1; i < sizes.size(); ++i)
      if (!(sizes[i - 1] < sizes[i]))
        errormensagens(4, configure_line_lead(lines[i].r_expand) + "R_expand: " + as_written(size_words[i], sizes[i]) +
                              " after " + as_written(size_words[i - 1], sizes[i - 1]) + ": the radii of " + body +
                              " rise from section to section, the core's first");
  if (number >= 120)
    for (size_t i = 1; i < densities.size(); ++i)
      if (densities[i] != densities.front())
        errormensagens(4, configure_line_lead(lines[i].elec_dens) +
                              "elec_dens: " + as_written(density_words.front(), densities.front()) + " and " +
                              as_written(density_words[i], densities[i]) + ": " + body +
                              " is of one density, the same in every section");
  const int32_t n = static_cast<int32_t>(sizes.size());
  const std::string refusal = intensity::zerocontrastrefusal(kit::View<const double>(sizes.data(), n),
                                                             kit::View<const double>(densities.data(), n), number,
                                                             density_words);
  if (!refusal.empty()) errormensagens(4, configure_line_lead(lines.front().elec_dens) + refusal);
}

// The sew mode of the cage a run builds at the size the scan finds: that of
// its kind_linker_model: (read as tip_model 7 or 8) on the cage road (run
// modes 2 and below); a run that builds no cage needs only the scan's trial
// cages' template.
int32_t scannedcagesew(int32_t tip_model, int32_t tip_modelage) {
  const bool cage_road = tip_modelage <= 2;
  const std::optional<tsewsetting> setting = atomsewsetting(tip_model);
  return cage_road && setting ? setting->sew : kTemplateLinkerSew;
}

}  // namespace

std::vector<cinterface::tconfigurekey> geometrieskeys() {
  return {std::begin(kGeometriesKeys), std::end(kGeometriesKeys)};
}

std::vector<cinterface::tsectionlines> geometriessections(const std::vector<std::string>& lines, int32_t in_n_lines,
                                                         bool analytic) {
  std::vector<cinterface::tsectionlines> sections;
  int32_t next = 0;
  while (findsection(lines, in_n_lines, next)) {
    sections.push_back(cinterface::sectionafter(lines, in_n_lines, next - 1));
    if (!analytic) break;
    // The next header is looked for from the line that ends this section.
    next = sections.back().first + sections.back().count;
  }
  return sections;
}

void copymodelsettings(tmodel& in_model, const std::array<double, 3>& modelage_disp, double radius_physical,
                       std::string_view file_pattern, bool in_mc, int32_t tip_modelage) {
  in_model.make_mc = in_mc;
  in_model.file_modelage = kit::fixed(file_pattern, kit::kFileNameLen);
  in_model.tip_modelage = tip_modelage;
  in_model.radius_physical = radius_physical;
  in_model.n_shapes_poly = kit::real_to_i4(modelage_disp[0]);
  in_model.std_shapes = kit::real_to_i4(modelage_disp[1]);
  in_model.std = modelage_disp[2];
  initshapes(in_model);
}

void readinfilemodelageatom(tmodel& in_model, const std::array<double, 3>& modelage_disp, double radius_physical,
                            std::string_view file_pattern, bool in_mc, int32_t in_n_lines, int32_t tip_modelage,
                            double& elect_normal) {
  copymodelsettings(in_model, modelage_disp, radius_physical, file_pattern, in_mc, tip_modelage);

  const auto lines = cinterface::openconfigure();
  if (!lines) {
    errormensagens(1, kit::fixed(cinterface::kConfigureFile, kit::kFileNameLen));
    cinterface::stopconfigureunopenable();
  }
  const kit::ReadingEncoding reading(cinterface::kConfigureFile, kit::file_encoding_of(*lines));
  const bool analytic = tip_modelage == 3;
  std::vector<cinterface::tsectionlines> sections = geometriessections(*lines, in_n_lines, analytic);
  if (sections.empty()) {
    kit::say(" Problems for read modelage parameters in file configure.dat ");
    // A section of no line: it gives none of its required keys.
    sections.push_back({std::min(in_n_lines, static_cast<int32_t>(lines->size())), 0});
  }

  in_model.number_dimensions = 1;
  in_model.balls_density = static_cast<double>(0.001f);
  in_model.elect_density_extern = 1.0;
  if (tip_modelage != 3) in_model.expansionradius_extern = 0.0;
  elect_normal = 0.0;

  if (analytic) {
    // Run mode 3: every section gives one dimension of the analytic body,
    // appended to the ring in file order.
    std::vector<double> sizes, densities;
    std::vector<int32_t> numbers;
    std::vector<std::string> size_words, density_words;
    std::vector<tshapelines> key_lines;
    for (const cinterface::tsectionlines& section : sections) {
      tsection sec;
      readsection(*lines, section, true, in_model, sec);
      sizes.push_back(sec.shape.expansion_factor);
      densities.push_back(sec.shape.elect_density);
      numbers.push_back(sec.shape.num_shape);
      size_words.push_back(sec.size_word);
      density_words.push_back(sec.density_word);
      key_lines.push_back(sec.shape.lines);
      insertshapesatom(sec.shape, in_model, sec.tip_model, true);
    }
    checkanalyticbody(sizes, densities, numbers, size_words, density_words, key_lines);
    in_model.number_dimensions = static_cast<int32_t>(numbers.size());
  } else {
    tsection sec;
    readsection(*lines, sections.front(), false, in_model, sec);
    if (sec.scan_due) {
      tconfigurefile file{&*lines, kScanLine, in_n_lines};
      cagesizescan()(sec.shape.num_shape, sec.shape.expansion_factor, in_model.sizes_r_expand,
                     sec.shape.occupation, sec.shape.n_linkers, scannedcagesew(sec.tip_model, tip_modelage), file);
    }
    insertshapesatom(sec.shape, in_model, sec.tip_model);
  }

  makeindexshapes(in_model);
  calculedenselectnormal(in_model, elect_normal);
  in_model.elect_normal = elect_normal;

  // Run mode 4 also names the ready bead model it reads.
  if (tip_modelage == 4) readinputmodel(in_model, *lines, in_n_lines);
}

}  // namespace cmodelage2
