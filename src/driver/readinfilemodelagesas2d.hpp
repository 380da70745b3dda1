#pragma once
// Model readers and the parameter mask file that no road calls: the model
// section of the two-dimensional scattering set-up ("Input_Model" with a
// "d_max:" body), the reader that only copies the caller's settings, and a
// text file of two values and a flag per row.
#include <array>
#include <cstdint>
#include <string_view>

#include "model/model.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

// As readinfilemodelageatom, for one shape 200 read from the "Input_Model"
// section: the two lines after the header ("file_in:", "rotate:", either
// order), then the third line, whose "d_max:" d gives the size d/2, density
// and occupation 1.0, 5 linkers and model code 3 (inserted last in the ring:
// no sew mode, interior filling). balls_density is 0.01 (single precision).
// A third line without a readable "d_max:" stops the run (code 4, "d_max:");
// without an "Input_Model" line the model gets no shape and the run goes on.
void readinfilemodelagesas2d(tmodel& in_model, const std::array<double, 3>& modelage_disp, double radius_physical,
                             std::string_view file_pattern, bool in_mc, int32_t lines, int32_t tip_modelage,
                             double& elect_normal);

// Copies make_mc, file_modelage, radius_physical and std (the third value of
// modelage_disp) into the model; elect_normal := 0. Nothing else changes.
void readmodelageecran2(tmodel& in_model, const std::array<double, 3>& modelage_disp, double radius_physical,
                        std::string_view file_pattern, bool in_mc, double& elect_normal);

// One line per row of matrix: column 1 and column 2 as ES15.7E3, each
// followed by a blank, then maska(i) as T or F (33 characters). The file is
// replaced; a file that cannot be written stops the run.
void writeparametersfile(const kit::MatrixR8& matrix, std::string_view title, const kit::ArrayL& maska);

// One row per line of the file: columns 1-15 and 17-31 of the line's first
// 300 characters as numbers, column 33 as the flag; a field that cannot be
// read stays 0 or F. A file that cannot be opened is reported once (code 1)
// and false returned, nothing allocated.
bool readparametersfile(kit::MatrixR8& matrix, std::string_view title, kit::ArrayL& maska);

}  // namespace cmodelage2
