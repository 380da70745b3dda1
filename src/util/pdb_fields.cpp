#include "util/pdb_fields.hpp"

#include <cmath>

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/hybrid36.hpp"

namespace genericfunctions {

namespace {

// The numbers a hybrid-36 field holds, for a message: "-999 to 2436111 in
// hybrid-36" for the residue number.
std::string integerrange(const tpdbintegerfield& f) {
  return std::to_string(hybrid36lowest(f.width)) + " to " + std::to_string(hybrid36highest(f.width)) +
         " in hybrid-36";
}

[[noreturn]] void stopunfit(std::string_view file, std::string_view what, const std::string& value,
                            const std::string& range) {
  kit::stop_unwritten(file, "the " + std::string(what) + " " + value + " does not fit its PDB field (" + range + ")");
}

}  // namespace

bool pdbfieldfits(double value, const tpdbrealfield& field) {
  // Within the field's least and greatest printed values no rounding can
  // leave the field; only just outside them does the rounding decide.
  if (value >= pdbfieldlowest(field) && value <= pdbfieldhighest(field)) return true;
  return pdbfieldtext(value, field).has_value();
}

std::optional<std::string> pdbfieldtext(double value, const tpdbrealfield& field) {
  if (!std::isfinite(value)) return std::nullopt;
  std::string text = kit::fmt::F(value, field.width, field.decimals);
  if (text.find('*') != std::string::npos) return std::nullopt;
  return text;
}

std::optional<std::string> pdbfieldtext(int64_t value, const tpdbintegerfield& field) {
  std::string text = hybrid36(value, field.width);
  if (text.find('*') != std::string::npos) return std::nullopt;
  return text;
}

std::string pdbfieldtext(double value, const tpdbrealfield& field, std::string_view file) {
  std::optional<std::string> text = pdbfieldtext(value, field);
  if (!text) stopunfit(file, field.what, pdbvaluetext(value), pdbfieldrange(field));
  return *text;
}

std::string pdbfieldtext(int64_t value, const tpdbintegerfield& field, std::string_view file) {
  std::optional<std::string> text = pdbfieldtext(value, field);
  if (!text) stopunfit(file, field.what, std::to_string(value), integerrange(field));
  return *text;
}

std::string pdbfieldrange(const tpdbrealfield& field) {
  const auto bound = [&field](double v) { return kit::fmt::F_in_sentence(v, field.decimals); };
  return bound(pdbfieldlowest(field)) + " to " + bound(pdbfieldhighest(field));
}

std::string pdbvaluetext(double value) {
  constexpr int kWidest = 20;
  std::string text(kit::trim_leading(kit::fmt::F(value, kWidest, 3)));
  if (text.find('*') != std::string::npos || !std::isfinite(value))
    text = kit::trim_leading(kit::fmt::ES(value, kWidest, 6));
  return text;
}

std::string pdbpointrecord(int64_t n, std::string_view residue, double x, double y, double z,
                           std::string_view file) {
  std::string line = "ATOM  ";
  line += pdbfieldtext(n, kPdbSerial, file);
  line += "  P   ";
  line += residue;
  line += " A";
  line += pdbfieldtext(n, kPdbResidue, file);
  line += "    ";
  for (double c : {x, y, z}) line += pdbfieldtext(c, kPdbCoordinate, file);
  return line;
}

std::string pdbbeadline(int64_t n, double x, double y, double z, double occupancy, std::string_view file) {
  return pdbpointrecord(n, " DA", x, y, z, file) + pdbfieldtext(occupancy, kPdbOccupancy, file) +
         "  1.00           P";
}

}  // namespace genericfunctions
