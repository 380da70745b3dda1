#pragma once
// Character masks in texts, and DNA sequences.
//
// The mask routines find one character among characters 1..in_n_chars of a
// text (exact, case-sensitive): the first and last position, how often it
// stands there and, in one form, every position. Optional outputs are
// pointers; a null pointer stores nothing. in_n_chars beyond the text is a
// failed run-time check.
//
// A DNA sequence is a 1-based array of one-letter elements holding A, T, C, G
// (the filler 'O' may stand among them). A pairs with T, C with G; any other
// letter is its own complement.
#include <cstdint>
#include <string_view>

#include "runtime/array.hpp"
#include "util/deviates.hpp"

namespace genericfunctions {

void numeratemask_c(std::string_view in_array, int32_t in_n_chars, char in_mask, int32_t& out_first,
                    int32_t* out_last = nullptr, int32_t* out_n_masks = nullptr);

// As numeratemask_c; out_positions (allocated here, possibly empty) receives
// every position in increasing order.
void numeratemask_c2arr(std::string_view in_array, int32_t in_n_chars, char in_mask, int32_t& out_first,
                        int32_t* out_last = nullptr, kit::ArrayI4* out_positions = nullptr);

// The same over the elements of an array of one-letter elements.
void numeratemask_1c(const kit::ArrayC& in_array, char in_mask, int32_t& out_first, int32_t* out_last = nullptr,
                     int32_t* out_n_masks = nullptr);

// seq_b := the complement of seq_a, allocated with its length.
void createcomplementaryseq(const kit::ArrayC& seq_a, kit::ArrayC& seq_b);

// equal := seq_b is the complementary strand of seq_a over the length of
// seq_a; diference(i) marks each index where it is not.
void verifycomplementaryseq(const kit::ArrayC& seq_a, const kit::ArrayC& seq_b, bool& equal,
                            kit::ArrayL& diference);

// Every element of in_sequence := a random base, one deviate r per element in
// increasing order: trunc(4.0f * r) = 0, 1, 2, 3 gives A, T, C, G.
void createrandomsequence(kit::ArrayC& in_sequence, const DeviateSource& draw);

// The same, drawing from the program's single generator.
inline void createrandomsequence(kit::ArrayC& in_sequence) {
  createrandomsequence(in_sequence, program_deviate);
}

}  // namespace genericfunctions
