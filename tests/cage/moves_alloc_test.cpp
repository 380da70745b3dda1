// The residue moves run millions of times in the torsion search: none of
// them may allocate.
#include <gtest/gtest.h>

#include <memory>

#include "cage/moves.hpp"
#include "model_fixture.hpp"
#include "support/alloc_counter.hpp"

namespace {

TEST(ResidueMoves, AllocateNothing) {
  polyhedra::tlistresatom m;
  cagetest::make_model(m, {{{" P  ", {1, 2, 3}}, {" O3'", {2, 2, 2}}}, {{" P  ", {0, 1, 0}}}, {{" P  ", {3, 1, 0}}}});
  const polyhedra::Vec3R4 axis{0.6f, 0.0f, 0.8f}, t{1, 1, 1}, a1{0.1f, 0.2f, 0.3f}, a2{0.3f, 0.2f, 0.1f};
  const long n = kvtest::allocations_during([&] {
    polyhedra::translateres(m.res_aid(1), 2, t);
    polyhedra::translatemodelres(m, t, 1, 3);
    polyhedra::translatemodelres2position(m, 1, " O3'", 1, 3, t);
    polyhedra::rotres2directiontrans2position(m.res_aid(1), 2, a1, a2, t);
    polyhedra::rotres2directionscaletrans(m.res_aid(1), 2, a1, a2, t, t);
    polyhedra::rotresaroundaxis(m.res_aid(2), 1, axis, 0.4f, t, 1.0f);
    polyhedra::rotmanyresaroundaxis_a(m, 1, 2, 3, 3, axis, 0.4f, t);
    polyhedra::rotmanyresaroundaxisposref(m, 1, 3, axis, 0.4f, t);
    polyhedra::rotmanyresxyaroundz_a(m, 1, 2, 3, 3, axis, {0.1f, 0.2f}, t);
  });
  EXPECT_EQ(n, 0);
  // The counter does count (through a volatile pointer, so that the pair
  // cannot be folded away).
  static int* volatile kept = nullptr;
  EXPECT_EQ(kvtest::allocations_during([] {
              kept = new int(1);
              delete kept;
            }),
            1);
}

}  // namespace
