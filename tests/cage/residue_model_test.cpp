// The residue model: sizing, named-atom lookups, residue copies with their
// serial numbers and chain order, and the connection list.
#include <gtest/gtest.h>

#include "cage/residue_model.hpp"
#include "runtime/format.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tatom;
using polyhedra::tlistconection;
using polyhedra::tlistresatom;

using P3 = std::array<float, 3>;

// Gives residue `res` of strand A (or B) the atoms `names`, in this chain
// order, at positions (k, 10k, 100k) for the k-th name, serials 1, 2, ...
void fill_residue(tlistresatom& m, int32_t res, std::vector<std::string> names, char strand = 'A',
                  int32_t first_serial = 1) {
  // The head is a sentinel: it holds no atom itself, and the residue's first atom is head.next.
  // The strand must already be sized by initlistresatom so that index res, counted from 1, exists.
  tatom& head = strand == 'A' ? m.res_aid(res) : m.res_bid(res);
  tatom* last = nullptr;
  int32_t k = 0;
  for (const auto& n : names) {
    tatom& a = m.new_atom("test");
    ++k;
    a.rec_name = "ATOM  ";
    a.atom_name = n;
    // k has already been raised, so the first name gets first_serial itself: five names from 11 on
    // get 11 to 15.
    a.serial_number = first_serial + k - 1;
    a.res_name = "DA ";
    a.chain_iden = std::string(1, strand);
    a.res_id = res;
    a.position = {float(k), float(10 * k), float(100 * k)};
    a.occupancy = 1.0f;
    // The element is taken from the second character of the name, so " OP1" gives " O". A name
    // therefore needs at least one character before that letter.
    a.elem_symbol = " " + n.substr(1, 1);
    if (last == nullptr)
      head.next = &a;
    else
      last->next = &a;
    last = &a;
  }
  (strand == 'A' ? m.n_atoms_in_ares(res) : m.n_atoms_in_bres(res)) = static_cast<int32_t>(names.size());
}

// Collects the atoms behind a residue's head in chain order, leaving out the head. The result
// points into the model, so changes made to the atoms afterwards show through it.
std::vector<const tatom*> chain_of(const tatom& head) {
  std::vector<const tatom*> v;
  for (const tatom* p = head.next; p != nullptr; p = p->next) v.push_back(p);
  return v;
}

TEST(ResidueModel, InitialisationSizesTheStrands) {
  tlistresatom m;
  // The last argument adds spare residues to strand A: 20 + 6 = 26. Strand B gets none.
  polyhedra::initlistresatom(m, 20, 0, 6);
  EXPECT_EQ(m.n_ares, 26);
  EXPECT_EQ(m.n_bres, 0);
  EXPECT_EQ(m.n_total_atoms, 0);
  ASSERT_EQ(m.res_aid.length(), 26);
  ASSERT_EQ(m.n_atoms_in_ares.length(), 26);
  for (int32_t i = 1; i <= 26; ++i) {
    EXPECT_EQ(m.res_aid(i).next, nullptr) << i;
    EXPECT_EQ(m.n_atoms_in_ares(i), 0) << i;
  }
  EXPECT_EQ(m.res_bid.length(), 0);
  // The connection list also starts with a head record, so an empty list is a head without a
  // successor, not a null pointer.
  ASSERT_NE(m.listconections, nullptr);
  EXPECT_EQ(m.listconections->next, nullptr);

  // Without a strand-B size the strand-B arrays stay as they were.
  tlistresatom k;
  polyhedra::initlistresatom(k, 2, 3);
  fill_residue(k, 2, {" P  ", " OP1"}, 'B');
  // fill_residue leaves the model's total alone, so it is set by hand here; otherwise the reset to
  // 0 checked below would prove nothing.
  k.n_total_atoms = 7;
  polyhedra::initlistresatom(k, 10);
  EXPECT_EQ(k.n_ares, 10);
  EXPECT_EQ(k.n_bres, 0);
  EXPECT_EQ(k.n_total_atoms, 0);
  // n_bres is now 0 while the strand-B arrays still have three residues and their atoms. Loops
  // over strand B must go by n_bres, not by the array length.
  ASSERT_EQ(k.res_bid.length(), 3);
  EXPECT_EQ(k.n_atoms_in_bres(2), 2);
  EXPECT_EQ(chain_of(k.res_bid(2)).size(), 2u);

  // Given a strand-B size, the same call does replace the arrays: the length goes from 3 to 10,
  // and residue 2 loses its count and its chain.
  polyhedra::initlistresatom(k, 10, 10);
  EXPECT_EQ(k.n_ares, 10);
  EXPECT_EQ(k.n_bres, 10);
  EXPECT_EQ(k.res_bid.length(), 10);
  EXPECT_EQ(k.n_atoms_in_bres(2), 0);
  EXPECT_EQ(k.res_bid(2).next, nullptr);

  // Negative sizes are taken as empty strands instead of ending the run.
  polyhedra::initlistresatom(k, -4, -1);
  EXPECT_EQ(k.n_ares, 0);
  EXPECT_EQ(k.n_bres, 0);

  polyhedra::destroylistresatom(m);
  EXPECT_EQ(m.n_ares, 0);
  EXPECT_EQ(m.n_bres, 0);
  EXPECT_FALSE(m.res_aid.allocated());
  EXPECT_FALSE(m.n_atoms_in_ares.allocated());
}

