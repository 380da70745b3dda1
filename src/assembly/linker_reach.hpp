#pragma once
// Whether every linker of a cage can close, judged before the fit: the two
// points a linker joins (where its first P and its last O3' belong) stand
// where the laid strands put them, the fit can still move each of them by a
// bounded distance, and the linker's nucleotides bridge at most their reach
// (linkerreach, template_checks.hpp). A linker whose points stay farther
// apart than that, however the fit moves them, cannot close.
//
// How far the fit moves a strand end: an edge's row of the parameter matrix
// shifts the strand by s (at most |s| A), turns it about the edge's axis by
// t1 (a point r A off the axis moves at most 2 r sin(|t1| / 2), |t1| taken
// up to pi) and then about two axes through the cage's centre at right
// angles to the edge by t2 and t3 (one turn by the angle a with cos(a / 2) =
// cos(t2 / 2) cos(t3 / 2); a point rho A from the centre moves at most
// 2 rho sin(a / 2)). Each bound is taken at the largest distance from the
// axis or the centre the moves before it can leave the point, so the sum
// holds for every row within the bounds (edge_fit.hpp has the moves).
#include <array>
#include <cstdint>
#include <vector>

#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"

namespace polyhedra {

// A linker counts as closed when its last O3' lies within this distance of
// its point, angstrom, which keeps its outgoing O3'-P bond within as much of
// 1.611 A: the tolerance the torsion closure builds a linker's span to
// (adjusttorsionsres2distance). It is looser than the gap of a sound
// backbone (kLinkerSoundGap): the report of open linkers
// (reportopenlinkers, linkers.hpp) names the linkers left open, the
// backbone lines those short of sound.
inline constexpr float kLinkerClosedGap = 0.06f;

// The largest values an edge's row can take in the fit: |column 1| (the turn
// about the edge, radians), |column 2| and |column 3| (the turns across it,
// radians) and |column 4| (the shift, A).
struct tedgemovebound {
  double turn = 0.0;
  double tilt_x = 0.0;
  double tilt_y = 0.0;
  double shift = 0.0;
};

// The farthest the fit can move the point `at` of edge num_edge's strand
// within `bound`, angstrom.
double strandendmove(const tpolyhedra& in_polyhedra, int32_t num_edge, const std::array<float, 3>& at,
                     const tedgemovebound& bound);

// One linker judged before the fit.
struct tlinkerreach {
  int32_t linker = 0, edge_prev = 0, edge_next = 0;
  int32_t nucleotides = 0;
  double ends = 0.0;   // its two points as the strands are laid, A apart
  double moves = 0.0;  // how much closer the fit can bring them at most, A
  double reach = 0.0;  // what its nucleotides bridge at most, A
  // How far its points stay beyond its reach at best, A (0 or less when it
  // can close).
  double shortfall() const { return ends - moves - reach; }
};

// Every linker of a cage whose strands are laid in their reference placement
// (creatednadssewpolygon), in linker order. `templ` is the checked template
// of the cage's sew mode; bounds[e - 1] the bound of edge e's row.
std::vector<tlinkerreach> linkerreaches(const tpolyhedra& in_polyhedra, const tlistresatom& templ,
                                        const std::vector<tedgemovebound>& bounds);

}  // namespace polyhedra
