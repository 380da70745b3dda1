#pragma once
// Catalogue entries of the nine star and non-convex solids, which have no
// shape number (-1): procedure, V, F, S and the number of distinct edges.
#include <array>

#include "catalogue/star_solids.hpp"
#include "support/catalogue_validator.h"

namespace catalogue_check {

inline const std::array<CatalogueEntry, 9>& star_entries() {
  static const std::array<CatalogueEntry, 9> entries = {{
      {-1, "greaticosahedron", database::greaticosahedron, 12, 20, 3, 30},
      {-1, "greatstellateddodecahedron", database::greatstellateddodecahedron, 20, 12, 5, 30},
      {-1, "greatdodecahedron", database::greatdodecahedron, 12, 12, 5, 30},
      {-1, "smallstellateddodecahedron", database::smallstellateddodecahedron, 12, 12, 5, 30},
      {-1, "octahemioctahedron", database::octahemioctahedron, 13, 32, 3, 36},
      {-1, "tetrahemihexahedron", database::tetrahemihexahedron, 7, 16, 3, 18},
      {-1, "smallditrigonalicosidodecahedron", database::smallditrigonalicosidodecahedron, 80, 72, 10, 150},
      {-1, "dodecadodecahedron", database::dodecadodecahedron, 110, 72, 10, 180},
      {-1, "echidnahedron", database::echidnahedron, 92, 180, 3, 270},
  }};
  return entries;
}

inline const CatalogueEntry& star_entry(std::string_view procedure) {
  for (const auto& e : star_entries())
    if (e.procedure == procedure) return e;
  return star_entries()[0];
}

}  // namespace catalogue_check
