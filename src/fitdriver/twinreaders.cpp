/*
 * Sets up a simulation record for a fit run. Fixed settings go in first, a pass over the
 * configuration lines then picks up the output base name, and that name is checked before the
 * model reader and lastly the intensity reader are called. Both public functions lead to the same
 * code.
 */
#include "fitdriver/twinreaders.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "driver/configurefile.hpp"
#include "driver/errormensagensinterface.hpp"
#include "driver/fitconfigurekeys.hpp"
#include "driver/readinfileintenstiy.hpp"
#include "driver/readinfilemodelagesas2d.hpp"
#include "fitdriver/lines.hpp"
#include "runtime/text.hpp"
#include "util/matrix_file_names.hpp"

namespace cinterface {

namespace {

void readfitconfiguration(tmodelsimu& in_shelf) {
  const std::optional<std::vector<std::string>> lines = openconfigure();
  if (!lines) {
    genericfunctions::report_open_failure(kConfigureFile);
    stopconfigureunopenable();
  }
  const kit::ReadingEncoding reading(kConfigureFile, kit::file_encoding_of(*lines));
  const int32_t count = static_cast<int32_t>(lines->size());
  // These settings do not come from the lines scanned below, which supply only the output name.
  in_shelf.tip_modelage = 4;
  in_shelf.make_intensity = true;
  in_shelf.radius_physical = 1.0;
  in_shelf.tip_polydispersion = 1;
  in_shelf.n_shapes = 1;
  in_shelf.std = 0.0;
  in_shelf.std_shapes = 0;
  for (const std::string& line : *lines) {
    std::string buffer = fitdata::linebuffer(line);
    std::string key;
    // The key must start in column 1: an indented line yields a lone blank as its token, fails to
    // read and is skipped.
    if (!fitdata::readitem(fitdata::firsttoken(buffer), key)) continue;
    // Padding both sides to one length makes trailing blanks irrelevant.
    if (kit::fixed(key, kit::kFileNameLen) != kit::fixed(kFileOutKey, kit::kFileNameLen)) continue;
    fitdata::removefirsttoken(buffer);
    std::string name;
    if (fitdata::readitem(fitdata::firsttoken(buffer), name))
      in_shelf.file_pattern_out = kit::fixed(name, kit::kFileNameLen);
  }
  // Tested after the loop, so without a "file_out:" line the name already in the record is the one
  // checked.
  if (!safebasename(in_shelf.file_pattern_out)) errormensagensinterface(4, kFileOutKey);
  // The flags of run mode 4.
  in_shelf.make_mc = true;
  in_shelf.make_theorical = false;
  in_shelf.make_deterministic = false;
  cmodelage2::readinfilemodelagesas2d(in_shelf.o_model, {1.0, 0.0, 0.0}, in_shelf.radius_physical, in_shelf.file_pattern_out,
                          in_shelf.make_mc, count, in_shelf.tip_modelage, in_shelf.elect_normal);
  // Packs shape count, shape spread and std in that order; with the settings above this is {1.0,
  // 0.0, 0.0}, the same triple the model reader receives as a literal, so the two must change
  // together.
  const std::array<double, 3> spread{static_cast<double>(in_shelf.n_shapes),
                                     static_cast<double>(in_shelf.std_shapes), in_shelf.std};
  intensity::readinfileintenstiy(in_shelf.o_intensity, spread, in_shelf.radius_physical, in_shelf.elect_normal,
                                 count);
}

}  // namespace

void readinfileparametersfit(tmodelsimu& in_shelf) { readfitconfiguration(in_shelf); }
void readinfileparameterssas2d(tmodelsimu& in_shelf) { readfitconfiguration(in_shelf); }

}  // namespace cinterface
