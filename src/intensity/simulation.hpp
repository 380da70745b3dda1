#pragma once
// The scattering simulation of one bead model on the modelling road.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// The oriented-scattering routines that the simulation reaches in intensity
// modes 5 and 9 (tests may put others in their place).
struct torientedroutines {
  // Mode 5: record, positions, size groups, polydispersity kind, Monte Carlo
  // flag, base name; leaves the curves in intensity3d normalised to 1 at
  // q = 0.
  std::function<void(tintensity&, const kit::MatrixR8&, const kit::MatrixR8&, int32_t, bool, std::string_view)>
      makeallposhistdistanceorientedopti;
  // Mode 9: record, positions, size groups, polydispersity kind; then the
  // point-to-point image of the record under the base name.
  std::function<void(tintensity&, const kit::MatrixR8&, const kit::MatrixR8&, int32_t)>
      makeallposhistdistanceoriented;
  std::function<void(tintensity&, std::string_view)> makedebyepantospoin2point;
  // Mode 5's images: q, intensity3d, the in-plane and plane angle grids, the
  // file stem, the half side, the image background and a work image.
  std::function<void(const kit::ArrayR8&, const kit::BlocR8&, double, double, double, double, double, double,
                     std::string_view, int32_t, double, kit::MatrixR8&)>
      makeimage2d;
};
torientedroutines& orientedroutines();

// The bead count of the histograms: the ceiling of column 3 of the only size
// group, or column 3 of the middle group rounded to the nearest integer.
int64_t referencebeads(const kit::MatrixR8& shape_total_balls);

// Grids and bins, the size-class table of one polydisperse size group, the
// histogram by intensity mode (built, read from "H-<base>.dat" in run mode 5,
// or oriented), the rebinning, "H-<base>.dat", the intensity, "I-<base>.dat",
// the run report (started afresh: the intensity block) and, in mode 5, the
// images. The oriented curves of one size group are measured against the
// exact sums of its beads before scale_factor and background come in; the
// notices of that measure go to standard output and into the report.
void makesimulation(tintensity& in_intensity, const kit::MatrixR8& shape_total_balls, int32_t& size_mt2_i,
                    std::string_view file_pattern_out, double in_max_distance, bool in_mc, int32_t tip_polydispersion,
                    int32_t tip_modelage, const kit::MatrixR8* in_positions);

// The files makesimulation writes for the intensity mode of in_intensity and
// the run mode tip_modelage: "H-<base>.dat" (the histogram modes 1, 3, 5 and
// 9, unless run mode 5 reads it), "I-<base>.dat", the run report, and the
// detector images of mode 5 (imagefiles) or the point-to-point image of mode
// 9. A road checks that each can be written before it writes its first file.
std::vector<std::string> simulationfiles(const tintensity& in_intensity, std::string_view file_pattern_out,
                                         int32_t tip_modelage);

// Mode 1: histogram kernel with sphere beads when in_mc; 2: direct sum; 3:
// histogram kernel with q = 0; 4: direct sum with q = 0; modes 2 to 4 give
// sphere beads when not in_mc. Any other mode: nothing.
void calculeintensity(tintensity& in_intensity, bool in_mc, const kit::MatrixR8* in_positions = nullptr);

}  // namespace intensity
