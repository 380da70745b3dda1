/*
 * Fills the fit record from the sectioned configuration file and the curve arrays from a data
 * file. Both readers load the whole file first and step through it with a tlinesource, whose
 * buffer and ok flag are shared by the block functions. A block function starts with its heading
 * in the buffer and pulls the lines it needs itself, so it moves the position for the main loop
 * too. Since ok tells of the latest line or item read, the order of calls decides what the next
 * test sees.
 */
#include "fitdriver/readers.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "driver/configurefile.hpp"
#include "driver/errormensagensinterface.hpp"
#include "driver/fitconfigurekeys.hpp"
#include "fitdriver/lines.hpp"
#include "runtime/files.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace fitdata {

cinterface::ArrayParams fiveparams() {
  cinterface::ArrayParams p;
  p.allocate(kFitParameters);
  return p;
}

namespace {

// The lines of a file read one by one into the buffer, with the status of the
// most recent read (a line or an item).
class tlinesource {
 public:
  // Keeps a reference to the lines, so the vector must outlive this object.
  explicit tlinesource(const std::vector<std::string>& lines) : lines_(lines) {}
  // Reads the next line; false past the end.
  bool next() {
    ok = pos_ < lines_.size();
    // Past the end the buffer keeps the last line; only ok tells that nothing new was read.
    if (ok) buffer = linebuffer(lines_[pos_++]);
    return ok;
  }
  template <class T>
  bool item(std::string_view piece, T& v) {
    ok = readitem(piece, v);
    return ok;
  }
  // A readable text that differs from the tag returns false yet leaves ok true, so callers must
  // use the result to tell a match.
  bool tag(size_t from, size_t to, std::string_view text) {
    bool read_ok = false;
    const bool match = tagat(buffer, from, to, text, read_ok);
    ok = read_ok;
    return match;
  }
  std::string buffer;
  bool ok = false;

 private:
  const std::vector<std::string>& lines_;
  size_t pos_ = 0;
};

constexpr std::string_view kNames[kFitParameters] = {"R_expand", "atom_radius", "background", "scale_factor",
                                                      "occupation"};

// Takes up to two lines after the heading: sew, then the file name behind its tag. A mismatched
// tag still uses up its line.
void modelageblock(tlinesource& in, tallparams& p) {
  if (in.next()) in.item(firsttoken(in.buffer), p.sew);
  if (in.next() && in.tag(11, 19, cinterface::kModelageTag)) in.item(columns(in.buffer, 21, kLineWidth), p.file_modelage);
}

void intensityblock(tlinesource& in, tallparams& p) {
  if (!in.next()) return;
  // The switch sits on the line after the heading; without its tag the rest of the block is left
  // for the main loop.
  if (!in.tag(9, 18, cinterface::kIntensityTag)) return;
  in.item(columns(in.buffer, 20, 25), p.intensity);
  if (in.next()) in.item(firsttoken(in.buffer), p.debye);
  if (in.next()) {
    in.item(firsttoken(in.buffer), p.q_0);
    // Each removal brings the next number to column 1, so q_0, q_max and n_points_profile must
    // stand in this order, one blank apart.
    removefirsttoken(in.buffer);
    in.item(firsttoken(in.buffer), p.q_max);
    removefirsttoken(in.buffer);
    in.item(firsttoken(in.buffer), p.n_points_profile);
  }
  if (in.next() && in.tag(11, 20, cinterface::kIntensityTag)) in.item(columns(in.buffer, 22, kLineWidth), p.file_intensity);
  // The histogram line is consumed only for these two values. If debye did not read, the value
  // already in the record decides.
  if (p.debye == 1 || p.debye == 3) {
    if (in.next() && in.tag(11, 20, cinterface::kHistogramTag)) in.item(columns(in.buffer, 22, kLineWidth), p.file_histogram);
  }
}

void fitblock(tlinesource& in, tallparams& p) {
  if (!in.next()) return;
  if (!in.tag(9, 12, cinterface::kFitTag)) return;
  in.item(columns(in.buffer, 14, 22), p.fit);
  // With the fit switched off no further line is consumed, so the main loop sees the lines that
  // follow.
  if (!p.fit) return;
  if (in.next()) in.item(firsttoken(in.buffer), p.n_fits);
  if (in.next() && in.tag(11, 15, cinterface::kDataTag)) in.item(columns(in.buffer, 17, kLineWidth), p.file_data);
  if (in.next() && in.tag(11, 21, cinterface::kParametersTag)) in.item(columns(in.buffer, 23, kLineWidth), p.file_parameters);
  if (in.next() && in.tag(11, 14, cinterface::kFitTag)) in.item(columns(in.buffer, 16, kLineWidth), p.file_fit_data);
}

// One parameter line. The working value and mask carry over from line to
// line, but a line whose own value or mask does not read sets nothing: the
// carried value would otherwise land on this line's parameter.
void parameterline(tlinesource& in, tallparams& p, float& value, bool& mask) {
  // For "1.5 T R_expand" the first token gives 1.5, the second true, and the rest of the buffer
  // the name. Both results are kept because the name, which picks the parameter, is read last.
  const bool value_read = in.item(firsttoken(in.buffer), value);
  removefirsttoken(in.buffer);
  const bool mask_read = in.item(firsttoken(in.buffer), mask);
  removefirsttoken(in.buffer);
  std::string name;
  if (!in.item(in.buffer, name)) return;
  name = kit::fixed(name, 30);
  for (int32_t k = 1; k <= kFitParameters; ++k) {
    // Trailing blanks are trimmed because name was just padded to 30. A name outside the table
    // falls through the loop and changes nothing.
    if (kit::trim_trailing(name) != kNames[k - 1]) continue;
    if (!value_read || !mask_read) {
      cinterface::errormensagensinterface(
          5, std::string(kNames[k - 1]) + ": value or mask not read - readParameters");
      return;
    }
    cinterface::tparams& t = p.params(k);
    // The value was read in single precision, so 0.1 is stored as about 0.100000001.
    t.value = static_cast<double>(value);
    t.mask = mask;
    t.cname = name;
    return;
  }
}

// "configure.dat" (created empty when missing); an unopenable one is
// reported and ends the run.
std::vector<std::string> configurelines() {
  std::optional<std::vector<std::string>> lines = cinterface::openconfigure();
  if (!lines) {
    cinterface::errormensagensinterface(1, name30(kit::kConfigureFile));
    // The lines are dereferenced right after this, so the call must not return.
    cinterface::stopconfigureunopenable();
  }
  return std::move(*lines);
}

}  // namespace

