// The cage record: making, re-making, copying and querying a cage, the
// workspace slot, and the parameter-count check.
#include "cage/tpolyhedra.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/subprocess.hpp"

namespace {

using polyhedra::tpolyhedra;

// The starting values mark a field as not written: -1 is no valid count, and the 45 question marks
// have the width of the names the tests expect back, so a query that skipped a field would fail
// the comparisons.
struct Info {
  int32_t iindex = -1, n_vertexs = -1, n_edges = -1, n_faces = -1;
  std::string name = std::string(45, '?');
};

Info info_of(const tpolyhedra& p) {
  Info i;
  polyhedra::get_info_polyhedra(p, i.iindex, i.n_vertexs, i.n_edges, i.n_faces, i.name);
  return i;
}

// Counts the workspaces released through the slot's deleter.
int g_released = 0;
// A heap int plays the workspace's part and is never read through the cast pointer. The deleter
// casts back to int* first, because delete needs the type that new created.
polyhedra::tfit_workspace_owner counted_workspace() {
  return polyhedra::tfit_workspace_owner(reinterpret_cast<polyhedra::tfit_workspace*>(new int(7)),
                                         [](polyhedra::tfit_workspace* w) {
                                           ++g_released;
                                           delete reinterpret_cast<int*>(w);
                                         });
}

TEST(CageRecord, MakeRemakeAndTurn) {
  tpolyhedra r;
  // After the shape number come the expansion factor, the ball radius and the sew value; the
  // second making below checks that they are kept as 10.0, 2.0 and 3.
  polyhedra::newpolyhedra(r, 1, 10.0, 2.0, 3);
  Info i = info_of(r);
  EXPECT_EQ(i.iindex, 1);
  EXPECT_EQ(i.n_vertexs, 8);
  EXPECT_EQ(i.n_edges, 12);
  EXPECT_EQ(i.n_faces, 6);
  // Names are padded with blanks to 45 characters, here 4 letters and 41 spaces.
  EXPECT_EQ(i.name, "cube" + std::string(41, ' '));
  double max_len = 0.0;
  polyhedra::getmaxlenedges(r, max_len);
  // Circumradius 10: the cube's edge is 20 / sqrt(3).
  EXPECT_NEAR(max_len, 11.547005383792516, 1e-12);
  EXPECT_EQ(r.sew, 3);

  // Shape number only: the old settings stay, the mesh is not expanded.
  polyhedra::newpolyhedra(r, 0);
  EXPECT_EQ(r.sew, 3);
  EXPECT_EQ(r.radius_ball, 2.0);
  EXPECT_EQ(r.expaction_factor, 10.0);
  i = info_of(r);
  EXPECT_EQ(i.iindex, 0);
  EXPECT_EQ(i.n_edges, 6);
  // Edges are numbered from 1. The length of 1 shows that the kept factor of 10 was not applied to
  // the tetrahedron.
  for (int32_t e = 1; e <= 6; ++e) {
    cshape::Position a{}, b{};
    double len = -1.0;
    cshape::get_info_edge(r.o_shape, e, a, b, len);
    EXPECT_NEAR(len, 1.0, 1e-6) << "edge " << e;
  }

  // Turned to the first vertex: vertex 1 on the z axis (the turn's angle
  // thresholds leave a residue of about 1e-7 of the radius), while the
  // unturned cube has it well off the axis.
  tpolyhedra turned;
  polyhedra::newpolyhedra(turned, 1, 10.0, 2.0, 3, 1);
  const cshape::Position v1 = cshape::get_position_vertex(turned.o_shape, 1);
  EXPECT_NEAR(v1[0], 0.0, 1e-5);
  EXPECT_NEAR(v1[1], 0.0, 1e-5);
  // The vertex may land on either end of the axis, hence fabs; its distance from the centre stays
  // the circumradius of 10.
  EXPECT_NEAR(std::fabs(v1[2]), 10.0, 1e-5);
  tpolyhedra plain;
  polyhedra::newpolyhedra(plain, 1, 10.0, 2.0, 3, 0);
  const cshape::Position p1 = cshape::get_position_vertex(plain.o_shape, 1);
  EXPECT_GT(std::hypot(p1[0], p1[1]), 1.0);
}

TEST(CageRecord, CopyRebuildsFromTheCatalogue) {
  tpolyhedra src;
  polyhedra::newpolyhedra(src, 4, 50.0, 1.0, 4);
  polyhedra::insertoccupationpolyhedra(src, 0.95, 5);
  // These fields are set by hand to tell two groups apart: the edge, face and linker counts must
  // survive the copy, while the residue and ball counts, the lists and the residue model must come
  // out empty.
  src.n_edges = 30;
  src.n_faces = 20;
  src.n_linkers = 60;
  src.n_residues = 1234;
  src.total_balls = 9;
  src.list_structures_edge.insert(3);
  src.list_structures_edge.insert(1);
  src.list_linker.append(1, true);
  polyhedra::initlistresatom(src.res_model, 4);
  src.fit_workspace = counted_workspace();
  double src_max = 0.0;
  polyhedra::getmaxlenedges(src, src_max);

  tpolyhedra dst;
  // Stale contents in the destination make the later checks for zero meaningful, since a fresh
  // record could pass them without being reset.
  dst.n_residues = 77;
  polyhedra::initlistresatom(dst.res_model, 2);
  // The first pass copies onto a record that was never made, the second onto one that already
  // holds a cage. The slot is empty at the start of both, so filling it releases nothing and the
  // count of 1 comes from the copy.
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    g_released = 0;
    dst.fit_workspace = counted_workspace();
    polyhedra::copy_polyhedra(src, dst);
    EXPECT_EQ(g_released, 1) << "the destination's workspace is released once";
    EXPECT_FALSE(dst.fit_workspace) << "a copy starts with an empty slot";
    EXPECT_TRUE(src.fit_workspace) << "the source's slot stays filled";

    int32_t num = -1;
    polyhedra::get_num_polyhedra(dst, num);
    EXPECT_EQ(num, 4);
    EXPECT_EQ(dst.expaction_factor, 50.0);
    EXPECT_EQ(dst.sew, 4);
    EXPECT_EQ(dst.radius_ball, 1.0);
    double occ = 0.0;
    int32_t len = 0;
    polyhedra::getoccupationpolyhedra(dst, occ, len);
    EXPECT_EQ(occ, 0.95);
    EXPECT_EQ(len, 5);
    EXPECT_EQ(dst.n_edges, 30);
    EXPECT_EQ(dst.n_faces, 20);
    EXPECT_EQ(dst.n_linkers, 60);
    EXPECT_EQ(dst.n_residues, 0);
    EXPECT_EQ(dst.total_balls, 0);
    EXPECT_TRUE(dst.list_structures_edge.empty());
    EXPECT_TRUE(dst.list_linker.empty());
    EXPECT_EQ(dst.res_model.n_ares, 0);
    EXPECT_FALSE(dst.res_model.res_aid.allocated());
    double dst_max = 0.0;
    polyhedra::getmaxlenedges(dst, dst_max);
    // Exact equality is intended: the same shape and settings must rebuild the same doubles.
    EXPECT_EQ(dst_max, src_max);
  }
  // The source is only read.
  EXPECT_EQ(src.n_residues, 1234);
  EXPECT_EQ(src.list_structures_edge.size(), 2);
  EXPECT_EQ(src.res_model.n_ares, 4);
  // One release here shows that the source still owned its workspace alone after both copies.
  g_released = 0;
  src.fit_workspace.reset();
  EXPECT_EQ(g_released, 1);
}