TEST(ResidueModel, NamedAtomLookups) {
  tlistresatom m;
  polyhedra::initlistresatom(m, 1);
  fill_residue(m, 1, {" P  ", " O3'", " C3'"});
  // No atom lies at this position, so finding it again after a lookup shows that a failed lookup
  // leaves the caller's position untouched.
  const P3 unset{-7.0f, -7.0f, -7.0f};
  struct Case {
    const char* what;
    // n_atoms is the count handed to the lookup, not the true length of the chain, which is three
    // atoms in each case.
    int32_t n_atoms, option;
    std::string name;
    bool found;
    P3 expect;
  };
  const Case cases[] = {
      {"second atom of three", 3, 3, " O3'", true, {2, 20, 200}},
      {"only the first atom looked at", 1, 3, " O3'", false, unset},
      {"a count of 0 still looks at the first", 0, 3, " P  ", true, {1, 10, 100}},
      {"a count of 0 looks no further", 0, 3, " O3'", false, unset},
      {"blank at the end is another name", 3, 3, "O3' ", false, unset},
      {"option other than 3", 3, 2, " O3'", false, unset},
      {"last atom", 3, 3, " C3'", true, {3, 30, 300}},
  };
  for (const auto& c : cases) {
    P3 pos = unset;
    EXPECT_EQ(polyhedra::getposatoms(m.res_aid(1), c.n_atoms, c.option, c.name, pos), c.found) << c.what;
    EXPECT_EQ(pos, c.expect) << c.what;
  }

  // A name present twice: the lookup gives the later atom, the update changes
  // the earlier one.
  tlistresatom d;
  polyhedra::initlistresatom(d, 1);
  fill_residue(d, 1, {" P  ", " O3'", " C3'", " O3'"});
  P3 pos = unset;
  EXPECT_TRUE(polyhedra::getposatoms(d.res_aid(1), 4, 3, " O3'", pos));
  EXPECT_EQ(pos, (P3{4, 40, 400}));
  polyhedra::changeposatoms(d.res_aid(1), 4, " O3'", P3{0.5f, 0.25f, 0.125f});
  // Collected after the update, but as pointers, so the loop at the end also sees what the call
  // with the absent name does.
  const auto atoms = chain_of(d.res_aid(1));
  EXPECT_EQ(atoms[1]->position, (P3{0.5f, 0.25f, 0.125f}));
  EXPECT_EQ(atoms[3]->position, (P3{4, 40, 400}));
  // An absent name changes nothing.
  polyhedra::changeposatoms(d.res_aid(1), 4, " N9 ", P3{9, 9, 9});
  for (size_t k = 0; k < atoms.size(); ++k) EXPECT_NE(atoms[k]->position, (P3{9, 9, 9}));
}