void readparameters(tallparams& o_parameters) {
  const std::vector<std::string> lines = configurelines();
  const kit::ReadingEncoding reading(kit::kConfigureFile, kit::file_encoding_of(lines));
  tlinesource in(lines);
  float value = 0.0f;
  bool mask = false;
  const size_t count = lines.size();
  for (size_t t = 1; t <= count; ++t) {
    in.next();
    // ok is tested anew at each step because the calls change it: a parameter line whose last item
    // fails skips the heading tests of that turn. After a block, the next test looks at the last
    // line that block read.
    if (in.ok && t >= 3 && t <= 7) parameterline(in, o_parameters, value, mask);
    if (in.ok && columns(in.buffer, 1, 9) == cinterface::kModelageTag) modelageblock(in, o_parameters);
    if (in.ok && columns(in.buffer, 1, 10) == cinterface::kIntensityTag) intensityblock(in, o_parameters);
    if (in.ok && columns(in.buffer, 1, 4) == cinterface::kFitTag) fitblock(in, o_parameters);
  }
  // Counts all five masks, including those the file left untouched.
  int32_t n = 0;
  for (int32_t k = 1; k <= kFitParameters; ++k)
    if (o_parameters.params(k).mask) ++n;
  o_parameters.n_parameters = n;
}

void readdata(tdata& o_data, std::string_view title) {
  kit::check(!o_data.x.allocated() && !o_data.y.allocated() && !o_data.std.allocated() &&
                 !o_data.ymod.allocated() && !o_data.x_s.allocated() && !o_data.y_s.allocated() &&
                 !o_data.std_s.allocated(),
             "readdata needs an emptied curve");
  o_data.n_data = 0;
  const std::string name(kit::trim_trailing(title));
  std::vector<std::string> lines;
  std::error_code ec;
  // A missing file passes through silently with no lines and n = 0; only one that exists but
  // cannot be read is reported.
  if (std::filesystem::exists(name, ec)) {
    std::optional<std::vector<std::string>> got = kit::read_lines(name);
    if (got)
      lines = std::move(*got);
    else
      cinterface::errormensagensinterface(1, name30(name));
  }
  const int32_t n = static_cast<int32_t>(lines.size());
  o_data.n_data = n;
  for (kit::ArrayR8* a : {&o_data.x, &o_data.y, &o_data.std, &o_data.x_s, &o_data.y_s, &o_data.std_s, &o_data.ymod})
    a->allocate(n);
  o_data.n_data_s = n;
  tlinesource in(lines);
  // A line holds x, y and std from column 1 with single blanks between. A value that does not read
  // leaves its element as allocated, and the line still counts as a point.
  for (int32_t i = 1; i <= n; ++i) {
    if (!in.next()) continue;
    in.item(firsttoken(in.buffer), o_data.x(i));
    removefirsttoken(in.buffer);
    in.item(firsttoken(in.buffer), o_data.y(i));
    removefirsttoken(in.buffer);
    in.item(in.buffer, o_data.std(i));
  }
  // Copied after the loop so that the second set receives the values read.
  o_data.x_s = o_data.x;
  o_data.y_s = o_data.y;
  o_data.std_s = o_data.std;
}

}  // namespace fitdata
