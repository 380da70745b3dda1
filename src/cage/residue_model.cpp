/*
 * Sizes, fills, edits and releases a two-strand atom model. The range copies go through copy1res
 * residue by residue, and it passes each atom to createcopyatom, which takes a record from the
 * destination's pool and links it under the residue head. Bonding and the position calls then find
 * atoms by name along those chains, so they see only what was added before. Copies carry atoms but
 * no connections; bonds must be inserted again in the destination. Heads and connection entries
 * point at pooled atoms, so the atom pool may be cleared only once nothing in use refers to it.
 */
#include "cage/residue_model.hpp"

#include <cstring>

#include <algorithm>
#include <new>

#include "cage/errormensagenspolyhedra.hpp"
#include "cage/euler_turns.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace polyhedra {

tatom& tlistresatom::new_atom(std::string_view who) {
  try {
    // Growing a deque at its end leaves existing elements where they are, so links to earlier
    // atoms stay valid.
    return atom_pool.emplace_back();
  } catch (const std::bad_alloc&) {
    errormensagenspolyhedra(2, who);
  }
  // This path has no atom to return, so control must not get past it.
  kit::check_failed("unreachable: the allocation report stops the run");
}

namespace {

// Residue heads: a failed allocation ends the run as a run-time failure.
void allocate_heads(ArrayAtom& heads, int32_t n) {
  if (!heads.try_allocate({n})) kit::check_failed("allocation of residue heads failed");
}

// An atom name blank-padded (or cut) to the four characters of PDB columns
// 13-16, compared as one word: the atom lookups run millions of times while a
// linker's torsions are adjusted.
class AtomName4 {
 public:
  // Padding is added on the right only, so leading blanks matter: "P" becomes "P   " and does not
  // match the stored " P  ", while " P" does.
  explicit AtomName4(std::string_view name) {
    char b[4] = {' ', ' ', ' ', ' '};
    for (size_t i = 0; i < name.size() && i < 4; ++i) b[i] = name[i];
    std::memcpy(&word_, b, 4);
  }
  bool matches(const std::string& atom_name) const {
    // The length test also guards the copy below, which reads exactly four bytes.
    if (atom_name.size() != 4) return false;
    uint32_t w = 0;
    std::memcpy(&w, atom_name.data(), 4);
    return w == word_;
  }

 private:
  uint32_t word_ = 0;
};

// The atom named `name` among the first `n_atoms` atoms of a residue chain
// (the first atom is always looked at); null when there is none.
tatom* find_first(tatom& head, int32_t n_atoms, std::string_view atom_name) {
  const AtomName4 name(atom_name);
  int32_t i = 0;
  for (tatom* p = head.next; p != nullptr && i <= n_atoms; p = p->next) {
    ++i;
    // The name is tested before the count, so the atom at position n_atoms is still a candidate.
    if (name.matches(p->atom_name)) return p;
    if (i == n_atoms) break;
  }
  return nullptr;
}

tlistconection& new_entry(tlistresatom& model) {
  try {
    return model.conection_pool.emplace_back();
  } catch (const std::bad_alloc&) {
    errormensagenspolyhedra(2, "insertConections - insert_face.");
  }
  kit::check_failed("unreachable: the allocation report stops the run");
}

// Gives every entry of `atom` the partner in its first empty slot 2 to 4, then
// appends the entry atom -> partner.
void connect_one_way(tlistresatom& model, tatom& atom, tatom& partner) {
  // The walk starts behind the sentinel, whose serial_number link is null and must not be read.
  // With an empty list `last` stays on the sentinel, and the new entry becomes the first.
  tlistconection* last = model.listconections;
  for (tlistconection* e = model.listconections->next; e != nullptr; e = e->next) {
    last = e;
    // Compares the current numbers, not the addresses, so atoms that share a serial number count
    // as the same atom here.
    if (*e->serial_number != atom.serial_number) continue;
    // Bonding A to B, then C, then D leaves three entries for A: the first lists B, C, D, the
    // second C, D, the third D. Once slots 2 to 4 of an entry are taken, a further partner is not
    // added to it, but still gets its own entry.
    if (e->serial_number_conected_2 == nullptr)
      e->serial_number_conected_2 = &partner.serial_number;
    else if (e->serial_number_conected_3 == nullptr)
      e->serial_number_conected_3 = &partner.serial_number;
    else if (e->serial_number_conected_4 == nullptr)
      e->serial_number_conected_4 = &partner.serial_number;
  }
  tlistconection& entry = new_entry(model);
  entry.serial_number = &atom.serial_number;
  entry.serial_number_conected_1 = &partner.serial_number;
  last->next = &entry;
}

// copy1res tests only for 'A' and takes the other branch as strand B, so letters must be checked
// first.
bool is_strand(char c) { return c == 'A' || c == 'B'; }

}  // namespace

