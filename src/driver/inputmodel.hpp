#pragma once
// The "Input_Model" section of "configure.dat": the ready bead model a run
// reads ("file_in:") and the turn applied to it ("rotate:", degrees).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/configurefile.hpp"
#include "model/model.hpp"

namespace cmodelage2 {

// The header and the keys of the section.
std::vector<cinterface::tconfigurekey> inputmodelkeys();

// The first of the counted lines whose key is "Input_Model": its 0-based
// index, or -1.
int32_t findinputmodel(const std::vector<std::string>& lines, int32_t in_n_lines);

// The lines after that header up to the next section header or the end of
// the counted lines (cinterface::sectionafter), which the section's reader
// reads; none without it.
std::vector<cinterface::tsectionlines> inputmodelsection(const std::vector<std::string>& lines, int32_t in_n_lines);

// Applies one line of the section (width 50): "file_in:" stores its name as
// written in file_modeled_in (50 characters; keylines::read_name, which
// stops the run on a name it could only take changed); "rotate:" reads up to
// three angles in degrees from the rest of the line (missing ones 0.0, a
// fourth stops the run: keylines::read_numbers) into angle_rotate as
// radians; a line with no angle leaves angle_rotate as it is. `number` is
// the line's in the file (from 1), which every stop it causes names, and
// which file_modeled_in_line keeps with the name. Returns true when the line
// gave a file name.
bool readinputmodelline(tmodel& in_model, std::string_view line, size_t number = 0);

// The step of run mode 4: the lines of the section, in any order.
// No header, no readable "file_in:", or a name whose extension is not
// exactly ".pdb" or ".dat" stops the run (code 4, "file_in:"); so does a
// model file that is the Shape file the run writes (by name, or the same
// file through a link), naming "file_in:", the file and why. A stop of a
// name given names its line.
void readinputmodel(tmodel& in_model, const std::vector<std::string>& lines, int32_t in_n_lines);

}  // namespace cmodelage2
