#include "driver/readinfileparametersatom.hpp"

#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/configurefile.hpp"
#include "driver/configurekeys.hpp"
#include "driver/errormensagensinterface.hpp"
#include "driver/readinfileintenstiy.hpp"
#include "driver/readinfilemodelageatom.hpp"
#include "intensity/electdens.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace cinterface {

namespace {

constexpr double kSizeGroupRow = 3.0;  // values of a size group's row

// A switch read as a single-precision real: 0 turns it off, 1 on; any other
// value stops the run naming the line, the key and the value. True when the
// line gave a value.
bool readswitch(const keylines::KeyLine& k, bool& flag) {
  float v = 0.0f;
  const std::optional<std::string> word = keylines::read_number(k, v);
  if (!word) return false;
  if (v != 0.0f && v != 1.0f) keylines::refuse(k, k.key + " " + *word + " is neither 0 nor 1");
  flag = v == 1.0f;
  return true;
}

// "file:": the base name of every output file, taken as written
// (keylines::read_name's rules) and only of the characters of safebasename; any
// other stops the run, naming the line, the key and the name.
void readbasename(tmodelsimu& in_shelf, const keylines::KeyLine& k) {
  const std::string name = keylines::read_name(k);
  if (name.empty()) return;
  if (!safebasename(name))
    keylines::refuse(k, "file: " + name + " holds a character other than letters, digits, . _ + and -");
  in_shelf.file_pattern_out = kit::fixed(name, kit::kFileNameLen);
}

// "tip_poly:": how the size groups are weighted, 1 by the square of their
// volume, 2 by their volume, 3 alike; any other kind weights nothing.
void readpolydispersionkind(tmodelsimu& in_shelf, const keylines::KeyLine& k) {
  if (!keylines::read_number(k, in_shelf.tip_polydispersion)) return;
  if (!intensity::knownweighting(in_shelf.tip_polydispersion))
    keylines::refuse_value(k, intensity::kPolydispersionKinds);
}

// Each reader of a size-average key gives the value's word as written, or
// nullopt when the line gave none.
//
// "number_shapes:": the count of size groups, 0 or more; 0 and even counts
// are raised by one.
std::optional<std::string> readsizegroupcount(tmodelsimu& in_shelf, const keylines::KeyLine& k) {
  std::optional<std::string> word = keylines::read_number(k, in_shelf.n_shapes);
  if (!word) return word;
  if (in_shelf.n_shapes < 0) keylines::refuse_value(k, "lies below 0: it counts size groups");
  if (in_shelf.n_shapes % 2 == 0) ++in_shelf.n_shapes;
  return word;
}

// "dispersion_radius:" and "n_std:": the width of the size dispersion and
// how many of its standard deviations the size groups span, neither below 0.
std::optional<std::string> readdispersion(tmodelsimu& in_shelf, const keylines::KeyLine& k) {
  std::optional<std::string> word = keylines::read_number(k, in_shelf.std);
  if (word && in_shelf.std < 0.0)
    keylines::refuse_value(k, "lies below 0: it is the width of the size dispersion (0 for one size)");
  return word;
}

std::optional<std::string> readdispersionspan(tmodelsimu& in_shelf, const keylines::KeyLine& k) {
  std::optional<std::string> word = keylines::read_number(k, in_shelf.std_shapes);
  if (word && in_shelf.std_shapes < 0)
    keylines::refuse_value(k, "lies below 0: it counts the standard deviations the size groups span");
  return word;
}

// "a", "a and b", "a and b and c".
std::string joinedwithand(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : " and ") + items[i];
  return text;
}

// The general settings before any line is read.
void startgeneralsettings(tmodelsimu& in_shelf) {
  in_shelf.tip_modelage = 2;
  in_shelf.make_intensity = false;
  in_shelf.radius_physical = 1.0;
  in_shelf.tip_polydispersion = 1;
  in_shelf.n_shapes = 1;
  in_shelf.std = 0.0;
  in_shelf.std_shapes = 0;
  in_shelf.file_pattern_out = kit::fixed("outputfile", kit::kFileNameLen);
}

