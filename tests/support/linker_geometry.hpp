#pragma once
// What the tests of the linker code measure on atoms and read from the
// console: bond angles and torsions in degrees (through the geometry kit,
// whose own tests pin them to hand-derived values), the backbone line that a
// sew-mode-3 linker prints, and what makes that backbone sound.
#include <array>
#include <map>
#include <string>

#include "geometry/vec3d.hpp"
#include "support/std_regex.hpp"
#include "support/subprocess.hpp"

namespace kvtest {

// The angle at b between the directions to a and to c, degrees.
inline double degrees_at(const math::Vec3d& a, const math::Vec3d& b, const math::Vec3d& c) {
  return math::degrees(math::bond_angle(a, b, c));
}
inline double degrees_at(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c) {
  return degrees_at(math::widen(a), math::widen(b), math::widen(c));
}

// The torsion a-b-c-d, degrees in (-180, 180]: positive when the bond c-d
// is turned clockwise from the bond b-a, looking from b to c.
inline double torsion_degrees(const math::Vec3d& a, const math::Vec3d& b, const math::Vec3d& c,
                              const math::Vec3d& d) {
  return math::degrees(math::torsion(a, b, c, d));
}
inline double torsion_degrees(const std::array<float, 3>& a, const std::array<float, 3>& b,
                              const std::array<float, 3>& c, const std::array<float, 3>& d) {
  return torsion_degrees(math::widen(a), math::widen(b), math::widen(c), math::widen(d));
}

// A sew-mode-3 linker's backbone line: " linker" I4 " backbone: reached"
// F9.3 " A, gap" F9.3 " A, C3'-O3'-P" F6.1 ", nearest atom" F6.3 " A".
struct BackboneLine {
  double reached = 0.0, gap = 0.0, angle = 0.0, nearest = 0.0;
};

// The backbone lines of console text by linker number; a line that does not
// keep that layout to the column is passed over.
inline std::map<int, BackboneLine> backbone_lines(const std::string& out) {
  const std::regex line(
      R"( linker([ \d]{4}) backbone: reached([ .\d]{9}) A, gap([ .\d]{9}) A, C3'-O3'-P([ .\d]{6}), nearest atom([ .\d]{6}) A)");
  std::map<int, BackboneLine> found;
  std::smatch m;
  for (const auto& l : lines_of(out))
    if (std::regex_match(l, m, line))
      found[std::stoi(m[1])] = {std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5])};
  return found;
}

// A sound backbone, as the backbone search promises it for a cage built
// with a clash distance of at most 2.0 A: the last O3' within 0.01 A of the
// point fixed for it, the angle C3'-O3'-P of the outgoing link within
// 110-130 degrees, and no atom of another residue (the O3'-P bonds apart)
// nearer than the search's floor of 2.0 A plus the 0.01 A it keeps above
// that floor. The bounds are taken in the type of the values (a float
// nearest against 2.01f), so that every backbone the program calls sound
// keeps them as it reports them.
template <class T>
bool sound_backbone(T gap, T end_angle, T nearest) {
  constexpr double kGap = 0.01, kAngleLow = 110.0, kAngleHigh = 130.0;
  constexpr double kFloor = 2.0, kMargin = 0.01;
  return gap <= static_cast<T>(kGap) && end_angle >= static_cast<T>(kAngleLow) &&
         end_angle <= static_cast<T>(kAngleHigh) && nearest >= static_cast<T>(kFloor + kMargin);
}
inline bool sound_backbone(const BackboneLine& b) { return sound_backbone(b.gap, b.angle, b.nearest); }

}  // namespace kvtest