TEST(ResidueModel, ResidueCopyNumbersAndReversesTheChain) {
  tlistresatom src;
  polyhedra::initlistresatom(src, 2, 1);
  // Source serials 5 to 7 lie far from the 41 to 43 expected in the copy, so a serial carried over
  // by mistake would show.
  fill_residue(src, 1, {" P  ", " OP1", " OP2"}, 'B', 5);
  tlistresatom dst;
  polyhedra::initlistresatom(dst, 4);
  fill_residue(dst, 3, {" N9 ", " C8 ", " N7 ", " C5 "});  // to be replaced
  dst.n_total_atoms = 40;

  polyhedra::copy1res(src, 1, 'B', dst, 3, 'A', {1.0f, 2.0f, 3.0f, 4.0f});
  // The total grows by the three copied atoms, 40 + 3, and nothing is taken off for the four atoms
  // that were replaced.
  EXPECT_EQ(dst.n_total_atoms, 43);
  EXPECT_EQ(dst.n_atoms_in_ares(3), 3);
  const auto atoms = chain_of(dst.res_aid(3));
  ASSERT_EQ(atoms.size(), 3u);  // nothing of the old residue is left
  // Serials follow the source chain order; the chain is its reverse.
  EXPECT_EQ(atoms[0]->atom_name, " OP2");
  // Serials go on from the old total of 40 in source order, so the third source atom gets 43. It
  // stands first because each copied atom goes in front of the one before.
  EXPECT_EQ(atoms[0]->serial_number, 43);
  EXPECT_EQ(atoms[1]->atom_name, " OP1");
  EXPECT_EQ(atoms[1]->serial_number, 42);
  EXPECT_EQ(atoms[2]->atom_name, " P  ");
  EXPECT_EQ(atoms[2]->serial_number, 41);
  for (const tatom* a : atoms) {
    EXPECT_EQ(a->res_id, 3);
    EXPECT_EQ(a->chain_iden, "A");
    EXPECT_EQ(a->res_name, "DA ");
    EXPECT_EQ(a->rec_name, "ATOM  ");
  }
  // (x + 1, y + 2, z + 4 + 3) for the source's first atom at (1, 10, 100)
  EXPECT_EQ(atoms[2]->position, (P3{2.0f, 12.0f, 107.0f}));
  // The source is untouched.
  EXPECT_EQ(chain_of(src.res_bid(1))[0]->serial_number, 5);

  // These calls end the process, so they run in a child and only its exit status is looked at.
  auto bad_strand = kvtest::run_child([&] { polyhedra::copy1res(src, 1, 'C', dst, 1, 'A', {0, 0, 0, 0}); });
  EXPECT_EQ(bad_strand.status, 2);
  // The source has two residues in strand A, so 3 is just past the end.
  auto bad_residue = kvtest::run_child([&] { polyhedra::copy1res(src, 3, 'A', dst, 1, 'A', {0, 0, 0, 0}); });
  EXPECT_EQ(bad_residue.status, 2);
}

TEST(ResidueModel, AtomCopyShiftsThenTurnsAboutXThenZ) {
  tlistresatom m;
  polyhedra::initlistresatom(m, 2);
  fill_residue(m, 1, {" P  "});
  tatom& src = *m.res_aid(1).next;

  src.position = {0.0f, 0.0f, 1.0f};
  // Both angles are a quarter turn. No serial is given, so the copy keeps the source's.
  polyhedra::createcopyatom(m, src, m.res_aid(2), 1, 2, {0, 0, 0, 0}, std::nullopt, 1.5707964f, 1.5707964f);
  const tatom& turned = *m.res_aid(2).next;
  // about x: (0,0,1) -> (0,-1,0); then about z: -> (1,0,0). The other order
  // would give (0,-1,0).
  EXPECT_NEAR(turned.position[0], 1.0f, 1e-6);
  EXPECT_NEAR(turned.position[1], 0.0f, 1e-6);
  EXPECT_NEAR(turned.position[2], 0.0f, 1e-6);
  EXPECT_EQ(turned.serial_number, src.serial_number);
  EXPECT_EQ(turned.res_id, 2);

  // Only one angle: no turn. z gets in_delta(4) before the turn, the rest after.
  src.position = {0.5f, 0.25f, 0.125f};
  polyhedra::createcopyatom(m, src, m.res_aid(2), 2, 9, {1, 2, 3, 4}, 77, 1.0f, std::nullopt, 'B');
  const tatom& shifted = *m.res_aid(2).next;
  // z is 0.125 + 4 + 3 = 7.125. With binary fractions and no turn nothing is rounded, so exact
  // equality holds.
  EXPECT_EQ(shifted.position, (P3{1.5f, 2.25f, 7.125f}));
  EXPECT_EQ(shifted.serial_number, 77);
  EXPECT_EQ(shifted.chain_iden, "B");
  // Comparing addresses works only because atoms already in the model stay where they are when new
  // ones are made; the chain pointers need the same.
  EXPECT_EQ(shifted.next, &turned);  // in front of the residue's first atom

  // in_delta(4) = 1 lifts (0,0,0) to (0,0,1) before the turn: (1,0,0) + (0,0,3)
  src.position = {0.0f, 0.0f, 0.0f};
  polyhedra::createcopyatom(m, src, m.res_aid(2), 1, 2, {0, 0, 3, 1}, std::nullopt, 1.5707964f, 1.5707964f);
  const tatom& lifted = *m.res_aid(2).next;
  EXPECT_NEAR(lifted.position[0], 1.0f, 1e-6);
  EXPECT_NEAR(lifted.position[1], 0.0f, 1e-6);
  EXPECT_NEAR(lifted.position[2], 3.0f, 1e-6);
  EXPECT_EQ(lifted.next, nullptr);  // i_atoms 1 starts a fresh chain
}

