#pragma once
// Every key line of "configure.dat" judged once, by the first reader of the
// file, before any section is read and anything written. The keys known are
// those of every reader of the file, each reader's own list: the general
// keys, the "Geometries:", "Input_Model" and "Input_Intensity" sections, the
// face-sequence part, and the keys of readers no run calls
// (fitconfigurekeys.hpp).
//
// - A line shaped like a key (runtime/keyline.hpp) that gives none of them in
//   the form its reader reads stops the run (code 4 of the driver reporter),
//   naming the file, the line, the key as written and the known key nearest
//   to it.
// - A key of a section on a line that its section's reader does not read
//   stops the run, naming the key, its line and the lines read; so does a
//   section header among the lines read after an earlier header of its kind.
// - A key the run mode does not use (a cage run: run modes 2 and below,
//   analytic bodies: 3, bead models: 4) gets one notice line on standard
//   output, and the run goes on: one file may serve runs of several modes. A
//   key at its idle value stays silent, and the keys of a section whose
//   header the notice names are not named again.
#include <cstdint>
#include <string>
#include <vector>

namespace cinterface {

// Stops the run at the first line shaped like a key that no reader of the
// file knows in the form written.
void refuseunknownkeys(const std::vector<std::string>& lines);

// Stops the run at the first key of a section that lies outside the lines
// its section's reader reads, among the n_lines counted lines (in run mode 3
// every "Geometries:" section is read, in the others the first), and at the
// first header among the lines read after an earlier one of its kind.
void refuseplacelesskeys(const std::vector<std::string>& lines, int32_t n_lines, int32_t tip_modelage);

// Stops the run at the first key given a second value, written otherwise,
// where one reader reads it for one setting: a general key anywhere in the
// file, a key of a section within the lines read after one of its headers
// (in run mode 3 each "Geometries:" section on its own). The reader would
// take the later line and pass over the earlier without a word. The
// face-sequence part is judged by its own reader.
void refuserepeatedkeys(const std::vector<std::string>& lines, int32_t n_lines, int32_t tip_modelage);

// One notice line on standard output for each key that run mode
// tip_modelage does not use; none in a run mode above 4, which reads no
// model.
void noteunusedkeys(const std::vector<std::string>& lines, int32_t tip_modelage);

// One notice line on standard output when a bead run (run mode 4) without
// "calcule_int: 1" holds an "Input_Intensity" section among its n_lines
// counted lines: the section is not read, and the run computes no intensity.
void noteunreadintensity(const std::vector<std::string>& lines, int32_t n_lines, int32_t tip_modelage,
                         bool make_intensity);

}  // namespace cinterface
