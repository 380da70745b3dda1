#pragma once
// The two-strand residue model of PDB atoms.
//
// A model holds strand A and strand B as arrays of residue heads. A head is an
// atom record that carries no atom data: its `next` is the residue's first
// atom (null for a residue without atoms), and the atoms of the residue follow
// each other through `next`. Every walk over a residue is bounded by the
// residue's atom count as well as by the end of its chain.
//
// The atom records themselves live in the model's pool, which keeps them at
// fixed addresses for the model's lifetime: chains and connection entries
// refer to them directly. An atom that a residue copy drops from its residue
// stays in the pool until the model is released. A model can be moved but not
// copied (a copy would have to re-point every chain and connection).
//
// The connection list starts at a sentinel head and keeps its entries in the
// order they were added. An entry refers to the `serial_number` members of its
// atoms, not to copies of the numbers, so a connection record always shows the
// serial numbers the atoms carry when it is written.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/array.hpp"

namespace polyhedra {

// One atom of a PDB ATOM line, or a residue head (no atom data, `next` is the
// residue's first atom). Character members hold exactly the widths of their
// PDB columns, blank-padded.
struct tatom {
  std::string rec_name = std::string(6, ' ');   // columns 1-6, e.g. "ATOM  "
  int32_t serial_number = 0;                     // columns 7-11
  std::string atom_name = std::string(4, ' ');   // columns 13-16, e.g. " P  ", " O3'"
  std::string alt_loc = std::string(1, ' ');     // column 17
  std::string res_name = std::string(3, ' ');    // columns 18-20, e.g. "DA "
  std::string chain_iden = std::string(1, ' ');  // column 22, "A" or "B"
  int32_t res_id = 0;                            // columns 23-26 as read
  std::string res_icode = std::string(1, ' ');   // column 27
  std::array<float, 3> position{};               // x, y, z in angstrom
  float occupancy = 0.0f;
  float temp_factor = 0.0f;
  std::string elem_symbol = std::string(2, ' ');  // columns 77-78
  std::string charge = std::string(2, ' ');       // columns 79-80
  tatom* next = nullptr;                          // the next atom of the residue
};

// One entry of the connection list: an atom and up to four bonded partners,
// each held as a link to the atom's `serial_number` member. A null link is an
// empty slot.
struct tlistconection {
  int32_t* res = nullptr;  // carried for the record's shape; nothing uses it
  int32_t* serial_number = nullptr;
  int32_t* serial_number_conected_1 = nullptr;
  int32_t* serial_number_conected_2 = nullptr;
  int32_t* serial_number_conected_3 = nullptr;
  int32_t* serial_number_conected_4 = nullptr;
  tlistconection* next = nullptr;
};

using ArrayAtom = kit::Array<tatom, 1>;

struct tlistresatom {
  int32_t n_ares = 0;         // residues of strand A (size of res_aid)
  int32_t n_bres = 0;         // residues of strand B
  int32_t n_total_atoms = 0;  // running count of the atoms added to the model
  kit::ArrayI4 n_atoms_in_ares;  // atom count of each strand-A residue
  kit::ArrayI4 n_atoms_in_bres;  // atom count of each strand-B residue
  ArrayAtom res_aid;             // residue heads of strand A
  ArrayAtom res_bid;             // residue heads of strand B
  kit::MatrixR4 cm;              // per-residue centres (never filled)
  kit::MatrixR4 versor;          // per-residue unit vectors (never filled)
  tlistconection* listconections = nullptr;  // sentinel head of the connection list

  // Storage behind the links above: every atom record and every connection
  // entry of the model, at fixed addresses.
  std::deque<tatom> atom_pool;
  std::deque<tlistconection> conection_pool;

  tlistresatom() = default;
  tlistresatom(const tlistresatom&) = delete;
  tlistresatom& operator=(const tlistresatom&) = delete;
  // Moving keeps every atom and entry at its address (the pools hand their
  // storage over); the source is left empty, without a connection list.
  tlistresatom(tlistresatom&& o) noexcept { take(o); }
  tlistresatom& operator=(tlistresatom&& o) noexcept {
    if (this != &o) take(o);
    return *this;
  }

  // A new atom record owned by the model (reported with code 2 and `who`
  // when it cannot be had).
  tatom& new_atom(std::string_view who);

