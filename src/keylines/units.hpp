#pragma once
// The unit a key's numbers are read in, and a unit written after a value,
// read as an expression by a grammar of symbols, names, exponents and joins
// ("1/Å", "Å^{-1}", "e Å⁻³", "e/A3", "nm^-1", "°", "electrons per cubic
// angstrom", "$\AA^{-1}$"), not matched against a list of spellings. A
// value is never converted: a unit of the key's quantity at the key's scale
// may stand after it, and any other unit stops the run (after_number.hpp).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keylines {

// The unit a key's numbers are read in, whatever follows them (a key with
// no unit is a count, a switch, a ratio, a name or a coordinate).
enum class Unit : uint8_t {
  none,
  angstrom,
  size,              // "R_expand:": angstrom, or a factor of the hull's coordinates for shape 116
  per_angstrom,      // q
  degrees,
  size_dispersion,   // "dispersion_radius:": the standard deviation is d / 200 of the size, no unit
  electron_density,  // electrons per cubic angstrom
};

// How the unit is named in a message: "angstrom", "1/angstrom", "degrees", ...
std::string_view unit_name(Unit unit);

// The unit as a file writes it after a value: "Å", "1/Å", "°", "e/Å³"; ""
// for a key without a unit.
std::string_view unit_symbol(Unit unit);

// What a unit measures: the powers of a length, a charge (counted in
// electrons) and an angle it is made of.
struct Dimension {
  int32_t length = 0;
  int32_t charge = 0;
  int32_t angle = 0;
  bool operator==(const Dimension&) const = default;
};

// The quantity a key's unit measures; a dimension of all zeros for a key
// without a unit.
Dimension dimension_of(Unit unit);

// Whether a key's numbers are read in a unit (a length, an inverse length,
// an angle, an electron density), which may follow them.
bool takes_a_unit(Unit unit);

// A quantity as a message names it: "a length", "an inverse length", "an
// angle", "an electron density", "a charge", ...
std::string quantity_name(Dimension d);

// How a unit is spelled, as a note is judged: a symbol that is no word of a
// language ("nm", "Å", "deg", "e/Å³", any unit with an exponent or a join),
// a symbol that is also a word or a single letter ("el", "um", "mm", "am",
// "pm", "ang", "rad", "m", "A"), an English name ("degrees", "nanometre",
// "angstrom"), or primes alone ("′", "''", "”").
enum class Spelling : uint8_t { symbol, word, name, primes };

// A unit written after a value.
struct WrittenUnit {
  size_t end = 0;  // the byte after it, its brackets and the marks that close it
  Dimension dimension;
  double size = 1.0;  // its size in angstrom, electrons and degrees: 10 for nm, 0.1 for nm^-1
  Spelling spelling = Spelling::symbol;
};

// The unit that `text` holds from byte `at`, ending at a blank, a
// character that shows as one or as nothing, a note's opening bracket or
// quote, or `limit`, with the marks that close it ("1/A,", "°.", "(e/Å³)",
// "Å*", "Å、"); nullopt where none stands there. It is read as the plain
// text it typesets (latex.hpp), by a grammar of plain symbols:
// - symbols and their English names: Å in every form a file gives it (the
//   letter in any case, the angstrom sign, an A with a combining ring, a
//   Latin-1 byte, "A°", "Å°", the ring as plain text writes it, "AA", "A^o",
//   "Ao", "ang", "angs"; the name by its letters, "angstrom" with the ring
//   over the A or not, the o plain, with its diaeresis, "oe" or "ø", in any
//   case, singular or plural: "Ångström", "Angstroem"; any other accent is
//   another word), the metric lengths (nm, pm, µm, um, mm, cm, m; metre and
//   meter with their prefixes, micron), the electron (e, el, electron; "e-",
//   "e⁻", "e^-" with its charge sign; "eÅ⁻³", "eA-3", glued before a capital
//   A's ångström, as crystallographers write it), the degree (as keyboards
//   type it: "˚", "º", "∘", "ᵒ"; deg, degree), the minute and second of arc
//   (arcmin, arcsec, arcminute, arcsecond), the radian (rad, mrad, µrad,
//   radian, milliradian, microradian); names in the singular or plural, in
//   any letter case but "m" and "e"; a sign is read as the letters of its
//   compatibility form ("㎚" is nm, "㎭" rad);
// - each with a whole exponent ("3", "-1", "^3", "^{-1}", "^(-1)", "**-1",
//   "³", "⁻¹"; 1 only written out, "Å^1"), a bracketed factor with one too
//   ("e/(Å³)");
// - joined by "/", "per", "·", "⋅", "*", "." between two symbols, or a
//   blank; "1/", "/" or "per" before the first; "inverse", "reciprocal",
//   "square" or "cubic" before a factor, "squared" or "cubed" after it;
// - in brackets or quotes or not;
// - a prime alone, in brackets or not: "′" and any single quote mark ("'",
//   "´", "’", "‘", "‛", "‵") a minute of arc, a double one ("″", "\"", "”",
//   "“", "„") or two single ones a second, three a third (1/60 of a second).
// Where several readings may end ("Å a bit larger" reads "Å" and "Å a",
// an area), the one of `key`'s quantity at its scale wins, then one of its
// quantity, then the longest. In a text read as UTF-8, a word that reads as
// no unit there but, whole, as `key`'s unit at its scale in Windows-1252
// (unit_in_windows_1252) is read as that unit.
std::optional<WrittenUnit> unit_at(std::string_view text, size_t at, size_t limit, Unit key = Unit::none);

// The same in a text that is plain already: `plain`, in UTF-8, read as it
// stands (latex.hpp typeset it), and no Windows-1252 reading.
std::optional<WrittenUnit> plain_unit_at(std::string_view plain, size_t at, size_t limit, Unit key = Unit::none);

// A key's unit saved by a Western editor into a text read as UTF-8 ("Å³" as
// the bytes C5 B3, which UTF-8 reads as "ų"): the word of `text` at `at`
// (up to a blank, a character that shows as one, or `limit`), read in
// Windows-1252, where that reading, whole, is `key`'s unit at its scale,
// closed by ASCII marks (",", ")") or characters that show as a blank at
// most, with no byte the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D), and the word reads as no unit in UTF-8: "e/\xC5\xB3", "\xC5\xB0"
// (Å°), "\xC5\xA0" (Å before a no-break space), but not "千" (E5 8D 83) nor
// "兆", whose bytes read as "å…†". nullopt otherwise, and in a text read as
// Windows-1252.
std::optional<WrittenUnit> unit_in_windows_1252(std::string_view text, size_t at, size_t limit, Unit key);

// How a unit written after a value stands to the unit the value is read in.
enum class UnitFit : uint8_t {
  same,            // the key's quantity at the key's scale: it may stand there
  other_scale,     // the key's quantity at another scale ("nm" after an angstrom)
  other_quantity,  // another quantity ("Å" after a q)
  none_taken,      // any unit after a value that takes none
};
UnitFit fit_of(const WrittenUnit& written, Unit unit);

}  // namespace keylines