TEST(CageRecord, EveryCatalogueShapeMakesAndCopies) {
  for (int32_t shape = 0; shape <= 26; ++shape) {
    SCOPED_TRACE(shape);
    tpolyhedra src;
    polyhedra::newpolyhedra(src, shape, 20.0, 1.0, 4);
    const Info a = info_of(src);
    EXPECT_EQ(a.iindex, shape);
    EXPECT_GT(a.n_edges, 0);
    // Euler's formula, for example 8 - 12 + 6 = 2 for the cube.
    EXPECT_EQ(a.n_vertexs - a.n_edges + a.n_faces, 2) << "a convex solid";
    tpolyhedra dst;
    polyhedra::copy_polyhedra(src, dst);
    const Info b = info_of(dst);
    EXPECT_EQ(b.iindex, a.iindex);
    EXPECT_EQ(b.n_vertexs, a.n_vertexs);
    EXPECT_EQ(b.n_edges, a.n_edges);
    EXPECT_EQ(b.n_faces, a.n_faces);
    EXPECT_EQ(b.name, a.name);
    double la = 0.0, lb = 0.0;
    polyhedra::getmaxlenedges(src, la);
    polyhedra::getmaxlenedges(dst, lb);
    EXPECT_GT(la, 0.0);
    EXPECT_EQ(lb, la);
  }
}