 private:
  void take(tlistresatom& o) noexcept {
    n_ares = o.n_ares;
    n_bres = o.n_bres;
    n_total_atoms = o.n_total_atoms;
    n_atoms_in_ares = std::move(o.n_atoms_in_ares);
    n_atoms_in_bres = std::move(o.n_atoms_in_bres);
    res_aid = std::move(o.res_aid);
    res_bid = std::move(o.res_bid);
    cm = std::move(o.cm);
    versor = std::move(o.versor);
    listconections = o.listconections;
    atom_pool = std::move(o.atom_pool);
    conection_pool = std::move(o.conection_pool);
    o.n_ares = o.n_bres = o.n_total_atoms = 0;
    o.listconections = nullptr;
    o.atom_pool.clear();
    o.conection_pool.clear();
  }
};

// Sizes the strands and starts an empty model: strand A gets in_ares (plus
// in_ssres when given) residues; strand B gets in_bres residues only when it
// is given (otherwise its arrays are left as they are); sizes below 0 count as
// 0; every count is 0 and the connection list is new and empty.
void initlistresatom(tlistresatom& in_model_res, int32_t in_ares, std::optional<int32_t> in_bres = std::nullopt,
                     std::optional<int32_t> in_ssres = std::nullopt);

// Bonds atom `atom_name` of strand-A residue `res` to atom
// `atom_name_conected` of strand-A residue `res_conected`, in both directions.
// A missing atom stops the run (code 4).
void insertconections(tlistresatom& in_model_res, int32_t res, std::string_view atom_name, int32_t res_conected,
                      std::string_view atom_name_conected);

// With option 3, the position of the last atom named `atom_name` among the
// residue's first n_atoms atoms (at least the first atom is looked at).
// Returns whether such an atom was found; `position` is left unchanged when it
// was not, or when option is not 3.
bool getposatoms(const tatom& in_res, int32_t n_atoms, int32_t option, std::string_view atom_name,
                 std::array<float, 3>& position);

// Sets the position of the first atom named `atom_name` among the residue's
// first n_atoms atoms; nothing changes when there is none.
void changeposatoms(tatom& in_res, int32_t n_atoms, std::string_view atom_name,
                    const std::array<float, 3>& position);

// Adds to the residue headed by `out_res_id` (a head of `out_model`) a copy of
// the atom `in_res_id`: z + in_delta(4), then, when both angles are given, a
// turn about x by alpha and then about z by gamma, then + in_delta(1:3).
// i_atoms = 1 starts a fresh chain; otherwise the copy goes in front.
void createcopyatom(tlistresatom& out_model, const tatom& in_res_id, tatom& out_res_id, int32_t i_atoms,
                    int32_t in_id_res, const std::array<float, 4>& in_delta,
                    std::optional<int32_t> in_serial_number = std::nullopt, std::optional<float> alpha = std::nullopt,
                    std::optional<float> gamma = std::nullopt, std::optional<char> in_chain_iden = std::nullopt);

// Replaces residue new_id_res of strand chain_iden of out_model_res by a moved
// copy of residue res_copied of strand chain_copied of in_model_res. Strands
// are 'A' or 'B'.
void copy1res(const tlistresatom& in_model_res, int32_t res_copied, char chain_copied, tlistresatom& out_model_res,
              int32_t new_id_res, char chain_iden, const std::array<float, 4>& in_delta,
              std::optional<float> alpha = std::nullopt, std::optional<float> gamma = std::nullopt);

// Copies the strands of a model into a model without strand-A heads.
void createcopyallres(const tlistresatom& in_model_res, tlistresatom& out_model_res,
                      std::optional<int32_t> in_res_0a = std::nullopt, std::optional<int32_t> in_res_enda = std::nullopt,
                      std::optional<int32_t> in_res_0b = std::nullopt,
                      std::optional<int32_t> in_res_endb = std::nullopt);

// Copies two strand-A residue ranges into strand A of a model without
// strand-A heads.
void createcopyresa(const tlistresatom& in_model_res, tlistresatom& out_model_res, int32_t in_res_0_a,
                    int32_t in_res_end_a, std::optional<int32_t> in_res_0_b = std::nullopt,
                    std::optional<int32_t> in_res_end_b = std::nullopt);

// Releases the residues, their atoms, the counts, cm, versor and the
// connection list; both residue counts become 0.
void destroylistresatom(tlistresatom& in_model_res);

}  // namespace polyhedra
