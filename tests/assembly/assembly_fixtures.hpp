#pragma once
// Fixtures of the cage-assembly tests: cages on catalogue solids, the
// face-sequence section T of the tetrahedron, a scripted base generator, and
// the frames of the cage reporter.
#include <cstdint>
#include <string>
#include <vector>

#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"
#include "util/dna_masks.hpp"

namespace asmtest {

// A cage on catalogue shape `shape` (0 tetrahedron, 1 cube, 5 triangular
// prism) expanded to `radius`, with the linker length, occupancy and sew mode.
// The automatic design draws its letters (and so the linkers' residues) from
// the program's generator, so it is started afresh first: the cage is then the
// same whichever tests ran before it.
inline void make_cage(polyhedra::tpolyhedra& p, int32_t shape, double radius, int32_t linkers, double occupancy = 1.0,
                      int32_t sew = 3) {
  kvtest::start_generator();
  polyhedra::newpolyhedra(p, shape, radius, std::nullopt, sew);
  polyhedra::insertoccupationpolyhedra(p, occupancy, linkers);
}

// Letters as a sequence array.
inline kit::ArrayC letters(const std::string& s) {
  kit::ArrayC a;
  a.allocate(static_cast<int32_t>(s.size()));
  for (size_t i = 0; i < s.size(); ++i) a(static_cast<int32_t>(i) + 1) = s[i];
  return a;
}
inline std::string text(const kit::ArrayC& a) {
  std::string s;
  for (int32_t i = 1; i <= a.length(); ++i) s.push_back(a(i));
  return s;
}

// Deviates that give the bases A, T, C, G in turn, counting the draws.
struct Scripted {
  int64_t draws = 0;
  genericfunctions::DeviateSource source() {
    return [this](float& r) {
      static constexpr float kCycle[4] = {0.1f, 0.3f, 0.6f, 0.9f};  // A, T, C, G
      r = kCycle[draws % 4];
      ++draws;
    };
  }
};

// The section T of the tetrahedron with linkers of 2 bases; border rings of
// its faces: 1 2 3 | 4 3 5 | 4 6 1 | 2 6 5.
inline const std::vector<std::string> kSectionT = {
    "FACES_SEQUENCES:",
    "seq_automatic:    0",
    "n_sequences:    4",
    "max_residues:   15",
    "face:    1: /ACGTTGGACATCCAG/",
    "face:    2: /AATGCAGGTACTGGT/",
    "face:    3: /TTACCGATATTGCGG/",
    "face:    4: /CCTTGCTACAGACAC/",
    " ",
    "FACES_STENCIL_SEQUENCES:",
    "face:    1 DNA / DS001A:    1-    3, SS001L:    4-    5, DS002A:    6-    8, SS002L:    9-   10, DS003A:   11-   "
    "13, SS003L:   14-   15 /",
    "face:    2 DNA / DS004A:   16-   18, SS004L:   19-   20, DS003B:   21-   23, SS005L:   24-   25, DS005A:   26-   "
    "28, SS006L:   29-   30 /",
    "face:    3 DNA / DS004B:   31-   33, SS007L:   34-   35, DS006A:   36-   38, SS008L:   39-   40, DS001B:   41-   "
    "43, SS009L:   44-   45 /",
    "face:    4 DNA / DS002B:   46-   48, SS010L:   49-   50, DS006B:   51-   53, SS011L:   54-   55, DS005B:   56-   "
    "58, SS012L:   59-   60 /",
};

inline std::string section_t() { return kvtest::join_lines(kSectionT); }

// The tetrahedron of T.
inline void make_t_cage(polyhedra::tpolyhedra& p) { make_cage(p, 0, 50.0, 2); }

// The message line of a cage-reporter code-4 stop, and its stop text.
inline std::string code4(const std::string& name) { return " ******* ERROR: variable definition. *** Name: " + name; }
inline const std::string kBadVariableStop =
    "STOP -------------- ERROR: bad variable definition. ---------------------\n";

// Whether `out` holds `line` as one whole line.
inline bool has_line(const std::string& out, const std::string& line) {
  for (const auto& l : kvtest::lines_of(out))
    if (l == line) return true;
  return false;
}

}  // namespace asmtest
