#pragma once
// Operations on the ring of model shapes.
#include <array>
#include <cstdint>
#include <optional>

#include "model/model.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

// The sew mode and the filling flags of the atomistic model codes (1: sew 1;
// 2: sew 2; 3: sew 1, interior; 4: sew 1, exterior; 5: sew 1, both; 6: sew
// 1; 7: sew 3, linkers built from "DNA_SS_DB_Z.pdb"; 8: sew 4, linkers
// copied from "linker_input.pdb"); nullopt for another code.
struct tsewsetting {
  int32_t sew = 0;
  bool interior = false;
  bool exterior = false;
};
std::optional<tsewsetting> atomsewsetting(int32_t tip_model);

// Empties the model's ring (the entries it held are freed).
void initshapes(tmodel& in_model);

// Inserts a copy of `in_shapes` (its num_shape, occupation, n_linkers,
// elect_density and expansion_factor) into the ring, ascending by expansion
// factor: an equal factor goes after the entries that hold it, a factor below
// the first entry's makes the new entry the first. An occupation not in
// (0, 1] becomes 1.0. The model code sets the sew mode and the filling flags
// (atomsewsetting); another code sets none. The size-group table
// gets n_shapes_poly rows (none for a negative count) and 2 columns. With
// `append` the entry goes last in the ring instead, whatever its factor (the
// dimensions of an analytic body keep the order the file gives them).
void insertshapesatom(const tshape& in_shapes, tmodel& in_model, int32_t tip_model, bool append = false);

// As insertshapesatom, but the new entry goes last in the ring, an occupation
// of at most 0.01 (single precision) or above 1 becomes 1.0, and the model
// codes are 1: sew 1; 2: sew 2; 3: no sew, interior; 4: no sew, exterior;
// 5: no sew, both; 6: sew 1.
void insertshapessas2d(const tshape& in_shapes, tmodel& in_model, int32_t tip_model);

// Numbers the first number_dimensions entries 1, 2, ... and gives the entries
// of one composite body (a cylinder 120 two entries, an ellipsoid 121 or a box
// 122 three) one shared compose index.
void makeindexshapes(tmodel& in_model);

// The semi-axes of a ring entry at size group i_gauss. Shape numbers 118, 119
// and above 122 give (0, 0, 0).
std::array<double, 3> get_axis_shape(const tshape& in_shape, int32_t i_gauss);

// The shape number of the last (outermost) entry and, when asked, its
// semi-axes at its last size group.
void getinfolastshapes(const tmodel& in_model, int32_t& num_last_shape,
                       std::array<double, 3>* radius_axis = nullptr);

// Walks from the first entry up to the entry whose iindex is that of the
// entry the sentinel's prev names, overwriting the outputs at each entry
// visited. With the ring as the readers build it that is the first entry, so
// nothing is visited and the outputs keep their values.
void getinfoshapes(const tmodel& in_model, int32_t& iindex_shape, std::array<double, 3>& radius_axis,
                   double& elect_density);

// The analytic model: in_dimensions (number_dimensions x n_shapes_poly) holds
// column 1 of each entry's size-group table as a row, elect_density each
// entry's density over the model's elect_normal (0 when that is 0), geometry
// the first entry's shape number.
void copyanaliticdimensions(const tmodel& in_model, kit::MatrixR8& in_dimensions, kit::ArrayR8& elect_density,
                            int32_t& geometry);

}  // namespace cmodelage2
