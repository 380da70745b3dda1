#include "util/pdb_fields.hpp"

#include <cmath>

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "util/hybrid36.hpp"

namespace genericfunctions {

namespace {

int64_t power(int64_t base, int32_t exponent) {
  int64_t p = 1;
  for (int32_t k = 0; k < exponent; ++k) p *= base;
  return p;
}

// The least and greatest values an Fw.d field prints: "-99.99" and "999.99"
// for F6.2.
double reallow(const tpdbrealfield& f) {
  return -(static_cast<double>(power(10, f.width - f.decimals - 2)) - std::pow(10.0, -f.decimals));
}
double realhigh(const tpdbrealfield& f) {
  return static_cast<double>(power(10, f.width - f.decimals - 1)) - std::pow(10.0, -f.decimals);
}

// Hybrid-36 goes on past the decimal numbers with 26 upper-case and 26
// lower-case leading letters of 36^(width - 1) numbers each; negative numbers
// stay decimal.
int64_t integerlow(const tpdbintegerfield& f) { return -(power(10, f.width - 1) - 1); }
int64_t integerhigh(const tpdbintegerfield& f) { return power(10, f.width) - 1 + 52 * power(36, f.width - 1); }

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

[[noreturn]] void stopunfit(std::string_view file, std::string_view what, const std::string& value,
                            const std::string& range) {
  kit::stop("ERROR: File, " + std::string(file) + ", not written: the " + std::string(what) + " " + value +
            " does not fit its PDB field (" + range + ").");
}

}  // namespace

bool pdbfieldfits(double value, const tpdbrealfield& field) {
  // Within the field's least and greatest printed values no rounding can
  // leave the field; only just outside them does the rounding decide.
  if (value >= reallow(field) && value <= realhigh(field)) return true;
  return pdbfieldtext(value, field).has_value();
}

std::optional<std::string> pdbfieldtext(double value, const tpdbrealfield& field) {
  if (!std::isfinite(value)) return std::nullopt;
  std::string text = kit::fmt::F(value, field.width, field.decimals);
  if (text.find('*') != std::string::npos) return std::nullopt;
  return text;
}

std::optional<std::string> pdbfieldtext(int64_t value, const tpdbintegerfield& field) {
  if (value < integerlow(field) || value > integerhigh(field)) return std::nullopt;
  return hybrid36(value, field.width);
}

std::string pdbfieldtext(double value, const tpdbrealfield& field, std::string_view file) {
  std::optional<std::string> text = pdbfieldtext(value, field);
  if (!text) stopunfit(file, field.what, pdbvaluetext(value), pdbfieldrange(field));
  return *text;
}

std::string pdbfieldtext(int64_t value, const tpdbintegerfield& field, std::string_view file) {
  std::optional<std::string> text = pdbfieldtext(value, field);
  if (!text)
    stopunfit(file, field.what, std::to_string(value),
              std::to_string(integerlow(field)) + " to " + std::to_string(integerhigh(field)) + " in hybrid-36");
  return *text;
}

std::string pdbfieldrange(const tpdbrealfield& field) {
  const auto bound = [&field](double v) { return trimmed(kit::fmt::F(v, field.width, field.decimals)); };
  return bound(reallow(field)) + " to " + bound(realhigh(field));
}

std::string pdbvaluetext(double value) {
  constexpr int kWidest = 20;
  std::string text = trimmed(kit::fmt::F(value, kWidest, 3));
  if (text.find('*') != std::string::npos || !std::isfinite(value)) text = trimmed(kit::fmt::ES(value, kWidest, 6));
  return text;
}

std::string pdbbeadline(int64_t n, double x, double y, double z, double occupancy, std::string_view file) {
  std::string line = "ATOM  ";
  line += pdbfieldtext(n, kPdbSerial, file);
  line += "  P    DA A";
  line += pdbfieldtext(n, kPdbResidue, file);
  line += "    ";
  for (double c : {x, y, z}) line += pdbfieldtext(c, kPdbCoordinate, file);
  line += pdbfieldtext(occupancy, kPdbOccupancy, file);
  line += "  1.00           P\n";
  return line;
}

}  // namespace genericfunctions
