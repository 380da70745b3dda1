#pragma once
// The configuration reader: fills the run record from "configure.dat".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/configurefile.hpp"
#include "driver/tmodelsimu.hpp"

namespace cinterface {

// What the general keys hand to the section readers: the line count of
// "configure.dat" and the two polydispersity triples (number of size groups,
// Gaussian points per standard deviation, dispersion).
struct tgeneralkeys {
  int32_t n_lines = 0;
  std::array<double, 3> modelage_disp{};
  std::array<double, 3> intensity_disp{};
  // The size-average keys as written ("" for a key not given), in the order
  // "number_shapes:", "dispersion_radius:", "n_std:", and whether
  // "make_all_models: 1" hands them to the model.
  std::array<std::string, 3> size_average_words{};
  bool model_polydispersion = false;
};

// The general keys of "configure.dat", in the order they are looked for.
std::vector<tconfigurekey> generalkeys();

// The first part of readinfileparametersatom: the stop without
// "configure.dat", the judgement of every key line (configurekeys.hpp: a
// line shaped like a key no reader knows stops the run before any value is
// read; a key outside its section's lines stops it, and a key the run mode
// does not use, or a word after a value that may be a unit other than its
// key's, gets a notice line, once the run mode is known), the
// defaults, the general keys of every line, the road flags and the triples,
// with their checks (a value refused while it is read, naming the key, the
// value and the rule: a "number_shapes:", "n_std:" or "dispersion_radius:"
// below 0, a "tip_poly:" other than 1 to 3; the model
// polydispersity switch with a run mode above 2). No section is read.
tgeneralkeys readgeneralkeys(tmodelsimu& in_shelf);

// Judges the size average of a run that takes one (the analytic road, and
// the model of a cage run with "make_all_models: 1"). An average needs all
// three keys: "number_shapes:" above 1, "dispersion_radius:" and "n_std:"
// above 0. When some ask for it and the others are missing, the run stops
// (code 4 of the driver reporter) naming the missing keys and those given;
// when one of the others is written as one size (number_shapes: 1 or 0,
// dispersion_radius: 0, n_std: 0), a notice line says the run computes one
// size, and the run record and the triples it takes are set to one size
// (1, 0, 0), so that its report shows what was computed. In a cage run
// "make_all_models: 1" asks for size groups itself: with no key asking for
// an average (none given, or each written as one size) a notice line says
// the run builds one cage at R_expand:, one size group, and a notice of one
// size is worded so too.
void judgesizeaverage(tmodelsimu& in_shelf, tgeneralkeys& g);

// Reads the general keys on every line of "configure.dat" (a run without
// the file stops, creating nothing), derives the road flags and the two
// polydispersity triples, stops a run mode that has no road or computes
// nothing (refuserunmodewithoutroad: 5, above 5, below -1), judges the size
// average (judgesizeaverage), then reads the
// "Geometries:" section into the model
// and, when "calcule_int:" is 1, the "Input_Intensity" section into the
// intensity record: a file without that section stops an analytic or a bead
// run (code 4 naming "Input_Intensity"); a cage run, which computes no
// intensity, goes on without it.
void readinfileparametersatom(tmodelsimu& in_shelf);

}  // namespace cinterface
