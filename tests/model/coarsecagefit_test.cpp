// The coarse fit driver on the coarse cage of the tetrahedron (cage T of the
// assembly tests): the real objective behind the minimiser's interface.
#include "model/coarsecagefit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "assembly/assembly_fixtures.hpp"
#include "minimiser/paramfile.hpp"
#include "model/cagestep.hpp"
#include "runtime/format.hpp"
#include "support/coarse_fixtures.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

// A parameter file of the six edges: only the first angle free within
// +-0.5 rad, the other angles within +-0.1, column 4 (the edge's radius)
// within [49.5, 50.5], starting at 0, 0, 0 and 50.
void write_parameters(const kvtest::TempDir& dir, int32_t kind_min, int32_t generations) {
  auto m = [](double v) {
    kit::MatrixR8 a;
    a.allocate(6, 4);
    a.fill(v);
    return a;
  };
  kit::MatrixR8 lo = m(-0.1), hi = m(0.1), start = m(0.0);
  kit::MatrixL mask;
  mask.allocate(6, 4);
  for (int32_t i = 1; i <= 6; ++i) {
    lo(i, 1) = -0.5;
    hi(i, 1) = 0.5;
    lo(i, 4) = 49.5;
    hi(i, 4) = 50.5;
    start(i, 4) = 50.0;
    mask(i, 1) = true;
  }
  nrecipes01::tparamadjust r;
  nrecipes01::initparamadjust(r, mask, lo, hi, 3, m(0.01), m(0.1), start, &start);
  r.n_inter = generations;
  r.fit_rest = -1.0;
  nrecipes01::writeparamminfile(r, dir.file("parm_modelage.in"));
  auto lines = kvtest::lines_of(dir.read("parm_modelage.in"));
  lines[4] = "kind_Min: " + std::to_string(kind_min);
  dir.write("parm_modelage.in", kvtest::join_lines(lines));
}

// Runs the coarse driver on cage T in a fresh directory with the file of
// `kind_min`; `after` prints what the test looks at.
// With through_cage_step the fit goes through the model's cage step for
// sew mode 2.
kvtest::ChildResult run_on_t(const kvtest::TempDir& dir, int32_t kind_min,
                             const std::function<void(const kit::MatrixR8&)>& after, bool through_cage_step = false) {
  coarsetest::write_dna_db(dir);
  coarsetest::write_dna_ss_db(dir);
  coarsetest::write_geometry_data_t(dir);
  write_parameters(dir, kind_min, 1);
  return kvtest::run_child(
      [&] {
        polyhedra::tpolyhedra cage;
        asmtest::make_t_cage(cage);
        kit::MatrixR8 out;
        if (through_cage_step) {
          cmodelage2::fit_structures2edge(cage, out, 2, "parm_modelage.in", "parm_fitted.in", 0.6f);
        } else {
          cmodelage2::tcoarsecage fit(cage);
          nrecipes01::startminimizationlenthlinkercg(fit, "parm_modelage.in", "parm_fitted.in", out);
        }
        after(out);
      },
      "", dir.path());
}

TEST(CoarseCageFit, TheFilesMatrixOnCageT) {
  // Directly, and through the cage step of sew mode 2.
  for (bool through_cage_step : {false, true}) {
    kvtest::TempDir dir;
    const auto res = run_on_t(
        dir, 1, [](const kit::MatrixR8& out) { kit::say("out", out.rows(), out.cols(), out(1, 4)); },
        through_cage_step);
    ASSERT_EQ(res.status, 0) << res.out << res.err;
    const auto lines = kvtest::lines_of(res.out);
    ASSERT_EQ(lines.size(), 3u) << res.out;
    EXPECT_EQ(lines[0].rfind(" avg first ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(" sum >>> ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], kit::Line("out", 6, 4, 50.0).str());
    for (const char* f : {"linkers.dat", "info_linkers.dat", "linker_len_e_e_lend.dat", "info_linkersD.dat",
                          "parm_fitted.in"})
      EXPECT_TRUE(std::filesystem::exists(dir.file(f))) << f;
  }
}

TEST(CoarseCageFit, OneGenerationOnCageT) {
  kvtest::start_generator();
  kvtest::TempDir dir;
  const auto res = run_on_t(dir, 3, [](const kit::MatrixR8& out) {
    bool inside = true;
    for (int32_t i = 1; i <= 6; ++i)
      inside = inside && out(i, 1) >= -0.5 && out(i, 1) <= 0.5 && out(i, 4) >= 49.5 && out(i, 4) <= 50.5;
    kit::say("inside", inside);
  });
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  const auto lines = kvtest::lines_of(res.out);
  ASSERT_EQ(lines.size(), 4u) << res.out;
  EXPECT_EQ(lines[0].rfind("           1 ", 0), 0u) << "one progress line: " << lines[0];
  EXPECT_EQ(lines[3], " inside T");
}

}  // namespace
