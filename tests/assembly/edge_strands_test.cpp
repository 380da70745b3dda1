// The edge strands of a built tetrahedron: serials, residue names and
// complements, template atoms, rigidity, placement on the edge, the strand
// ends; the length check and the faults of a design.
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "assembly/edge_strands.hpp"
#include "assembly/facesequence.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "cage_build.hpp"
#include "dnatemplate/databasedna.hpp"
#include "geometry/vector.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tatom;
using polyhedra::tlistresatom;
using polyhedra::tpolyhedra;
using polyhedra::tstructure_edge;
using Vec3 = std::array<float, 3>;

float dist(const Vec3& a, const Vec3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

using asmtest::at;

// Searches the atoms of this one residue and drops the position found, so only the presence of the
// name counts. Names are four characters wide with their blanks, as in " O6 ".
bool has_atom(const tlistresatom& m, int32_t res, std::string_view name) {
  Vec3 p{};
  return polyhedra::getposatoms(m.res_aid(res), m.n_atoms_in_ares(res), 3, name, p);
}

// G shares the default with any letter that is no base; such a letter still fails the test,
// because the lookup atoms.at throws for it.
char complement(char c) {
  switch (c) {
    case 'A': return 'T';
    case 'T': return 'A';
    case 'C': return 'G';
    default: return 'C';
  }
}

// The tetrahedron of 100 A edges, built once for the suite.
class BuiltTetrahedron : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kvtest::InDir();
    dir_->configure(asmtest::kAutomatic);
    // The decoy has to stand before the build: a build that read its template from the working
    // directory would meet this text, and one that wrote it there would replace it.
    dir_->dir().write("dna_db_0.pdb", "an older file\n");
    cage_ = new tpolyhedra();
    asmtest::build_strands(*cage_, 0, asmtest::tetra_radius_for_edge(100.0));
  }
  static void TearDownTestSuite() {
    delete cage_;
    delete dir_;
  }
  // One cage serves all the tests of the suite, and they only read it; a test that changed a
  // record or an atom would alter what later tests see.
  static kvtest::InDir* dir_;
  static tpolyhedra* cage_;
};
kvtest::InDir* BuiltTetrahedron::dir_ = nullptr;
tpolyhedra* BuiltTetrahedron::cage_ = nullptr;

TEST_F(BuiltTetrahedron, SerialsRunInBuildOrderAndTheUsersTemplateFileStands) {
  const tlistresatom& m = cage_->res_model;
  // The built-in template is read through a temporary directory of its own:
  // a file of that name in the working directory is the user's.
  EXPECT_EQ(dir_->dir().read("dna_db_0.pdb"), "an older file\n");
  // Build order: edge 1 first; base pair j: strand-A residue, then its partner.
  std::vector<int32_t> order;
  for (int32_t e = 1; e <= 6; ++e) {
    const tstructure_edge* r = cage_->list_structures_edge.find(e);
    ASSERT_NE(r, nullptr);
    const int32_t n = r->res_end_a - r->res_0_a + 1;
    for (int32_t j = 1; j <= n; ++j) {
      order.push_back(r->res_0_a + j - 1);
      // Strand B runs against strand A, so the partners count down from res_end_b. With A on 1 to
      // 3 and B on 41 to 43 the order would be 1, 43, 2, 42, 3, 41.
      order.push_back(r->res_end_b - j + 1);
    }
  }
  int32_t expected = 0;
  for (int32_t res : order) {
    std::vector<int32_t> serials;
    polyhedra::for_each_atom(m.res_aid(res), m.n_atoms_in_ares(res),
                             [&](const tatom& a) { serials.push_back(a.serial_number); });
    // The sort leaves the order of atoms inside a residue open; what is required is that each
    // residue takes one unbroken block of serials, right after the block of the residue before it.
    std::sort(serials.begin(), serials.end());
    for (int32_t s : serials) EXPECT_EQ(s, ++expected) << "residue " << res;
  }
  // Equality also shows that the strands of the six edges account for the whole atom count of the
  // model at this stage.
  EXPECT_EQ(expected, m.n_total_atoms);
  // 100 A edges hold 26 base pairs each (floor(100/3.34 - 2 - 1)), about 20 atoms a residue.
  EXPECT_EQ(order.size(), 6u * 2u * 26u);
  // 19 is the smallest atom count of the four residues, that of C, so 312 residues of C alone
  // would give 5928 atoms and fail this strict bound.
  EXPECT_GT(m.n_total_atoms, 6 * 2 * 26 * 19);
}

