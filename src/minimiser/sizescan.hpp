#pragma once
// The cage-size scan: the radius (expansion factor) at which the atomistic
// cage fits best. Every radius of a row is tried on a fresh copy of the cage,
// annealed from a fresh record of automatic defaults; the radius of lowest
// cost wins.
#include <cstdint>
#include <functional>
#include <string_view>

#include "minimiser/fitdrivers.hpp"
#include "minimiser/paramadjust.hpp"
#include "runtime/array.hpp"

namespace nrecipes01 {

// The record of one radius of the scan, built from the record read from the
// parameter file: n_params, kind_min, n_inter, n_inter4temp and fit_rest
// copied; four columns, stage 5, precision 6; every row of the matrices the
// automatic defaults (start values 0, first angle free). No file name is
// set, so the annealing writes no file.
void copyautoparamminfile(const tparamadjust& in_param_adjust, tparamadjust& new_param_adjust);

// Tries n_sizes radii from size_min upwards in steps of
// |size_max - size_min| / n_sizes (formed by repeated addition; size_max
// itself is not tried) on copies of in_polyhedra, which is never changed.
// The file title_in is read once (its loop count then forced to 20) and its
// row count checked against the cage's edges. out_best_r_expand receives the
// radius of the lowest cost (strictly lower wins, so the first of equal
// costs stays; a NaN never wins; the first radius when no cost falls below
// 1.0E32, which is reported with code 5). sizes_fits, when given, receives
// one row (radius, cost) per radius and the table is printed. A count below
// 1 stops the run (code 4).
void getminimizationsizepolyhedron(const CageFit& in_polyhedra, std::string_view title_in, double size_min,
                                   double size_max, int32_t n_sizes, double* out_best_r_expand = nullptr,
                                   kit::MatrixR8* sizes_fits = nullptr);

// The cost of one radius: a copy of the cage resized to `radius` with its
// strands built, annealed (printing off) from the automatic record made from
// file_record.
double fitsizetrial(const CageFit& in_polyhedra, const tparamadjust& file_record, double radius);

// The trial the scan runs for every radius (fitsizetrial unless replaced).
using sizetrial_fn = std::function<double(const CageFit& in_polyhedra, const tparamadjust& file_record, double radius)>;
sizetrial_fn& sizetrial();

}  // namespace nrecipes01
