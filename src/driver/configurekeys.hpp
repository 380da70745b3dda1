#pragma once
// Every key line of "configure.dat" judged once, by the first reader of the
// file, before any section is read and anything written. The keys known are
// those of every reader of the file, each reader's own list: the general
// keys, the "Geometries:", "Input_Model" and "Input_Intensity" sections, the
// face-sequence part, and the keys of readers no run calls
// (fitconfigurekeys.hpp).
//
// - A line shaped like a key (keylines/keyline.hpp) that gives none of them in
//   the form its reader reads stops the run (code 4 of the driver reporter),
//   naming the file, the line, the key as written and the known key nearest
//   to it.
// - A key line that gives no value, or fewer numbers than its key takes,
//   followed by a line that holds a value of its key alone, stops the run
//   naming both lines: the value was wrapped onto the next line.
// - A key of a section on a line that its section's reader does not read
//   stops the run, naming the key, its line and the lines read; so does a
//   section header among the lines read after an earlier header of its kind.
// - A key the run mode does not use (a cage run: run modes 2 and below,
//   analytic bodies: 3, bead models: 4; the size-average keys in a cage run
//   without "make_all_models: 1") gets one notice line on standard output,
//   and the run goes on: one file may serve runs of several modes. A key at
//   its idle value stays silent, and the keys of a section whose header the
//   notice names are not named again.
// - A word after the value of a key that has a unit ("R_expand: 60.0
//   radius") is not read: a notice line names it and the unit the key is
//   read in, unless it is the key's unit ("R_expand: 60 A", "im_angle: 0 90
//   5 degrees") or opens a comment ("# ...", "! "). Any other unit stops the
//   key's reader (keylines::refuse_after_number). A comment is no part of
//   a value (keylines::before_comment): a key line whose value is only a comment
//   gives none, and is at its default.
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
// file (refuserepeatedgeneralkeys, judged first: the run mode and what it
// reads hang on them), a key of a section within the lines read after one
// of its headers (in run mode 3 each "Geometries:" section on its own). The
// reader would take the later line and pass over the earlier without a
// word. The face-sequence part is judged by its own reader.
void refuserepeatedgeneralkeys(const std::vector<std::string>& lines);
void refuserepeatedkeys(const std::vector<std::string>& lines, int32_t n_lines, int32_t tip_modelage);

// Stops the run (code 4 of the driver reporter) at the first key line short
// of its value whose next line holds a value of its key alone, or that ends
// on its last number whose next line holds only numbers or a unit that may
// continue it (keylines::refuse_wrapped_value): a key line of any reader of
// the file, a header and a face line aside, that gives no value, a key of
// several numbers fewer of them ("rotate: 30 0" over "45"), or all of them
// ("points_profile: 1" over "00"), whether or not another line gives the
// key a value. The reader would read the key line as it stands and pass
// over the value as free text.
void refusewrappedvalues(const std::vector<std::string>& lines);

// Stops the run (code 4 of the driver reporter) at a key line of a key the
// run cannot go without, among the lines its reader reads in this run mode,
// that gives no value (nothing after the key, or only a comment) where no
// other line there gives one: "configure.dat line 18: q_max: gives no
// value, while q_max: is missing from the Input_Intensity section of line
// 16, and the run cannot go on without it".
struct truncase;
void refuseemptyrequiredkeys(const std::vector<std::string>& lines, int32_t n_lines, const truncase& run);

// What the general keys make of a run: its mode, whether a cage run makes
// size groups of its model ("make_all_models: 1") and whether the
// "Input_Intensity" section is read ("calcule_int: 1").
struct truncase {
  int32_t tip_modelage = 2;
  bool size_groups = false;
  bool reads_intensity = false;
};

// Stops the run (code 4 of the driver reporter) at a line that is no key
// line and names, with a value, a key the run would take at its default or
// stop on as missing (keylines::refuse_named_key): a key the run reads in its
// mode and no key line gives where its reader reads it. Such a key is at
// stake on the lines its reader reads (a general key on any line, a
// section's key among its section's lines, a key of the face-sequence part
// from its header on), and a key without which the run stops (no fallback),
// as well as a header whose section the run reads and the file lacks, on
// any line; a "face:" line of a design read from the file is at stake in its
// part, whatever other face lines hold. A key that has its own key line is
// not at stake: a line that only names it is prose.
void refusenamedkeys(const std::vector<std::string>& lines, int32_t n_lines, const truncase& run);

// One notice line on standard output for each key that the run does not
// use; none in a run mode above 4, which reads no model.
void noteunusedkeys(const std::vector<std::string>& lines, const truncase& run);

// One notice line on standard output when a bead run (run mode 4) without
// "calcule_int: 1" holds an "Input_Intensity" section among its n_lines
// counted lines: the section is not read, and the run computes no intensity.
void noteunreadintensity(const std::vector<std::string>& lines, int32_t n_lines, int32_t tip_modelage,
                         bool make_intensity);

}  // namespace cinterface