TEST_F(BuiltTetrahedron, ResiduesFollowTheLettersWithTemplateAtomsAndComplements) {
  const tlistresatom& m = cage_->res_model;
  const std::map<char, int32_t> atoms{{'A', 21}, {'T', 20}, {'C', 19}, {'G', 22}};
  cage_->list_structures_edge.for_each([&](const tstructure_edge& e) {
    const int32_t n = e.res_end_a - e.res_0_a + 1;
    for (int32_t j = 1; j <= n; ++j) {
      const char a = e.e_dna.asequence(j);
      const int32_t ra = e.res_0_a + j - 1;
      const int32_t rb = e.res_end_b - j + 1;
      const char b = complement(a);
      EXPECT_EQ(m.res_aid(ra).next->res_name, std::string("D") + a + " ");
      EXPECT_EQ(m.res_aid(rb).next->res_name, std::string("D") + b + " ");
      EXPECT_EQ(m.n_atoms_in_ares(ra), atoms.at(a));
      EXPECT_EQ(m.n_atoms_in_ares(rb), atoms.at(b)) << "edge " << e.edge_iindex << " bp " << j;
      // Of the four bases only guanine carries an O6, so this catches a partner that has the right
      // name but the atoms of another base.
      if (b == 'G') {
        EXPECT_TRUE(has_atom(m, rb, " O6 ")) << "edge " << e.edge_iindex << " bp " << j;
      }
      for (const char* chain : {"A"}) {
        polyhedra::for_each_atom(m.res_aid(ra), m.n_atoms_in_ares(ra),
                                 [&](const tatom& t) { EXPECT_EQ(t.chain_iden, chain); });
        polyhedra::for_each_atom(m.res_aid(rb), m.n_atoms_in_ares(rb),
                                 [&](const tatom& t) { EXPECT_EQ(t.chain_iden, chain); });
      }
    }
  });
}

TEST_F(BuiltTetrahedron, ResiduesAreRigidAndStrandsStayBonded) {
  const tlistresatom& m = cage_->res_model;
  cage_->list_structures_edge.for_each([&](const tstructure_edge& e) {
    for (auto [r0, r1] : {std::pair{e.res_0_a, e.res_end_a}, std::pair{e.res_0_b, e.res_end_b}}) {
      for (int32_t r = r0; r <= r1; ++r) {
        // These three lengths lie inside one residue and do not depend on its letter, so a
        // placement that stretched or sheared a residue would move them out of the 0.003 A
        // tolerance.
        EXPECT_NEAR(dist(at(m, r, " P  "), at(m, r, " OP1")), 1.4757f, 0.003f) << r;
        EXPECT_NEAR(dist(at(m, r, " P  "), at(m, r, " O5'")), 1.5933f, 0.003f) << r;
        EXPECT_NEAR(dist(at(m, r, " C3'"), at(m, r, " O3'")), 1.4261f, 0.003f) << r;
        // The last residue is left out because r + 1 would no longer belong to this strand.
        if (r < r1) {
          const float d = dist(at(m, r, " O3'"), at(m, r + 1, " P  "));
          EXPECT_GE(d, 1.50f) << "residues " << r << "-" << r + 1;
          EXPECT_LE(d, 1.80f) << "residues " << r << "-" << r + 1;
        }
      }
    }
  });
}

TEST_F(BuiltTetrahedron, DuplexSitsOnItsEdgeAndEndsAreStored) {
  const tlistresatom& m = cage_->res_model;
  cage_->list_structures_edge.for_each([&](const tstructure_edge& e) {
    cshape::Position v0{}, v1{};
    polyhedra::getvertexsorteddnabyedge(*cage_, e.edge_iindex, v0, v1);
    std::array<double, 3> c{};
    polyhedra::calculecmresatom_a(c, m, " P  ", e.res_0_a, e.res_end_a, e.res_0_b, e.res_end_b);
    // The projection of the P centre onto the edge line is the midpoint.
    const std::array<double, 3> mid{(v0[0] + v1[0]) / 2, (v0[1] + v1[1]) / 2, (v0[2] + v1[2]) / 2};
    const std::array<double, 3> u = math::calculeversor_r8(v0, v1);
    // t is the signed distance of the P centre from the midpoint, measured along the unit vector
    // from v0 to v1. An offset square to the edge does not enter it and is not tested here.
    const double t = (c[0] - mid[0]) * u[0] + (c[1] - mid[1]) * u[1] + (c[2] - mid[2]) * u[2];
    EXPECT_NEAR(t, 0.0, 1e-3) << e.edge_iindex;
    const Vec3 p0 = at(m, e.res_0_a, " P  ");
    const Vec3 fv0{float(v0[0]), float(v0[1]), float(v0[2])}, fv1{float(v1[0]), float(v1[1]), float(v1[2])};
    EXPECT_LT(dist(p0, fv0), dist(p0, fv1)) << "strand A starts at vertex_res_0";
    EXPECT_EQ(e.position_0_a, e.fix_position_0_a);
    EXPECT_EQ(e.position_end_a, e.fix_position_end_a);
    EXPECT_EQ(e.position_0_b, e.fix_position_0_b);
    EXPECT_EQ(e.position_end_b, e.fix_position_end_b);
    // The stored ends are not atoms of the strand itself but the places where the backbone goes
    // on: one bond beyond the last O3', and, below, one bond before the first P.
    EXPECT_NEAR(dist(e.position_end_a, at(m, e.res_end_a, " O3'")), 1.6002f, 1e-4f);
    EXPECT_NEAR(dist(e.position_0_b, at(m, e.res_0_b, " P  ")), 1.611f, 1e-4f);
  });
}

}  // namespace
