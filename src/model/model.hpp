#pragma once
// The model of a run and its ring of model shapes.
//
// A model shape (`tshape`) is one body the model is built from. The model
// keeps its shapes in a circular, doubly linked ring under the sentinel
// `tmodel::shapes`, a shape record whose data members carry nothing: its
// `next` names the first entry, its `prev` the entry that went into the empty
// ring. The ring is kept ascending by expansion factor, so the last entry
// (`shapes.next->prev`) is the outermost body. The model owns the entries of
// its ring and frees them when it ends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

// A node of the bead position lists (built with the bead model).
struct tstructpositions;

// The lines of configure.dat that give the keys of a shape's Geometries:
// section checked once the section is read, from 1 (0 for a key no line
// gives): a stop of such a check names the line of the value it refuses
// (kit::configure_line_lead).
struct tshapelines {
  size_t number = 0;
  size_t r_expand = 0;
  size_t elec_dens = 0;
  size_t len_linkers = 0;
};

struct tshape {
  bool make_exterior = false;  // fill the shell up to the next larger shape with beads
  bool make_interior = false;  // fill the inside of the shape with beads
  int32_t iindex = 0;          // position in the ring, 1 to n
  int32_t num_shape = 0;       // 0-115 catalogue, 116 hull of "positions.dat", 117-122 analytic bodies
  int32_t sew = 0;             // how the cage is built: 1 beads, 2 coarse DNA, 3/4 atomistic DNA, 0 none
  int32_t n_positions = 0;     // beads placed on the polyhedron (sew mode 1)
  int32_t n_linkers = 0;       // linker length in nucleotides
  int32_t iindex_shapes_compose = 0;  // shared by the entries of one composite body
  double expansion_factor = 0.0;      // size of the shape; the ring's order key
  double occupation = 0.0;            // occupation fraction in (0, 1]
  double elect_density = 0.0;         // electron density of the shape
  kit::MatrixR8 expansion_gauss;      // size groups: expansion value, weight
  tshapelines lines;                  // where its keys stand in configure.dat
  polyhedra::tpolyhedra o_polyhedra;  // the shape's cage record
  tshape* prev = nullptr;
  tshape* next = nullptr;
};

struct tmodel {
  bool make_mc = false;          // size groups filled from a random universe of candidate points
  std::string file_modelage;     // base name of the model's output files (50 characters once set)
  std::string file_modeled_in;   // a ready bead model file (50 characters once set)
  size_t file_modeled_in_line = 0;  // the line of configure.dat that names it (file_in:), from 1; 0 for none
  int32_t tip_modelage = 0;      // the run mode
  int32_t n_shapes_poly = 0;     // number of size groups
  int32_t std_shapes = 0;        // standard deviations on each side of the size sample
  int32_t universe_total_balls = 0;
  int32_t cont_model_balls = 0;
  int32_t cont_universe_balls = 0;
  int32_t number_dimensions = 0;  // number of shape entries in the ring
  double radius_physical = 0.0;   // bead radius, angstrom
  double elect_normal = 0.0;      // normalising electron density
  double expansionradius_extern = 0.0;
  double max_distance = 0.0;
  double min_distance = 0.0;
  double elect_density_extern = 0.0;  // value stored with every candidate point
  double std = 0.0;                   // size dispersion, percent
  double balls_density = 0.0;         // candidate points per cubic angstrom
  std::array<double, 3> angle_rotate{};  // radians about x, y and z
  std::array<double, 3> cm{};            // running sum of the pushed bead positions
  kit::MatrixR8 sizes_r_expand;          // cage size, fit cost (from the cage-size scan)
  float min_dist_steric = 0.0f;          // smallest distance of the steric check
  tshape shapes;                         // sentinel of the ring of model shapes
  tstructpositions* universe = nullptr;
  tstructpositions* list_model_positions = nullptr;
  polyhedra::tlistresatom model_atom;    // the atomistic residue model

  tmodel() = default;
  tmodel(const tmodel&) = delete;
  tmodel& operator=(const tmodel&) = delete;
  ~tmodel();
};

// Frees every entry of the model's ring and leaves the ring empty.
void destroyshapes(tmodel& in_model);

}  // namespace cmodelage2