void initlistresatom(tlistresatom& in_model_res, int32_t in_ares, std::optional<int32_t> in_bres,
                     std::optional<int32_t> in_ssres) {
  tlistresatom& m = in_model_res;
  // Without in_bres this is 0, so n_bres becomes 0 even though the strand-B arrays are not
  // touched.
  const int32_t n_b = std::max(in_bres.value_or(0), 0);
  const int32_t n_a = std::max(in_ssres ? in_ares + *in_ssres : in_ares, 0);
  m.n_total_atoms = 0;
  allocate_heads(m.res_aid, n_a);
  genericfunctions::allocateiarray(m.n_atoms_in_ares, n_a);
  m.n_ares = n_a;
  // Old atoms can be dropped only when both strands get new heads; otherwise the strand-B heads
  // kept from before could still point into the pool.
  if (in_bres) {
    allocate_heads(m.res_bid, n_b);
    genericfunctions::allocateiarray(m.n_atoms_in_bres, n_b);
    // No head reaches an older atom any more.
    m.atom_pool.clear();
  }
  m.n_bres = n_b;
  m.conection_pool.clear();
  // The sentinel lives in the pool just cleared, so it has to be made anew after the clear, or
  // listconections would dangle.
  m.listconections = &m.conection_pool.emplace_back();
}

void insertconections(tlistresatom& in_model_res, int32_t res, std::string_view atom_name, int32_t res_conected,
                      std::string_view atom_name_conected) {
  tlistresatom& m = in_model_res;
  kit::check(res >= 1 && res <= m.n_ares, "insertconections: residue outside strand A");
  kit::check(res_conected >= 1 && res_conected <= m.n_ares, "insertconections: residue outside strand A");
  // Both atoms are looked up before any entry is added, so a bond is never recorded in one
  // direction only because its partner is missing.
  tatom* atom = find_first(m.res_aid(res), m.n_atoms_in_ares(res), atom_name);
  if (atom == nullptr) errormensagenspolyhedra(4, "insertConections - there are no atoms to connect.");
  tatom* partner =
      find_first(m.res_aid(res_conected), m.n_atoms_in_ares(res_conected), atom_name_conected);
  if (partner == nullptr) errormensagenspolyhedra(4, "insertConections - there are no atoms to connect.");
  // A model that was default-constructed, moved from or destroyed has no sentinel yet, and
  // connect_one_way reads through it unconditionally.
  if (m.listconections == nullptr) m.listconections = &m.conection_pool.emplace_back();
  connect_one_way(m, *atom, *partner);
  connect_one_way(m, *partner, *atom);
}

bool getposatoms(const tatom& in_res, int32_t n_atoms, int32_t option, std::string_view atom_name,
                 std::array<float, 3>& position) {
  const AtomName4 name(atom_name);
  bool found = false;
  int32_t i = 0;
  // The walk goes on past a match: the last match in chain order wins.
  for (const tatom* p = in_res.next; p != nullptr && i <= n_atoms; p = p->next) {
    ++i;
    // Any option other than 3 still walks the chain but matches nothing, so the result is false.
    if (option == 3 && name.matches(p->atom_name)) {
      position = p->position;
      found = true;
    }
    if (i == n_atoms) break;
  }
  return found;
}

void changeposatoms(tatom& in_res, int32_t n_atoms, std::string_view atom_name,
                    const std::array<float, 3>& position) {
  // Takes the first match, while getposatoms reports the last, so with a repeated name the two
  // calls refer to different atoms.
  tatom* p = find_first(in_res, n_atoms, atom_name);
  if (p != nullptr) p->position = position;
}

