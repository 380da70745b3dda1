/*
 * Turns the section's lines of the configuration, already in memory, into the bead file name and
 * turn of the model record. readinputmodel drives it: inputmodelsection finds the header through
 * findinputmodel and bounds the lines after it, and readinputmodelline then takes them one by one.
 * The checks of the name come after the last line, since the keys may stand in any order. The
 * record's file_modelage must be set beforehand, because the Shape file's name is built from it.
 */
#include "driver/inputmodel.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "driver/configurefile.hpp"
#include "geometry/angles.hpp"
#include "model/beadfiles.hpp"
#include "model/errormensagens.hpp"
#include "model/readpositions.hpp"
#include "runtime/files.hpp"
#include "runtime/text.hpp"

namespace cmodelage2 {

namespace {

// The header and the keys of the section: a bead run's alone.
constexpr cinterface::tconfigurekey kInputModelKeys[] = {
    {.key = "Input_Model", .runs = cinterface::kBeadRuns, .value = keylines::KeyValue::none},
    {.key = "file_in:", .runs = cinterface::kBeadRuns, .value = keylines::KeyValue::name},
    {.key = "rotate:", .runs = cinterface::kBeadRuns, .idle = "0 0 0", .words = 3, .unit = keylines::Unit::degrees,
     .fallback = "0 0 0"},
};

// The model file must not be the Shape file the run writes the shuffled
// model to (by name, or as the same file through a link): that write would
// replace the model, and every rerun would shuffle it again.
void refuseownshapefile(const tmodel& in_model) {
  // The name is stored at a fixed length, so it is cut at its first blank before it is compared or
  // looked up on disk.
  const std::string name(kit::upto_first_blank(in_model.file_modeled_in));
  const std::string shape = shapefilename(in_model.file_modelage, 1);
  std::error_code ec;
  // Equal names are refused even when neither file exists yet. With the error code passed, a file
  // that is not there makes equivalent give false instead of throwing, so a first run with no
  // Shape file goes on.
  if (name != shape && !std::filesystem::equivalent(name, shape, ec)) return;
  errormensagens(4, kit::configure_line_lead(in_model.file_modeled_in_line) + "file_in: " + name +
                        (name == shape ? "" : " (the same file as " + shape + ")") +
                        " is the Shape file this run writes the shuffled model to with file: " +
                        std::string(kit::upto_first_blank(in_model.file_modelage)) +
                        "; the model would be overwritten");
}

}  // namespace

std::vector<cinterface::tconfigurekey> inputmodelkeys() {
  return {std::begin(kInputModelKeys), std::end(kInputModelKeys)};
}

// Element 0 of kInputModelKeys must stay the header, as the match is made against it. A count
// above the number of lines is cut to it, and a count of 0 or below gives -1.
int32_t findinputmodel(const std::vector<std::string>& lines, int32_t in_n_lines) {
  const int32_t n = std::min<int32_t>(in_n_lines, static_cast<int32_t>(lines.size()));
  for (int32_t i = 0; i < n; ++i)
    if (cinterface::configurekeyline(lines[static_cast<size_t>(i)], cinterface::kSectionWidth).key ==
        kInputModelKeys[0].key)
      return i;
  return -1;
}

std::vector<cinterface::tsectionlines> inputmodelsection(const std::vector<std::string>& lines, int32_t in_n_lines) {
  const int32_t header = findinputmodel(lines, in_n_lines);
  if (header < 0) return {};
  return {cinterface::sectionafter(lines, in_n_lines, header)};
}

bool readinputmodelline(tmodel& in_model, std::string_view line, size_t number) {
  const keylines::KeyLine k = cinterface::configurekeyline(line, cinterface::kSectionWidth, number);
  if (k.key == "file_in:") {
    const std::string name = keylines::read_name(k);
    // An empty name leaves the record untouched, so a name from an earlier line stays.
    if (name.empty()) return false;
    in_model.file_modeled_in = kit::fixed(name, kit::kFileNameLen);
    in_model.file_modeled_in_line = k.number;
    return true;
  }
  if (k.key == "rotate:") {
    // A line with no numbers asks for no turn: the angles stay as they are.
    const keylines::Numbers read = keylines::read_numbers(k, 3);
    if (read.count == 0) return false;
    // "rotate: 90" gives 90, 0, 0 degrees and is stored as pi/2, 0, 0. The kit arrays count from 1
    // and angle_rotate from 0, hence the i - 1.
    const kit::ArrayR8 degrees = kit::ArrayR8::of({read.values[0], read.values[1], read.values[2]});
    const kit::ArrayR8 radians = math::degree2rad_arrr8(degrees);
    for (int32_t i = 1; i <= 3; ++i) in_model.angle_rotate[static_cast<size_t>(i - 1)] = radians(i);
  }
  // A turn also ends here: true is kept for a file name, which is what the caller counts as the
  // section being filled.
  return false;
}

void readinputmodel(tmodel& in_model, const std::vector<std::string>& lines, int32_t in_n_lines) {
  const std::vector<cinterface::tsectionlines> section = inputmodelsection(lines, in_n_lines);
  // This stop must come before front() below, which has no element to give when the header is
  // absent.
  if (section.empty())
    errormensagens(4, "file_in: has no Input_Model section to stand in, and run mode 4 reads the bead model it "
                      "names");
  bool named = false;
  const cinterface::tsectionlines& read = section.front();
  for (int32_t i = read.first; i < read.first + read.count; ++i)
    if (readinputmodelline(in_model, lines[static_cast<size_t>(i)], static_cast<size_t>(i) + 1)) named = true;
  if (!named)
    errormensagens(4, "file_in: is missing from the Input_Model section, and run mode 4 reads the bead model it "
                      "names");
  const std::string ext = beadfileextension(in_model.file_modeled_in);
  if (ext != ".pdb" && ext != ".dat")
    errormensagens(4, kit::configure_line_lead(in_model.file_modeled_in_line) +
                          "file_in: " + std::string(kit::trim_trailing(in_model.file_modeled_in)) +
                          " is no bead file name: a name ending in .pdb or .dat, in lower case");
  refuseownshapefile(in_model);
}

}  // namespace cmodelage2
