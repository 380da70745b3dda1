#pragma once
// The program's one uniform random generator and its state.
//
// Every stream is five 32-bit words: three lags of a subtractive generator
// (oldest, middle, newest) and two xorshift registers m and n. The scalar
// stream lives in iran0 ... nran0; vector stream i is row i + 1 of the seed
// table `ranseeds` (lenran rows, 5 columns), addressed through the views
// iran ... nran. Row r of the table is seeded from the sequence number `seq`
// and r alone by a four-round pair hash, so every run, and every way of
// growing the table, draws the same deviates.
//
// The state is process-wide, has no lock and belongs to the main thread: a
// draw inside an OpenMP parallel region is a failed run-time check.
#include <cstdint>
#include <optional>

#include "random/nrutil.hpp"
#include "runtime/array.hpp"

namespace ran_state1 {

inline constexpr int32_t k4b = 4;
inline constexpr int32_t hg = 2147483647;
inline constexpr int32_t hgng = -2147483647 - 1;
inline constexpr int32_t hgm = -2147483647;

// Module state; zero at process start (no table, lenran 0, amm 0).
extern int32_t lenran;
extern int32_t seq;
extern kit::MatrixI4 ranseeds;
extern int32_t iran0, jran0, kran0, mran0, nran0;
extern int32_t rans;
// Columns 1..5 of ranseeds, rows 2..lenran (empty while lenran < 2).
extern kit::View<int32_t> iran, jran, kran, mran, nran;
extern kit::ArrayI4 ranv;
extern float amm;

// Creates the state with `length` seed rows or grows it to `length` rows; a
// smaller length changes nothing. Needs length >= 1.
void ran_init(int32_t length);

// Four rounds of the pair hash on (il, ir), in place.
void ran_hash_s(int32_t& il, int32_t& ir);
// The same on every pair (il(i), ir(i)); both views must be equally long.
void ran_hash_v(kit::View<int32_t> il, kit::View<int32_t> ir);

// Only the first argument present in the order size, put, get, sequence acts:
// size <- 5*lenran; put restores the saved state (5*lenran values, column by
// column); get saves it (row 1 first takes the scalar stream's current words);
// sequence frees the state and sets seq. A put shorter, or a get longer, than
// 5*lenran is a failed run-time check.
void ran_seed(std::optional<int32_t> sequence = std::nullopt, int32_t* size = nullptr,
              std::optional<nrutil::ConstView<int32_t>> put = std::nullopt,
              std::optional<kit::View<int32_t>> get = std::nullopt);

// Frees the table and the vector words; the scalar words, amm and seq stay.
void ran_deallocate();

// The whole module state, to draw ahead and come back: after
// restorestate(saved) every stream draws again what it drew after the
// savestate() that made `saved`, the first initialisation included.
struct tsavedstate {
  int32_t lenran = 0;
  int32_t seq = 0;
  kit::MatrixI4 ranseeds;
  int32_t iran0 = 0, jran0 = 0, kran0 = 0, mran0 = 0, nran0 = 0;
  int32_t rans = 0;
  kit::ArrayI4 ranv;
  float amm = 0.0f;
};
tsavedstate savestate();
void restorestate(const tsavedstate& saved);

// Next deviate of the scalar stream, in (0, 1).
void ran1_s(float& harvest);
// Element i of harvest gets the next deviate of vector stream i.
void ran1_v_nr(kit::View<float> harvest);
void ran1_v_nr(kit::ArrayR4& harvest);

}  // namespace ran_state1
