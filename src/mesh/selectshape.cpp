/*
 * Prints the numbered shape menu and makes sure the caller ends up with a number no higher than
 * the last catalogue entry. Two constant tables supply the text: the names, whose position is the
 * shape number, and the analytic lines, which carry their numbers in their own text. The caller's
 * variable is both input and output: its incoming value decides whether a question is asked at
 * all, and an answer replaces it.
 */
#include "mesh/selectshape.hpp"

#include <array>
#include <string>
#include <string_view>

#include "runtime/ask.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"

namespace cshape {

namespace {

// The menu texts of the shape numbers 0 to 116, in menu order.
constexpr std::array<std::string_view, 117> kShapeNames = {
    "tetrahedron",
    "cube",
    "octahedron",
    "dodecahedron",
    "icosahedron",
    "triangular prism",
    "pentagonal prism",
    "hexagonal prism",
    "octagonal prism",
    "decagonal prism",
    "square antiprism",
    "pentagonal antiprism",
    "hexagonal antiprism",
    "octagonal antiprism",
    "decagonal antiprism",
    "rhombic dodecahedron",
    "triakis octahedron",
    "tetrakis hexahedron",
    "trapezoidal icositetrahedron",
    "hexakis octahedron",
    "pentagonal icositetrahedron (dextro)",
    "rhombic triacontahedron",
    "triakis icosahedron",
    "pentakis dodecahedron",
    "trapezoidal hexecontahedron",
    "hexakis icosahedron",
    "pentagonal hexecontahedron (dextro)",
    "square pyramid (J1)",
    "pentagonal pyramid (J2)",
    "triangular cupola (J3)",
    "square cupola (J4)",
    "pentagonal cupola (J5)",
    "pentagonal rotunda (J6)",
    "elongated triangular pyramid (J7)",
    "elongated square pyramid (J8)",
    "elongated pentagonal pyramid (J9)",
    "gyroelongated square pyramid (J10)",
    "gyroelongated pentagonal pyramid (J11)",
    "triangular dipyramid (J12)",
    "pentagonal dipyramid (J13)",
    "elongated triangular dipyramid (J14)",
    "elongated square dipyramid (J15)",
    "elongated pentagonal dipyramid (J16)",
    "gyroelongated square dipyramid (J17)",
    "elongated triangular cupola (J18)",
    "elongated square cupola (J19)",
    "elongated pentagonal cupola (J20)",
    "elongated pentagonal rotunds (J21)",
    "gyroelongated triangular cupola (J22)",
    "gyrobifastigium (J26)",
    "triangular orthobicupola (J27)",
    "square orthobicupola (J28)",
    "square gyrobicupola (J29)",
    "pentagonal orthobicupola (J30)",
    "pentagonal gyrobicupola (J31)",
    "pentagonal orthocupolarontunda (J32)",
    "pentagonal gyrocupolarotunda (J33)",
    "pentagonal orthobirotunda (J34)",
    "elongated triangular orthobicupola (J35)",
    "elongated triangular gyrobicupola (J36)",
    "elongated square gyrobicupola (J37)",
    "elongated pentagonal orthobicupola (J38)",
    "elongated pentagonal gyrobicupola (J39)",
    "elongated pentagonal orthocupolarotunda (J40)",
    "elongated pentagonal gyrocupolarotunda (J41)",
    "elongated pentagonal orthobirotunda (J42)",
    "elongated pentagonal gyrobirotunda (J43)",
    "gyroelongated triangular bicupola (J44)",
    "gyroelongated square bicupola (J45)",
    "gyroelongated pentagonal bicupola (J46)",
    "gyroelongated pentagonal cupolarotunda (J47)",
    "gyroelongated pentagonal birotunda (J48)",
    "augmented triangular prism (J49)",
    "biaugmented triangular prism (J50)",
    "triaugmented triangular prism (J51)",
    "augmented pentagonal prism (J52)",
    "biaugmented pentagonal prism (J53)",
    "augmented hexagonal prism (J54)",
    "parabiaugmented hexagonal prism (J55)",
    "metabiaugmented hexagonal prism (J56)",
    "triaugmented hexagonal prism (J57)",
    "augmented dodecahedron (J58)",
    "parabiaugmented dodecahedron (J59)",
    "metabiaugmented dodecahedron (J60)",
    "triaugmented dodecahedron (J61)",
    "metabidiminished icosahedron (J62)",
    "tridiminished icosahedron (J63)",
    "augmented tridiminished icosahedron (J64)",
    "augmented truncated tetrahedron (J65)",
    "augmented truncated cube (J66)",
    "biaugmented truncated cube (J67)",
    "augmented truncated dodecahedron (J68)",
    "parabiaugmented truncated dodecahedron (J69)",
    "metabiaugmented truncated dodecahedron (J70)",
    "triaugmented truncated dodecahedron (J71)",
    "gyrate rhombicosidodecahedron (J72)",
    "parabigyrate rhombicosidodecahedron (J73)",
    "metabigyrate rhombicosidodecahedron (J74)",
    "trigyrate rhombicosidodecahedron (J75)",
    "diminished rhombicosidodecahedron (J76)",
    "paragyrate diminished rhombicosidodecahedron (J77)",
    "metagyrate diminished rhombicosidodecahedron (J78)",
    "bigyrate diminished rhombicosidodecahedron (J79)",
    "parabidiminished rhombicosidodecahedron (J80)",
    "metabidiminished rhombicosidodecahedron (J81)",
    "gyrate bidiminished rhombicosidodecahedron (J82)",
    "tridiminished rhombicosidodecahedron (J83)",
    "snub disphenoid (J84)",
    "snub square antiprism (J85)",
    "sphenocorona (J86)",
    "augmented sphenocorona (J87)",
    "sphenomegacorona (J88)",
    "hebesphenomegacorona (J89)",
    "disphenocingulum (J90)",
    "bilunabirotunda (J91)",
    "triangular hebesphenorotunda (J92)",
    "Random spatial coordenates, file: positions.dat",
};

// The analytic bodies: the line up to the text, the text, and the width of
// the whole line (without the leading blank of the free format).
struct AnaliticLine {
  // Holds the number and the dash as literal text, because the spacing differs between lines: one
  // blank before the dash for 117 and 118, two for the others.
  std::string_view head;
  std::string_view text;
  // Counts head and text together. For Sphere that is 8 plus 6 characters in a line of 56.
  size_t width;
};
// The numbers are not derived from the position, so a new line needs its number written out, its
// width set and the array size raised.
constexpr std::array<AnaliticLine, 6> kAnaliticLines = {{
    {"  117 - ", "Sphere", 56},
    {"  118 - ", "Shell-Spheric", 63},
    {"  119  - ", "Core Spherical and Shell", 68},
    {"  120  - ", "Cylinder", 60},
    {"  121  - ", "Elipsoid", 59},
    {"  122  - ", "Cube/Paralelpiped", 61},
}};

// Serves both as the last index into kShapeNames and as the highest number accepted, so it must
// stay one below the table's size: 117 names give 116. A larger value would make the menu loop
// read past the table.
constexpr int32_t kLastShape = 116;

}  // namespace

// The menu is printed whatever number comes in. A caller that wants the question asked passes a
// number above 116; one that already has a number, say 4, gets the menu and keeps the 4.
void selectshape(int32_t& inum_shape, std::optional<bool> analitic) {
  kit::say("choose the number of the shape ");
  // The bound is inclusive, so the point file entry at 116 is printed as well.
  for (int32_t n = 0; n <= kLastShape; ++n) {
    // This width covers the name alone, unlike the analytic widths, which cover the whole line.
    // The longest names, such as the metagyrate diminished rhombicosidodecahedron with its J
    // number, take 50 characters and fit in 51; the last entry has 47 and fits in 50.
    const size_t width = n == kLastShape ? 50 : 51;
    // The number is not padded, so the names start further right as it grows: the prefix takes 7
    // characters for shape 5 and 9 for shape 116.
    kit::say("  " + std::to_string(n) + "  - " + kit::fixed(kShapeNames[static_cast<size_t>(n)], width));
  }
  // An absent option counts as false, so the analytic lines appear only on an explicit true.
  if (analitic.value_or(false)) {
    // Head and text are joined before the width is applied, since the width belongs to the whole
    // line. Two string views cannot be added directly, hence the strings.
    for (const auto& l : kAnaliticLines) kit::say(kit::fixed(std::string(l.head) + std::string(l.text), l.width));
  }
  // Printed on every call; nothing in this function tests a shape for convexity.
  kit::say("ATTENTION SOFTWARE DOES NOT WORK FOR NON CONVEX SHAPES.");
  // Each answer is tested again, so the loop ends only on a number of 116 or less. Starting from
  // 130, an answer of 120 brings the question back and 40 ends it. The analytic numbers count as
  // too high here even when they were listed.
  while (inum_shape > kLastShape) {
    kit::say("Choose other number of shape list: ");
    // The answer goes into the same variable the loop tests, which is also what the caller
    // receives.
    kit::ask_integer(inum_shape, "shape-number");
  }
  kit::say("");
}

}  // namespace cshape