// The general keys, which run modes use each and the unit of each. A cage
// run computes no intensity, so no bead radius or weighting either; the
// size groups of the model need "make_all_models: 1", which only a cage run
// takes; a bead run takes no size average; "make_fit:" is accepted without
// effect. The base name asks for no work: every run takes it without a
// word, though a cage names its files after its polyhedron.
constexpr tconfigurekey kGeneralKeys[] = {
    {.key = "tip_modelage:", .runs = kEveryRun, .fallback = "2", .whole_numbers = true},
    {.key = "calcule_int:", .runs = kAnalyticRuns | kBeadRuns, .idle = "0", .fallback = "0"},
    {.key = "make_fit:", .runs = kNoRun, .idle = "0"},
    {.key = "radius_subunit:", .runs = kAnalyticRuns | kBeadRuns, .idle = "1", .unit = keylines::Unit::angstrom,
     .fallback = "1"},
    {.key = "file:", .runs = kEveryRun, .value = keylines::KeyValue::name, .fallback = "outputfile"},
    {.key = "tip_poly:", .runs = kAnalyticRuns | kBeadRuns, .idle = "1", .fallback = "1", .whole_numbers = true},
    {.key = "make_all_models:", .runs = kCageRuns, .idle = "0", .fallback = "0"},
    {.key = "number_shapes:",
     .runs = kSizeGroupRuns | kAnalyticRuns,
     .idle = "1",
     .fallback = "1",
     .whole_numbers = true},
    {.key = "dispersion_radius:", .runs = kSizeGroupRuns | kAnalyticRuns, .idle = "0",
     .unit = keylines::Unit::size_dispersion, .fallback = "0"},
    {.key = "n_std:", .runs = kSizeGroupRuns | kAnalyticRuns, .idle = "0", .fallback = "0", .whole_numbers = true},
};

// Where each size-average key's word stands in tgeneralkeys::size_average_words.
constexpr size_t kShapesWord = 0, kWidthWord = 1, kSpanWord = 2;

// One general key line into the shelf; "make_all_models:" sets
// model_polydispersion, a size-average key keeps its word as written in
// g, a key it does not know is passed over. A key checked once every line
// is read keeps the line that gave its value (tgenerallines).
void readgeneralkey(tmodelsimu& in_shelf, const keylines::KeyLine& k, bool& model_polydispersion, tgeneralkeys& g) {
  // A size-average key keeps its word as written, and its line.
  auto keep = [&k, &g](const std::optional<std::string>& word, size_t at, size_t& line) {
    if (!word) return;
    g.size_average_words[at] = *word;
    line = k.number;
  };
  tgenerallines& lines = in_shelf.general_lines;
  if (k.key == "tip_modelage:") {
    if (keylines::read_number(k, in_shelf.tip_modelage)) lines.tip_modelage = k.number;
  } else if (k.key == "calcule_int:") {
    if (readswitch(k, in_shelf.make_intensity)) lines.calcule_int = k.number;
  } else if (k.key == "make_fit:") {
    // accepted, without effect
  } else if (k.key == "radius_subunit:") {
    if (const std::optional<std::string> word = keylines::read_number(k, in_shelf.radius_physical)) {
      in_shelf.radius_subunit_written = *word;
      lines.radius_subunit = k.number;
    }
  } else if (k.key == "file:") {
    readbasename(in_shelf, k);
  } else if (k.key == "tip_poly:") {
    readpolydispersionkind(in_shelf, k);
  } else if (k.key == "make_all_models:") {
    if (readswitch(k, model_polydispersion)) lines.make_all_models = k.number;
  } else if (k.key == "number_shapes:") {
    keep(readsizegroupcount(in_shelf, k), kShapesWord, lines.number_shapes);
  } else if (k.key == "dispersion_radius:") {
    keep(readdispersion(in_shelf, k), kWidthWord, lines.dispersion_radius);
  } else if (k.key == "n_std:") {
    keep(readdispersionspan(in_shelf, k), kSpanWord, lines.n_std);
  }
}