TEST(CageRecord, MakingEmptiesTheListsAndTheSlot) {
  tpolyhedra r;
  polyhedra::newpolyhedra(r, 0, 5.0);
  r.list_structures_edge.insert(2);
  r.list_structure_face.insert(1).list_ribbons.append(2, 1, 1, 4);
  r.list_balls.push(std::nullopt, "b");
  r.list_postion_balls.postion.allocate(3, 3);

  g_released = 0;
  r.fit_workspace = counted_workspace();
  // Called directly, without newpolyhedra, to show that this step alone clears the lists and
  // releases the workspace.
  polyhedra::allocate_polyhedra(r);
  EXPECT_EQ(g_released, 1);
  EXPECT_TRUE(r.list_structures_edge.empty());
  EXPECT_TRUE(r.list_structure_face.empty());
  EXPECT_TRUE(r.list_balls.empty());
  EXPECT_FALSE(r.list_postion_balls.postion.allocated());

  r.list_linker.append(1, true);
  r.fit_workspace = counted_workspace();
  // The counter is not reset in between, so 2 means one more release, this time through
  // newpolyhedra.
  polyhedra::newpolyhedra(r, 1);
  EXPECT_EQ(g_released, 2);
  EXPECT_TRUE(r.list_linker.empty());
  EXPECT_EQ(info_of(r).n_vertexs, 8);
}

TEST(CageRecord, ParameterCountMustMatchTheEdges) {
  tpolyhedra r;
  polyhedra::newpolyhedra(r, 0);
  // The check ends the process on a mismatch, so both calls run in a child whose output and exit
  // status can be inspected. Six parameters match the tetrahedron's six edges and must print
  // nothing.
  const auto ok = kvtest::run_child([&] { polyhedra::verifyparameters2polyhedra(r, 6); });
  EXPECT_EQ(ok.out, "");
  EXPECT_EQ(ok.err, "");
  EXPECT_EQ(ok.status, 0);

  // The text is compared character for character, including its spelling and double spaces.
  const std::string name =
      "Number of parameter in file parm_modelage.in.  Plese check number of DNA ds sequence (file: configure.dat) "
      "and parameters to  minimize (file: parm_modelage.in), check also the  'automatic' flag. n_parameters: 7, "
      "the tetrahedron cage's edges: 6.";
  const std::string line = " ******* ERROR: variable definition. *** Name: " + name;
  const auto bad = kvtest::run_child([&] { polyhedra::verifyparameters2polyhedra(r, 7); });
  // The framed report goes to standard output and the stop line to standard error, so the two
  // streams are compared separately.
  EXPECT_EQ(bad.out, kvtest::join_lines({" ", kvtest::rule70(), " ", line, " "}));
  EXPECT_EQ(bad.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n");
  EXPECT_EQ(bad.status, 1);
}

}  // namespace
