#include "cage/tpolyhedra.hpp"

#include <utility>

#include "cage/errormensagenspolyhedra.hpp"

namespace polyhedra {

void allocate_polyhedra(tpolyhedra& o_polyhedra) {
  o_polyhedra.list_postion_balls = tposition{};
  o_polyhedra.list_ver_pos_extr_dna.clear();
  o_polyhedra.list_balls.clear();
  o_polyhedra.list_structures_edge.clear();
  o_polyhedra.list_structure_face.clear();
  o_polyhedra.list_linkers_pos.clear();
  o_polyhedra.list_linker.clear();
  o_polyhedra.fit_workspace.reset();
}

void newpolyhedra(tpolyhedra& o_polyhedra, int32_t num_shape, std::optional<double> expaction_factor,
                  std::optional<double> radius_ball, std::optional<int32_t> sew, std::optional<int32_t> rotate_shape) {
  allocate_polyhedra(o_polyhedra);
  cshape::destroyshape(o_polyhedra.o_shape);
  cshape::load_shape(o_polyhedra.o_shape, num_shape);
  cshape::make_shape(o_polyhedra.o_shape);
  if (rotate_shape && *rotate_shape == 1) cshape::rotate_shape2first_edge(o_polyhedra.o_shape);
  if (expaction_factor) {
    cshape::expand_shape(o_polyhedra.o_shape, *expaction_factor);
    o_polyhedra.expaction_factor = *expaction_factor;
  }
  if (radius_ball) o_polyhedra.radius_ball = *radius_ball;
  if (sew) o_polyhedra.sew = *sew;
}

void copy_polyhedra(const tpolyhedra& in_polyhedra, tpolyhedra& new_polyhedra) {
  int32_t num_shape = 0;
  double r_expand = 0.0;
  cshape::get_info_size_shape(in_polyhedra.o_shape, num_shape, r_expand);
  const double expaction_factor = in_polyhedra.expaction_factor;
  const double factor_occup = in_polyhedra.factor_occup;
  const double radius_ball = in_polyhedra.radius_ball;
  const int32_t sew = in_polyhedra.sew;
  const int32_t n_edges = in_polyhedra.n_edges;
  const int32_t n_faces = in_polyhedra.n_faces;
  const int32_t n_linkers = in_polyhedra.n_linkers;
  const int32_t num_linkers_def = in_polyhedra.num_linkers_def;

  // The destination starts from nothing: zero members, empty lists, an empty
  // residue model and an empty workspace slot.
  new_polyhedra = tpolyhedra{};
  allocate_polyhedra(new_polyhedra);
  cshape::load_shape(new_polyhedra.o_shape, num_shape);
  cshape::make_shape(new_polyhedra.o_shape);
  cshape::expand_shape(new_polyhedra.o_shape, expaction_factor);

  new_polyhedra.expaction_factor = expaction_factor;
  new_polyhedra.factor_occup = factor_occup;
  new_polyhedra.radius_ball = radius_ball;
  new_polyhedra.sew = sew;
  new_polyhedra.n_edges = n_edges;
  new_polyhedra.n_faces = n_faces;
  new_polyhedra.n_linkers = n_linkers;
  new_polyhedra.num_linkers_def = num_linkers_def;
}

void get_info_polyhedra(const tpolyhedra& o_polyhedra, int32_t& iindex, int32_t& n_vertexs, int32_t& n_edges,
                        int32_t& n_faces, std::string& poli_name) {
  cshape::get_info_shape(o_polyhedra.o_shape, iindex, n_vertexs, n_edges, n_faces, poli_name);
}

void get_num_polyhedra(const tpolyhedra& o_polyhedra, int32_t& iindex) {
  int32_t n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  cshape::get_info_shape(o_polyhedra.o_shape, iindex, n_vertexs, n_edges, n_faces, name);
}

void getmaxlenedges(const tpolyhedra& o_polyhedra, double& max_length) {
  cshape::get_max_length_edges(o_polyhedra.o_shape, max_length);
}

void insertoccupationpolyhedra(tpolyhedra& o_polyhedra, double occupancy, int32_t num_linkers_def) {
  o_polyhedra.factor_occup = occupancy;
  o_polyhedra.num_linkers_def = num_linkers_def;
}

void getoccupationpolyhedra(const tpolyhedra& o_polyhedra, double& occupancy, int32_t& num_linkers_def) {
  occupancy = o_polyhedra.factor_occup;
  num_linkers_def = o_polyhedra.num_linkers_def;
}

void verifyparameters2polyhedra(const tpolyhedra& in_polyhedra, int32_t n_params) {
  int32_t iindex = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  get_info_polyhedra(in_polyhedra, iindex, n_vertexs, n_edges, n_faces, name);
  if (n_params != n_edges) {
    errormensagenspolyhedra(
        4,
        "Number of parameter in file parm_modelage.in.  Plese check number of DNA ds sequence (file: configure.dat) "
        "and parameters to  minimize (file: parm_modelage.in), check also the  'automatic' flag. ");
  }
}

}  // namespace polyhedra