void createcopyatom(tlistresatom& out_model, const tatom& in_res_id, tatom& out_res_id, int32_t i_atoms,
                    int32_t in_id_res, const std::array<float, 4>& in_delta, std::optional<int32_t> in_serial_number,
                    std::optional<float> alpha, std::optional<float> gamma, std::optional<char> in_chain_iden) {
  tatom& a = out_model.new_atom("createCopyAtom");
  a.rec_name = in_res_id.rec_name;
  a.atom_name = in_res_id.atom_name;
  a.alt_loc = in_res_id.alt_loc;
  a.res_name = in_res_id.res_name;
  a.res_icode = in_res_id.res_icode;
  a.serial_number = in_serial_number.value_or(in_res_id.serial_number);
  a.chain_iden = in_chain_iden ? std::string(1, *in_chain_iden) : in_res_id.chain_iden;
  a.res_id = in_id_res;

  std::array<float, 3> p = in_res_id.position;
  // The fourth delta shifts along z before the turns, so it moves the atom relative to the
  // rotation axes; the first three move the turned result. With delta {10, 0, 0, 5} and zero
  // angles, (0, 0, 1) goes to (0, 0, 6) and then (10, 0, 6).
  p[2] = p[2] + in_delta[3];
  // An angle given alone is ignored. The turn about x comes before the one about z, and swapping
  // them would change the result.
  if (alpha && gamma) {
    rotate3d_ar4(p, *alpha, 0.0f, 0.0f);
    rotate3d_ar4(p, 0.0f, 0.0f, *gamma);
  }
  p[0] = p[0] + in_delta[0];
  p[1] = p[1] + in_delta[1];
  p[2] = p[2] + in_delta[2];
  a.position = p;

  a.occupancy = in_res_id.occupancy;
  a.temp_factor = in_res_id.temp_factor;
  a.elem_symbol = in_res_id.elem_symbol;
  a.charge = in_res_id.charge;

  // The old first atom must be read before the head is re-pointed. Since later copies go in front,
  // source atoms 1, 2, 3 end up chained as 3, 2, 1, and copying that copy restores the order.
  a.next = i_atoms == 1 ? nullptr : out_res_id.next;
  out_res_id.next = &a;
}

void copy1res(const tlistresatom& in_model_res, int32_t res_copied, char chain_copied, tlistresatom& out_model_res,
              int32_t new_id_res, char chain_iden, const std::array<float, 4>& in_delta, std::optional<float> alpha,
              std::optional<float> gamma) {
  kit::check(is_strand(chain_copied), "copy1res: the source strand must be A or B");
  kit::check(is_strand(chain_iden), "copy1res: the destination strand must be A or B");
  const bool from_a = chain_copied == 'A';
  const tatom& source = from_a ? in_model_res.res_aid(res_copied) : in_model_res.res_bid(res_copied);
  const int32_t n = from_a ? in_model_res.n_atoms_in_ares(res_copied) : in_model_res.n_atoms_in_bres(res_copied);
  const bool to_a = chain_iden == 'A';
  tatom& dest = to_a ? out_model_res.res_aid(new_id_res) : out_model_res.res_bid(new_id_res);

  int32_t i = 0;
  for (const tatom* p = source.next; p != nullptr && i <= n; p = p->next) {
    ++i;
    // Counted before use, so the first atom put into an empty model gets serial number 1.
    // Replacing a residue does not lower the count, so its numbers are not handed out again.
    out_model_res.n_total_atoms = out_model_res.n_total_atoms + 1;
    createcopyatom(out_model_res, *p, dest, i, new_id_res, in_delta, out_model_res.n_total_atoms, alpha, gamma,
                   chain_iden);
    if (i == n) break;
  }
  if (to_a)
    out_model_res.n_atoms_in_ares(new_id_res) = n;
  else
    out_model_res.n_atoms_in_bres(new_id_res) = n;
}