// The road flags of the run mode: Monte Carlo for 1, 4 and 5, the
// deterministic model for 2, the analytic body for 3.
void setroadflags(tmodelsimu& in_shelf) {
  in_shelf.make_mc = false;
  in_shelf.make_theorical = false;
  in_shelf.make_deterministic = false;
  switch (in_shelf.tip_modelage) {
    case 1:
    case 4:
    case 5: in_shelf.make_mc = true; break;
    case 2: in_shelf.make_deterministic = true; break;
    case 3: in_shelf.make_theorical = true; break;
    default: break;
  }
}

// The polydispersity triples: the intensity always takes the configured
// one, the model only with "make_all_models: 1" (refused above run mode 2).
void setdispersions(const tmodelsimu& in_shelf, bool model_polydispersion, tgeneralkeys& g) {
  const std::array<double, 3> configured{static_cast<double>(in_shelf.n_shapes),
                                         static_cast<double>(in_shelf.std_shapes), in_shelf.std};
  g.modelage_disp = {1.0, 0.0, 0.0};
  g.intensity_disp = configured;
  if (model_polydispersion) {
    if (in_shelf.tip_modelage > 2)
      errormensagensinterface(4,
                              configure_line_lead(in_shelf.general_lines.make_all_models) +
                                  "polidispersity definition: make_all_models: 1 makes the size groups of a DNA cage "
                                  "(run mode 2, or -1, 0, 1) only, and this run is in run mode " +
                                  std::to_string(in_shelf.tip_modelage) +
                                  "; number_shapes:, dispersion_radius: and n_std: average an analytic body's "
                                  "intensity without it");
    g.modelage_disp = configured;
  }
}

// Stops the run (code 4 of the driver reporter, naming the line of
// "tip_modelage:") in a run mode that has no road or could only end with an
// empty result. The
// roads are the cage (2, and -1, 0 and 1, which build it alike), the
// analytic body (3) and the ready bead model (4). Run mode 5 takes its
// distance histogram from the file "H-<base>.dat", and no intensity mode
// turns a read histogram into intensities; 6 and above build no model and
// below -1 none is defined. Called as soon as the run mode is read, before
// any section is read or any file written.
void refuserunmodewithoutroad(int32_t tip_modelage, size_t line) {
  constexpr int32_t kReadHistogramMode = 5;
  constexpr int32_t kLowestMode = -1, kHighestMode = 4;
  const std::string lead = configure_line_lead(line);
  if (tip_modelage == kReadHistogramMode)
    errormensagensinterface(
        4, lead + "tip_modelage: run mode 5 computes no intensity from a read histogram; the run stops");
  if (tip_modelage < kLowestMode || tip_modelage > kHighestMode)
    errormensagensinterface(4, lead + "tip_modelage: " + std::to_string(tip_modelage) +
                                   " is no run mode: 2 (or -1, 0, 1) builds a DNA cage, 3 the intensity of an "
                                   "analytic body, 4 that of a bead model");
}

// A configure.dat saved as UTF-16, or a file that is no text, would read as
// lines of no key: the run would go on with every default and stop at the
// first required key as if it were missing. It is named for what it is
// instead (kit::not_plain_text).
void refusenontext(const std::vector<std::string>& lines) {
  const std::string file(kConfigureFile);
  if (const std::optional<std::string> why = kit::not_plain_text(file, lines))
    errormensagensinterface(4, file + " " + *why);
}

