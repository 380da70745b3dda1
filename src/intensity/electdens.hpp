#pragma once
// The density list of a bead model: its distinct electron-density values in
// ascending order, each with its bead count, and the two normalisation
// constants derived from it; the weight of a size class or size group.
#include <cstdint>
#include <map>
#include <string_view>

#include "runtime/array.hpp"

namespace intensity {

// One node of the density list. The caller owns a head record whose `next`
// names the first node; the nodes are strictly ascending by `density` (exact
// compare) and hold at least one bead each. The head also keeps an ordered
// index of the nodes, so that counting a bead costs a logarithmic search
// whatever the number of distinct values.
struct telectdens {
  double density = 0.0;
  double n_balls = 0.0;  // counted in steps of 1.0
  double gauss_factor = 0.0;
  telectdens* next = nullptr;
  // Head only: the nodes by value, and the last node of the list.
  std::map<double, telectdens*> index;
  telectdens* last = nullptr;
  telectdens* prev = nullptr;  // the node or head before this node
};

void initlinkedelect(telectdens& in_elect);
// Counts one bead of value density_1: a new node before the first greater
// value, or one more bead on an equal value.
void insertdenselect(telectdens& in_elect, double density_1);
// Frees every node; a second call does nothing.
void deletelinkedelect(telectdens& in_elect);
// The cubes of the bead counts of two values; an output whose value is not
// in the list keeps its value (no road calls it).
void getelectvol(const telectdens& in_elect, double density_1, double density_2, double& out_nballs_1,
                 double& out_nballs_2);

// elect_normal := |sum n rho V / in_n_positions| / (V f), elect_mult :=
// sqrt(sum V^2 rho^2 / K) over the K classes, f = in_factor_normal or 1;
// a "Density: " line per class, then "Volume FINAL: " and "Density FINAL: ".
// An empty list or a bead total of 0 stops with code 4.
void calculenormaldenselect(const telectdens& in_elect, double in_n_positions, double& elect_normal,
                            double radius_ball, double& elect_mult, const double* in_factor_normal = nullptr);

// The mean of (V rho)^2 over rows first .. last of positions (column 4 the
// density rho), V = volumesphere_r8(radius_ball): the self scattering of one
// bead of the rows, on average, whatever their densities. It is formed as the
// first row's value plus the mean departure from it, and brought through its
// root as elect_mult is, so that rows of one density give elect_mult^2 to the
// last bit. No row gives 0.
double meanselfscattering(const kit::MatrixR8& positions, int64_t first, int64_t last, double radius_ball);

// The weight of row n_shapes of a size table: s = column 3 cubed, w = column
// 2; kind 1 gives s s w, kind 2 w s, kind 3 w; any other kind leaves
// factor_gauss as it was.
void calculefactorgauss(const kit::MatrixR8& gaussian, int32_t n_shapes, int32_t tip_polydispersion,
                        double& factor_gauss);

// The kinds of size weight calculefactorgauss knows, as the refusal of any
// other ("tip_poly:") says them.
inline constexpr std::string_view kPolydispersionKinds =
    "is no kind of size weight: 1 (the square of the volume), 2 (the volume) or 3 (none)";

// Whether calculefactorgauss knows a kind of size weight: 1 (the square of
// the volume), 2 (the volume) or 3 (none).
inline bool knownweighting(int32_t kind) { return kind >= 1 && kind <= 3; }

// Stops the run (code 4) for a kind of size weight calculefactorgauss does
// not know, naming "tip_poly:", the kind and the kinds there are.
void refusepolydispersionkind(int32_t tip_polydispersion);

}  // namespace intensity