void createcopyallres(const tlistresatom& in_model_res, tlistresatom& out_model_res, std::optional<int32_t> in_res_0a,
                      std::optional<int32_t> in_res_enda, std::optional<int32_t> in_res_0b,
                      std::optional<int32_t> in_res_endb) {
  // A range takes effect only when both of its bounds are given; a single bound is ignored and the
  // whole strand is used.
  const bool range_a = in_res_0a && in_res_enda;
  const int32_t a0 = range_a ? *in_res_0a : 1;
  const int32_t a_end = range_a ? *in_res_enda : in_model_res.n_ares;
  const bool range_b = in_res_0b && in_res_endb;
  const int32_t b0 = range_b ? *in_res_0b : 1;
  const int32_t b_end = range_b ? *in_res_endb : in_model_res.n_bres;
  // Whole-model copies move nothing: no shift and turns by 0.
  const std::array<float, 4> none{0.0f, 0.0f, 0.0f, 0.0f};

  tlistresatom& out = out_model_res;
  out.n_ares = a_end - a0 + 1;
  kit::check(!out.res_aid.allocated(), "createcopyallres: the destination already has strand-A residues");
  allocate_heads(out.res_aid, out.n_ares);
  genericfunctions::allocateiarray(out.n_atoms_in_ares, out.n_ares);
  for (int32_t i = a0; i <= out.n_ares; ++i) copy1res(in_model_res, i, 'A', out, i, 'A', none, 0.0f, 0.0f);

  // A source without strand B ends here, leaving the destination's strand-B arrays unallocated.
  if (b_end < 1) {
    out.n_bres = 0;
    return;
  }
  out.n_bres = b_end - b0 + 1;
  kit::check(!out.res_bid.allocated(), "createcopyallres: the destination already has strand-B residues");
  allocate_heads(out.res_bid, out.n_bres);
  genericfunctions::allocateiarray(out.n_atoms_in_bres, out.n_bres);
  for (int32_t i = b0; i <= out.n_bres; ++i) copy1res(in_model_res, i, 'B', out, i, 'B', none, 0.0f, 0.0f);
}

void createcopyresa(const tlistresatom& in_model_res, tlistresatom& out_model_res, int32_t in_res_0_a,
                    int32_t in_res_end_a, std::optional<int32_t> in_res_0_b, std::optional<int32_t> in_res_end_b) {
  const bool range_b = in_res_0_b && in_res_end_b;
  const std::array<float, 4> none{0.0f, 0.0f, 0.0f, 0.0f};
  tlistresatom& out = out_model_res;
  out.n_ares = (in_res_end_a - in_res_0_a) + 1;
  // Both ranges are inclusive, hence the 2: residues 3 to 5 and 8 to 9 give 2 + 1 + 2 = 5 heads.
  if (range_b) out.n_ares = (in_res_end_a - in_res_0_a) + (*in_res_end_b - *in_res_0_b) + 2;
  kit::check(!out.res_aid.allocated(), "createcopyresa: the destination already has strand-A residues");
  allocate_heads(out.res_aid, out.n_ares);
  genericfunctions::allocateiarray(out.n_atoms_in_ares, out.n_ares);
  // Numbers the destination residues without gaps across both ranges: with 3 to 5 and 8 to 9,
  // source residue 8 becomes residue 4.
  int32_t k = 0;
  for (int32_t i = in_res_0_a; i <= in_res_end_a; ++i)
    copy1res(in_model_res, i, 'A', out, ++k, 'A', none, 0.0f, 0.0f);
  // The second range is taken from strand A of the source as well.
  if (range_b && *in_res_end_b > 0)
    for (int32_t i = *in_res_0_b; i <= *in_res_end_b; ++i)
      copy1res(in_model_res, i, 'A', out, ++k, 'A', none, 0.0f, 0.0f);
}

void destroylistresatom(tlistresatom& in_model_res) {
  tlistresatom& m = in_model_res;
  // The heads go before the atom pool is cleared, so none is left pointing at a released atom.
  m.res_aid.release();
  m.res_bid.release();
  genericfunctions::deallocateiarray(m.n_atoms_in_ares);
  genericfunctions::deallocateiarray(m.n_atoms_in_bres);
  genericfunctions::deallocater4matrix(m.cm);
  genericfunctions::deallocater4matrix(m.versor);
  m.n_ares = 0;
  m.n_bres = 0;
  // The atoms go with their residues, and the connection list with the atoms
  // it refers to.
  m.listconections = nullptr;
  m.atom_pool.clear();
  m.conection_pool.clear();
}

}  // namespace polyhedra