// "calcule_int: 1": the Input_Intensity section into the intensity record.
// A run that computes an intensity (analytic or bead) stops without the
// section; a cage run computes none, has named calcule_int: and the section
// in notice lines as keys it does not use, and goes on without reading
// them. Only a bead run keeps pair histograms, and so reads the keys of its
// histograms.
void readintensitysection(tmodelsimu& in_shelf, const tgeneralkeys& g) {
  constexpr int32_t kBeadMode = 4;
  const bool cage_run = in_shelf.tip_modelage <= 2;
  if (cage_run) return;
  if (!intensity::readinfileintenstiy(in_shelf.o_intensity, g.intensity_disp, in_shelf.radius_physical,
                                      in_shelf.elect_normal, g.n_lines, in_shelf.tip_modelage == kBeadMode))
    errormensagensinterface(4, "Input_Intensity: the section is missing from configure.dat, and calcule_int: 1 "
                               "asks for it");
}

// The size-average keys as the run reads them: those whose value asks for
// an average, those written as one size (number_shapes: 1 or 0,
// dispersion_radius: 0, n_std: 0), each with its value as written, and
// those missing.
constexpr size_t kSizeAverageKeys = 3;
struct tsizekeys {
  std::vector<std::string> asking, one_size, missing;
};

tsizekeys sortsizekeys(const tmodelsimu& in_shelf, const tgeneralkeys& g) {
  struct tsizekey {
    std::string_view key;
    const std::string& word;
    bool asks;  // the value asks for an average
  };
  const std::array<tsizekey, kSizeAverageKeys> keys{{
      {"number_shapes:", g.size_average_words[kShapesWord], in_shelf.n_shapes > 1},
      {"dispersion_radius:", g.size_average_words[kWidthWord], in_shelf.std > 0.0},
      {"n_std:", g.size_average_words[kSpanWord], in_shelf.std_shapes > 0},
  }};
  tsizekeys sorted;
  for (const tsizekey& k : keys) {
    const std::string written = std::string(k.key) + " " + k.word;
    if (k.asks)
      sorted.asking.push_back(written);
    else if (k.word.empty())
      sorted.missing.emplace_back(k.key);
    else
      sorted.one_size.push_back(written);
  }
  return sorted;
}

// What a size average takes.
constexpr std::string_view kSizeAverageRule = "number_shapes: above 1, dispersion_radius: above 0 and n_std: above 0";

// "<keys> is missing" or "<keys> are missing".
std::string missingtext(const std::vector<std::string>& missing) {
  return joinedwithand(missing) + (missing.size() == 1 ? " is" : " are") + " missing";
}

// "<keys> makes one size" or "<keys> make one size".
std::string onesizetext(const std::vector<std::string>& one_size) {
  return joinedwithand(one_size) + (one_size.size() == 1 ? " makes" : " make") + " one size";
}

// A size average that some keys ask for and the others do not give: the run
// stops when they are missing, naming them and those given; when one of
// them is written as one size, a notice says what the run computes instead:
// one size, or for a cage (make_all_models: 1, which asks for size groups
// itself, with or without a key asking) one cage at R_expand:, one size
// group.
void saysizeaverageofone(const tsizekeys& keys, bool cage) {
  const std::string closing =
      cage ? "; the run builds one cage at R_expand:, one size group." : "; the run computes one size.";
  if (keys.asking.empty()) {
    std::string given;
    if (!keys.one_size.empty()) given = onesizetext(keys.one_size);
    if (!keys.missing.empty()) given += (given.empty() ? "" : ", and ") + missingtext(keys.missing);
    kit::say_message("Notice: make_all_models: 1 asks for size groups, which take " + std::string(kSizeAverageRule) +
                     "; " + given + closing);
    return;
  }
  const std::string ask = joinedwithand(keys.asking) + (keys.asking.size() == 1 ? " asks" : " ask") +
                          " for a size average, which takes " + std::string(kSizeAverageRule);
  if (keys.one_size.empty())
    errormensagensinterface(4, missingtext(keys.missing) + ", and " + ask + " (number_shapes: 1 for one size)");
  kit::say_message("Notice: " + onesizetext(keys.one_size) + ", and " + ask + closing);
}

}  // namespace

std::vector<tconfigurekey> generalkeys() { return {std::begin(kGeneralKeys), std::end(kGeneralKeys)}; }

