/*
 * Builds and reads a sorted linked list of distinct densities, from which the normalisation
 * constants of a bead model are derived. Insertion finds its place through the head's index and
 * then splices the node into the chain, so index, links and last pointer have to change together.
 * The calculations only walk the chain, so they belong after the inserts and before the nodes are
 * freed. The self-scattering mean and the size weight read their tables directly and need no list.
 */
#include "intensity/electdens.hpp"

#include <cmath>
#include <new>
#include <string>

#include "geometry/vector.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "util/errormensagens.hpp"

namespace intensity {

namespace {

telectdens* newnode(double density) {
  telectdens* n = new (std::nothrow) telectdens();
  if (n == nullptr) kit::stop_saying("*** Problems allocate - insertDensElect  ***");
  n->density = density;
  n->n_balls = 1.0;
  return n;
}

// Links n between before and before->next.
void linkafter(telectdens& head, telectdens* before, telectdens* n) {
  // The new node takes over before->next first; overwriting that link earlier would lose the rest
  // of the chain. before may be the head itself, so the first node's prev is the head.
  n->next = before->next;
  n->prev = before;
  if (n->next != nullptr) n->next->prev = n;
  before->next = n;
  if (n->next == nullptr) head.last = n;
}

}  // namespace

// Only forgets the nodes without freeing them; a filled list has to go through deletelinkedelect.
void initlinkedelect(telectdens& in_elect) {
  in_elect.next = nullptr;
  in_elect.last = nullptr;
  in_elect.index.clear();
}

void insertdenselect(telectdens& in_elect, double density_1) {
  telectdens& head = in_elect;
  // A value that is not a number equals and exceeds nothing: it goes to the
  // end of the list, as a walk over the nodes would put it.
  if (std::isnan(density_1)) {
    // The node stays out of the index, whose ordering a NaN key would break, so each NaN gets a
    // node of its own.
    linkafter(head, head.last != nullptr ? head.last : &head, newnode(density_1));
    return;
  }
  // Finds the first indexed value not below density_1: with 0.3 and 0.5 listed, 0.4 finds 0.5 and
  // is linked after that node's prev, 0.3.
  auto it = head.index.lower_bound(density_1);
  if (it != head.index.end() && it->first == density_1) {
    it->second->n_balls += 1.0;
    return;
  }
  telectdens* n = newnode(density_1);
  if (it == head.index.end()) {
    linkafter(head, head.last != nullptr ? head.last : &head, n);
  } else {
    linkafter(head, it->second->prev, n);
  }
  head.index.emplace_hint(it, density_1, n);
}

void deletelinkedelect(telectdens& in_elect) {
  telectdens* n = in_elect.next;
  while (n != nullptr) {
    // The link is read before the delete, as the node's memory is gone afterwards.
    telectdens* following = n->next;
    delete n;
    n = following;
  }
  initlinkedelect(in_elect);
}

void getelectvol(const telectdens& in_elect, double density_1, double density_2, double& out_nballs_1,
                 double& out_nballs_2) {
  for (const telectdens* n = in_elect.next; n != nullptr; n = n->next)
    if (n->density == density_1) {
      out_nballs_1 = (n->n_balls * n->n_balls) * n->n_balls;
      break;
    }
  for (const telectdens* n = in_elect.next; n != nullptr; n = n->next)
    if (n->density == density_2) {
      out_nballs_2 = (n->n_balls * n->n_balls) * n->n_balls;
      break;
    }
}

void calculenormaldenselect(const telectdens& in_elect, double in_n_positions, double& elect_normal,
                            double radius_ball, double& elect_mult, const double* in_factor_normal) {
  // Both constants are means over the beads and over the classes: without
  // either there is nothing to normalise by.
  if (in_elect.next == nullptr || in_n_positions == 0.0)
    genericfunctions::errormensagens(4, "calculeNormalDensElect: no bead");
  const double v = math::volumesphere_r8(radius_ball);
  const double f = in_factor_normal != nullptr ? *in_factor_normal : 1.0;
  const double p = static_cast<double>(static_cast<float>(in_n_positions));
  elect_normal = 0.0;
  elect_mult = 0.0;
  double k = 0.0;
  for (const telectdens* n = in_elect.next; n != nullptr; n = n->next) {
    const double rho = n->density;
    // V enters here and is divided out after the loop: 3 beads of density 1 and 1 of density 2,
    // with in_n_positions 4 and f 1, give elect_normal 1.25.
    elect_normal += ((n->n_balls * rho) * v) / in_n_positions;
    // Each class counts once, whatever its beads: densities 1 and 2 give V sqrt(5 / 2).
    elect_mult += (v * v) * (rho * rho);
    k += 1.0;
    kit::say("Density: ", rho, n->n_balls, v * (rho * n->n_balls) / p);
  }
  elect_mult = std::sqrt(elect_mult / k);
  elect_normal = std::fabs(elect_normal) / (v * f);
  kit::say("Volume FINAL: ", radius_ball, v);
  kit::say("Density FINAL: ", elect_normal, elect_mult);
}

double meanselfscattering(const kit::MatrixR8& positions, int64_t first, int64_t last, double radius_ball) {
  if (last < first) return 0.0;
  kit::check(first >= 1 && last <= positions.rows() && positions.cols() >= 4, "bead rows within the position table");
  const double v = math::volumesphere_r8(radius_ball);
  auto own = [&](int64_t r) {
    const double rho = positions(static_cast<int32_t>(r), 4);
    return (v * v) * (rho * rho);
  };
  const double base = own(first);
  double departure = 0.0;
  for (int64_t r = first + 1; r <= last; ++r) departure += own(r) - base;
  // The divisor counts the first row too, whose departure is zero: own values 4, 4 and 10 give 4 +
  // 6 / 3 = 6.
  const double root = std::sqrt(base + departure / static_cast<double>(last - first + 1));
  return root * root;
}

void calculefactorgauss(const kit::MatrixR8& gaussian, int32_t n_shapes, int32_t tip_polydispersion,
                        double& factor_gauss) {
  const double c = gaussian(n_shapes, 3);
  // With column 3 at 2 and column 2 at 0.5, s is 8 and kinds 1, 2 and 3 give 32, 4 and 0.5.
  const double s = (c * c) * c;
  const double w = gaussian(n_shapes, 2);
  switch (tip_polydispersion) {
    case 1: factor_gauss = (s * s) * w; break;
    case 2: factor_gauss = w * s; break;
    case 3: factor_gauss = w; break;
    default: break;
  }
}

void refusepolydispersionkind(int32_t tip_polydispersion) {
  genericfunctions::errormensagens(4, "tip_poly: " + std::to_string(tip_polydispersion) + " " +
                                          std::string(kPolydispersionKinds));
}

}  // namespace intensity
