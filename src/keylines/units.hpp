#pragma once
// The unit a key's numbers are read in, and the words that name it after a
// value ("R_expand: 60 A", "im_angle: 0 90 5 degrees"): no word after a
// value changes the unit, and a word that names another gets a notice.
#include <cstdint>
#include <string_view>

namespace keylines {

// The unit a key's numbers are read in, whatever word follows them (a key
// with no unit is a count, a switch, a ratio or a name).
enum class Unit : uint8_t {
  none,
  angstrom,
  size,             // "R_expand:": angstrom, or a factor of the hull's coordinates for shape 116
  per_angstrom,     // q
  degrees,
  size_dispersion,  // "dispersion_radius:": the standard deviation is d / 200 of the size
};

// How the unit is named in a notice: "angstrom", "1/angstrom", "degrees", ...
std::string_view unit_name(Unit unit);

// Whether `word`, written after a value, names the unit the value is read
// in ("A", "Å", "angstrom" for a length, "1/A" or "A^-1" for q, "deg" or
// "degrees" for an angle; in any letter case, in brackets or not).
bool names_unit(std::string_view word, Unit unit);

}  // namespace keylines