TEST(ResidueModel, WholeModelCopies) {
  tlistresatom src;
  polyhedra::initlistresatom(src, 3, 1);
  fill_residue(src, 1, {" P  "});
  fill_residue(src, 2, {" P  ", " OP1"});
  fill_residue(src, 3, {" P  ", " OP1", " OP2"});
  fill_residue(src, 1, {" N1 "}, 'B');

  tlistresatom all;
  // The target is not sized beforehand: the copy takes both strand sizes from the source, and the
  // total is 1 + 2 + 3 + 1 = 7.
  polyhedra::createcopyallres(src, all);
  EXPECT_EQ(all.n_ares, 3);
  EXPECT_EQ(all.n_bres, 1);
  EXPECT_EQ(all.n_total_atoms, 7);
  EXPECT_EQ(all.n_atoms_in_ares(3), 3);
  EXPECT_EQ(chain_of(all.res_aid(3))[0]->atom_name, " OP2");
  EXPECT_EQ(chain_of(all.res_aid(3))[0]->position, (P3{3, 30, 300}));  // unmoved
  EXPECT_EQ(chain_of(all.res_bid(1))[0]->atom_name, " N1 ");

  tlistresatom two;
  // Two ranges of strand A are laid end to end and renumbered from 1: residues 2 to 3 become 1 and
  // 2, and residue 1 becomes 3.
  polyhedra::createcopyresa(src, two, 2, 3, 1, 1);
  EXPECT_EQ(two.n_ares, 3);
  EXPECT_EQ(two.n_atoms_in_ares(1), 2);
  EXPECT_EQ(two.n_atoms_in_ares(2), 3);
  EXPECT_EQ(two.n_atoms_in_ares(3), 1);
  // Strand B's residue 1 also has a single atom, so the count alone would not tell the strands
  // apart; the name does.
  EXPECT_EQ(chain_of(two.res_aid(3))[0]->atom_name, " P  ");

  // The target must be empty: a second copy into a model that is already filled ends the run.
  auto again = kvtest::run_child([&] { polyhedra::createcopyallres(src, all); });
  EXPECT_EQ(again.status, 2);
}

// Turns each entry into a row of five serials, the atom's own and its four partner slots, with 0
// for an empty slot. The entries hold pointers to serials, which are read at the time of the call.
std::vector<std::vector<int32_t>> entries(const tlistresatom& m) {
  std::vector<std::vector<int32_t>> v;
  for (const tlistconection* e = m.listconections->next; e != nullptr; e = e->next) {
    std::vector<int32_t> row{*e->serial_number};
    for (int32_t* s : {e->serial_number_conected_1, e->serial_number_conected_2, e->serial_number_conected_3,
                       e->serial_number_conected_4})
      row.push_back(s == nullptr ? 0 : *s);
    v.push_back(row);
  }
  return v;
}

