#pragma once
// The line and item rules of the fit readers ("configure.dat" in its
// sectioned form, the measured curve, the "file_out:" key).
//
// A line is held in a 100-column buffer, blank-padded or cut. Its first token
// runs from column 1 up to and including the first blank: a lone blank when
// column 1 is blank, empty when the buffer holds no blank. Values are single
// free-format items read from a piece of the buffer: a slash ends the item,
// quotes hold a text, ".true." and "T" read as true, an all-blank piece fails,
// and a failed read leaves its target unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace fitdata {

inline constexpr size_t kLineWidth = 100;

// The line in its 100-column buffer.
std::string linebuffer(std::string_view line);

// The first token of the buffer (see above).
std::string_view firsttoken(std::string_view buffer);

// Shifts the buffer left by the first token's length, blank-filling the end.
void removefirsttoken(std::string& buffer);

// One free-format item from `piece`; false (v unchanged) when the piece is all
// blank or the item does not convert.
bool readitem(std::string_view piece, int32_t& v);
bool readitem(std::string_view piece, float& v);
bool readitem(std::string_view piece, double& v);
bool readitem(std::string_view piece, bool& v);
// A text item, kept whole (file names).
bool readitem(std::string_view piece, std::string& v);

// Columns from..to (1-based) of the buffer; blank when they lie beyond it.
std::string_view columns(std::string_view buffer, size_t from, size_t to);

// Columns from..to read as a text item equal to `tag` (blank padded, case
// matters). `read_ok` receives whether the item read at all.
bool tagat(std::string_view buffer, size_t from, size_t to, std::string_view tag, bool& read_ok);

// A file name as the reports and the error reporter show it: padded to 30
// characters, a longer one whole.
std::string name30(std::string_view name);

}  // namespace fitdata
