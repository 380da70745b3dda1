#pragma once
// 2D detector images of an oriented intensity I(q, alpha, beta), one per
// plane angle beta: samples placed along rays from the centre (distance
// proportional to q, direction alpha), the pixels between them the mean of
// the nearest samples, the covered quadrants mirrored into the others; each
// plane written as "<stem><label>_.dat" (values) and "<stem><label>_log.dat"
// (grey levels of the logarithm) and drawn by gnuplot into
// "<stem><label>_log.png". Also the 3D volume made from such a stack.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// The files makeimage2d writes for the planes of in_intensity under the stem
// `title`: for each plane "<stem><label>_.dat", "<stem><label>_log.dat" and
// its picture "<stem><label>_log.png", and the command file "plotIGNU.dat".
std::vector<std::string> imagefiles(const tintensity& in_intensity, std::string_view title);

// Places the samples of every plane into image2d_beta (2 in_nx square, n_beta
// planes, layer 1 values and layer 2 the mask), then completes, mirrors and
// writes each plane. `title` is the file stem before the plane's label; the
// caller owns image2d_beta.
void makeimage2d(const kit::ArrayR8& in_radius, const kit::BlocR8& in_matrix_alpha, double in_alpha_0,
                 double in_alpha_end, double in_alpha_step, double in_beta_0, double in_beta_end,
                 double in_beta_step, std::string_view title, int32_t in_nx, double in_background,
                 kit::Bloc4R8& image2d_beta);

// Completes plane i_beta from at most four samples per empty pixel, mirrors
// it by the quadrant code of the alpha range, prints its range and writes its
// files and picture under the stem in_title.
void makeimage2dsmoothmirrprint(const kit::BlocR8& in_matrix_alpha, int32_t n_radius, int32_t n_alpha,
                                double in_alpha_0, double in_alpha_step, double in_background,
                                kit::Bloc4R8& image2d_beta, double in_alpha_end, std::string_view in_title,
                                int32_t i_beta);

// Copies the computed quadrant(s) of a square image into the others: codes
// 1 to 4 mirror one quadrant across the axes, 5 to 8 reflect two through the
// centre, 0 (and any other code) changes nothing.
void makeimage2dquadrantmirror(kit::MatrixR8& in_image2d, int32_t in_quandrant_std);

// Transposes a square image in place.
void invertimage(kit::MatrixR8& in_image2d);

// The 3D volume of ln I from a stack of images: every fourth in-plane angle
// and distance placed, the rest filled from up to five neighbouring planes,
// written as "<title>_log.dat" (grey levels) and "<title>_.dat" (values);
// then the run ends normally with "STOP 2651".
[[noreturn]] void makeimage4d(const kit::Bloc4R8& image2d_beta, double in_alpha_0, double in_alpha_end,
                              double in_alpha_step, double in_beta_0, double in_beta_end, double in_beta_step,
                              std::string_view title, double in_background);

void makeimage3dsmoothmirrprint(const kit::Bloc4R8& image2d_beta, double in_alpha_0, double in_alpha_step,
                                double in_beta_0, double in_beta_step, double in_background, kit::Bloc4R4& image3d,
                                double in_alpha_end, double in_beta_end, std::string_view in_title);

}  // namespace intensity