TEST(ResidueModel, ConnectionsGoBothWaysAndFillEmptySlots) {
  tlistresatom m;
  polyhedra::initlistresatom(m, 2);
  fill_residue(m, 1, {" P  ", " O3'"}, 'A', 1);                                // a = 2 (O3')
  fill_residue(m, 2, {" P  ", " OP1", " OP2", " O5'", " C5'"}, 'A', 11);       // 11..15
  polyhedra::insertconections(m, 1, " O3'", 2, " P  ");
  polyhedra::insertconections(m, 1, " O3'", 2, " OP1");
  // Each call appends two entries, one for each direction. The second call first puts 12 into the
  // free slot of the earlier entry for atom 2, then appends {2, 12} and {12, 2}.
  const std::vector<std::vector<int32_t>> two{{2, 11, 12, 0, 0}, {11, 2, 0, 0, 0}, {2, 12, 0, 0, 0}, {12, 2, 0, 0, 0}};
  EXPECT_EQ(entries(m), two);

  polyhedra::initlistresatom(m, 2);  // a new, empty connection list
  fill_residue(m, 1, {" P  ", " O3'"}, 'A', 1);
  fill_residue(m, 2, {" P  ", " OP1", " OP2", " O5'", " C5'"}, 'A', 11);
  for (const char* b : {" P  ", " OP1", " OP2", " O5'", " C5'"}) polyhedra::insertconections(m, 1, " O3'", 2, b);
  const auto e = entries(m);
  // Five calls give ten entries: the even ones belong to O3', the odd ones to its partners. Each
  // call also adds its partner to the older O3' entries that have a free slot, so later entries
  // start with later partners.
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e[0], (std::vector<int32_t>{2, 11, 12, 13, 14}));  // full: b5 not added
  EXPECT_EQ(e[2], (std::vector<int32_t>{2, 12, 13, 14, 15}));
  EXPECT_EQ(e[4], (std::vector<int32_t>{2, 13, 14, 15, 0}));
  EXPECT_EQ(e[6], (std::vector<int32_t>{2, 14, 15, 0, 0}));
  EXPECT_EQ(e[8], (std::vector<int32_t>{2, 15, 0, 0, 0}));
  EXPECT_EQ(e[9], (std::vector<int32_t>{15, 2, 0, 0, 0}));

  // Entries follow the atoms: a renumbered atom shows its new serial.
  m.res_aid(1).next->next->serial_number = 500;
  EXPECT_EQ(entries(m)[0][0], 500);
}

TEST(ResidueModel, ConnectionToAMissingAtomStops) {
  tlistresatom m;
  polyhedra::initlistresatom(m, 2);
  fill_residue(m, 1, {" P  ", " O3'"});
  fill_residue(m, 2, {" P  ", " OP1"});
  const std::string R = kvtest::rule70();
  struct Case {
    const char* what;
    int32_t res, res_b;
    const char *a, *b;
  };
  const Case cases[] = {
      {"partner absent", 1, 2, " O3'", " O5'"},
      {"atom beyond the residue's count", 1, 2, " O3'", " OP1"},
      {"empty residue", 1, 2, " O3'", " P  "},
  };
  for (const auto& c : cases) {
    auto r = kvtest::run_child([&] {
      // OP1 stays in the chain but lies beyond the count, so the search must stop at the count.
      // The change is made in the child and does not reach the next case.
      if (std::string(c.what) == "atom beyond the residue's count") m.n_atoms_in_ares(2) = 1;
      // Here the count still says 2 while the chain is empty, so the search must also stop at a
      // null link.
      if (std::string(c.what) == "empty residue") m.res_aid(2).next = nullptr;
      polyhedra::insertconections(m, c.res, c.a, c.res_b, c.b);
    });
    EXPECT_EQ(r.out, " \n" + R + "\n \n ******* ERROR: variable definition. *** Name: insertConections - there are "
                                "no atoms to connect.\n \n")
        << c.what;
    EXPECT_EQ(r.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n") << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
  }
  // The model has two residues. A residue number out of range ends with status 2, unlike the
  // missing atoms above, which end with status 1 and a message.
  auto outside = kvtest::run_child([&] { polyhedra::insertconections(m, 1, " O3'", 3, " P  "); });
  EXPECT_EQ(outside.status, 2);
}

}  // namespace