tgeneralkeys readgeneralkeys(tmodelsimu& in_shelf) {
  requireconfigure();
  const auto lines = openconfigure();
  if (!lines) {
    errormensagensinterface(1, kit::fixed(kConfigureFile, kit::kFileNameLen));
    stopconfigureunopenable();
  }
  // A file saved as UTF-16 is refused as such, not as one read as
  // Windows-1252.
  refusenontext(*lines);
  const kit::ReadingEncoding reading(kConfigureFile, kit::file_encoding_of(*lines));
  refuseunknownkeys(*lines);
  tgeneralkeys g;
  g.n_lines = static_cast<int32_t>(lines->size());
  startgeneralsettings(in_shelf);
  bool model_polydispersion = false;
  for (size_t i = 0; i < lines->size(); ++i) {
    const keylines::KeyLine k = configurekeyline((*lines)[i], kGeneralWidth, i + 1);
    if (k.key.empty()) continue;
    readgeneralkey(in_shelf, k, model_polydispersion, g);
  }
  g.model_polydispersion = model_polydispersion;
  refuserepeatedgeneralkeys(*lines);

  // Every size group has a row of size, weight and bead count in the
  // tables of the model and of the intensity.
  genericfunctions::checktablememory(configure_line_lead(in_shelf.general_lines.number_shapes) + "number_shapes:",
                                     static_cast<double>(in_shelf.n_shapes) * kSizeGroupRow * sizeof(double));
  setroadflags(in_shelf);
  setdispersions(in_shelf, model_polydispersion, g);
  const truncase run{in_shelf.tip_modelage, model_polydispersion, in_shelf.make_intensity};
  refusenamedkeys(*lines, g.n_lines, run);
  refuseplacelesskeys(*lines, g.n_lines, in_shelf.tip_modelage);
  refuserepeatedkeys(*lines, g.n_lines, in_shelf.tip_modelage);
  refusewrappedvalues(*lines);
  refuseemptyrequiredkeys(*lines, g.n_lines, run);
  noteunusedkeys(*lines, run);
  noteunreadintensity(*lines, g.n_lines, in_shelf.tip_modelage, in_shelf.make_intensity);
  return g;
}

void judgesizeaverage(tmodelsimu& in_shelf, tgeneralkeys& g) {
  // The analytic road averages its intensity over sizes; a cage run's model
  // takes size groups only with make_all_models: 1 (refused above run mode
  // 2); a bead run takes none, and its notice lines name the keys.
  constexpr int32_t kAnalyticMode = 3;
  const bool cage = g.model_polydispersion;
  const bool averages = cage ? in_shelf.tip_modelage < kAnalyticMode : in_shelf.tip_modelage == kAnalyticMode;
  if (!averages) return;
  const tsizekeys keys = sortsizekeys(in_shelf, g);
  if (keys.asking.size() == kSizeAverageKeys) return;
  // An analytic body that no key asks to average is of one size, as meant;
  // make_all_models: 1 asks for size groups itself.
  if (keys.asking.empty() && !cage) return;
  saysizeaverageofone(keys, cage);
  in_shelf.n_shapes = 1;
  in_shelf.std = 0.0;
  in_shelf.std_shapes = 0;
  const std::array<double, 3> one{1.0, 0.0, 0.0};
  g.intensity_disp = one;
  if (cage) g.modelage_disp = one;
}

void readinfileparametersatom(tmodelsimu& in_shelf) {
  tgeneralkeys g = readgeneralkeys(in_shelf);
  refuserunmodewithoutroad(in_shelf.tip_modelage, in_shelf.general_lines.tip_modelage);
  judgesizeaverage(in_shelf, g);
  cmodelage2::readinfilemodelageatom(in_shelf.o_model, g.modelage_disp, in_shelf.radius_physical,
                                     in_shelf.file_pattern_out, in_shelf.make_mc, g.n_lines, in_shelf.tip_modelage,
                                     in_shelf.elect_normal);
  if (in_shelf.make_intensity) readintensitysection(in_shelf, g);
}

}  // namespace cinterface
