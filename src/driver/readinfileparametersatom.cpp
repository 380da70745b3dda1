#include "driver/readinfileparametersatom.hpp"

#include <array>
#include <string>

#include "driver/configurefile.hpp"
#include "driver/configurekeys.hpp"
#include "driver/errormensagensinterface.hpp"
#include "driver/readinfileintenstiy.hpp"
#include "driver/readinfilemodelageatom.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace cinterface {

namespace {

constexpr double kSizeGroupRow = 3.0;  // values of a size group's row

// A switch read as a single-precision real: 0 turns it off, 1 on; any other
// value stops the run naming the key and the value.
void readswitch(const tkeyline& k, bool& flag) {
  float v = 0.0f;
  if (!readkeyvalue(k, v)) return;
  if (v != 0.0f && v != 1.0f)
    errormensagensinterface(4, k.key + " " + std::string(keyvalueword(k)) + " is neither 0 nor 1");
  flag = v == 1.0f;
}

// "file:": the base name of every output file, taken as written
// (readkeyname's rules) and only of the characters of safebasename; any
// other stops the run, naming the key and the name.
void readbasename(tmodelsimu& in_shelf, const tkeyline& k) {
  const std::string name = readkeyname(k);
  if (name.empty()) return;
  if (!safebasename(name))
    errormensagensinterface(4, "file: " + name + " holds a character other than letters, digits, . _ + and -");
  in_shelf.file_pattern_out = kit::fixed(name, kit::kFileNameLen);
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

// What the general keys are read into: the shelf, and the model
// polydispersity switch, which is no member of it.
struct tgeneralreading {
  tmodelsimu& shelf;
  bool model_polydispersion = false;
};

void readrunmode(tgeneralreading& g, const tkeyline& k) { readkeyvalue(k, g.shelf.tip_modelage); }
void readintensityswitch(tgeneralreading& g, const tkeyline& k) { readswitch(k, g.shelf.make_intensity); }
void readnothing(tgeneralreading&, const tkeyline&) {}
void readbeadradius(tgeneralreading& g, const tkeyline& k) { readkeyvalue(k, g.shelf.radius_physical); }
void readbase(tgeneralreading& g, const tkeyline& k) { readbasename(g.shelf, k); }
void readweighting(tgeneralreading& g, const tkeyline& k) { readkeyvalue(k, g.shelf.tip_polydispersion); }
void readmodelswitch(tgeneralreading& g, const tkeyline& k) { readswitch(k, g.model_polydispersion); }
// An even count of size groups is raised by one.
void readsizegroups(tgeneralreading& g, const tkeyline& k) {
  if (readkeyvalue(k, g.shelf.n_shapes) && g.shelf.n_shapes % 2 == 0) ++g.shelf.n_shapes;
}
void readdispersion(tgeneralreading& g, const tkeyline& k) { readkeyvalue(k, g.shelf.std); }
void readdeviations(tgeneralreading& g, const tkeyline& k) { readkeyvalue(k, g.shelf.std_shapes); }

// The general keys, what reads each and which run modes use it. A cage run
// computes no intensity, so no bead radius or weighting either; the size
// groups of the model need "make_all_models: 1", which only a cage run
// takes; a bead run takes no size average; "make_fit:" is accepted without
// effect. The base name asks for no work: every run takes it without a
// word, though a cage names its files after its polyhedron.
struct tgeneralkey {
  tconfigurekey use;
  void (*read)(tgeneralreading&, const tkeyline&);
};

constexpr tgeneralkey kGeneralKeys[] = {
    {{"tip_modelage:", kEveryRun}, readrunmode},
    {{"calcule_int:", kAnalyticRuns | kBeadRuns, "0"}, readintensityswitch},
    {{"make_fit:", kNoRun, "0"}, readnothing},
    {{"radius_subunit:", kAnalyticRuns | kBeadRuns, "1"}, readbeadradius},
    {{"file:", kEveryRun}, readbase},
    {{"tip_poly:", kAnalyticRuns | kBeadRuns, "1"}, readweighting},
    {{"make_all_models:", kCageRuns, "0"}, readmodelswitch},
    {{"number_shapes:", kCageRuns | kAnalyticRuns, "1"}, readsizegroups},
    {{"dispersion_radius:", kCageRuns | kAnalyticRuns, "0"}, readdispersion},
    {{"n_std:", kCageRuns | kAnalyticRuns, "0"}, readdeviations},
};

// One general key line into the shelf; a key it does not know is passed
// over.
void readgeneralkey(tgeneralreading& g, const tkeyline& k) {
  for (const tgeneralkey& entry : kGeneralKeys) {
    if (k.key != entry.use.key) continue;
    entry.read(g, k);
    return;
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
    if (in_shelf.tip_modelage > 2) errormensagensinterface(4, "polidispersity definition");
    g.modelage_disp = configured;
  }
}

// Stops the run (code 4 of the driver reporter, naming "tip_modelage:") in a
// run mode that could only end with an empty result: run mode 5 takes its
// distance histogram from the file "H-<base>.dat", and no intensity mode turns
// a read histogram into intensities. Called as soon as the run mode is read,
// before any file is written.
void refuseemptyrunmode(int32_t tip_modelage) {
  constexpr int32_t kReadHistogramMode = 5;
  if (tip_modelage == kReadHistogramMode)
    errormensagensinterface(4, "tip_modelage: run mode 5 computes no intensity from a read histogram; the run stops");
}

}  // namespace

std::vector<tconfigurekey> generalkeys() {
  std::vector<tconfigurekey> keys;
  for (const tgeneralkey& entry : kGeneralKeys) keys.push_back(entry.use);
  return keys;
}

tgeneralkeys readgeneralkeys(tmodelsimu& in_shelf) {
  requireconfigure();
  const auto lines = openconfigure();
  if (!lines) {
    errormensagensinterface(1, kit::fixed(kConfigureFile, kit::kFileNameLen));
    stopconfigureunopenable();
  }
  refuseunknownkeys(*lines);
  tgeneralkeys g;
  g.n_lines = static_cast<int32_t>(lines->size());
  startgeneralsettings(in_shelf);
  tgeneralreading reading{in_shelf};
  for (const std::string& line : *lines) {
    const tkeyline k = splitkeyline(line, kGeneralWidth);
    if (k.key.empty()) continue;
    readgeneralkey(reading, k);
  }

  // Every size group has a row of size, weight and bead count in the
  // tables of the model and of the intensity.
  genericfunctions::checktablememory("number_shapes:",
                                     static_cast<double>(in_shelf.n_shapes) * kSizeGroupRow * sizeof(double));
  setroadflags(in_shelf);
  setdispersions(in_shelf, reading.model_polydispersion, g);
  refuseplacelesskeys(*lines, g.n_lines, in_shelf.tip_modelage);
  noteunusedkeys(*lines, in_shelf.tip_modelage);
  return g;
}

void readinfileparametersatom(tmodelsimu& in_shelf) {
  const tgeneralkeys g = readgeneralkeys(in_shelf);
  refuseemptyrunmode(in_shelf.tip_modelage);
  cmodelage2::readinfilemodelageatom(in_shelf.o_model, g.modelage_disp, in_shelf.radius_physical,
                                     in_shelf.file_pattern_out, in_shelf.make_mc, g.n_lines, in_shelf.tip_modelage,
                                     in_shelf.elect_normal);
  if (in_shelf.make_intensity &&
      !intensity::readinfileintenstiy(in_shelf.o_intensity, g.intensity_disp, in_shelf.radius_physical,
                                      in_shelf.elect_normal, g.n_lines))
    errormensagensinterface(4, "Input_Intensity: the section is missing from configure.dat, and calcule_int: 1 "
                               "asks for it");
}

}  // namespace cinterface
