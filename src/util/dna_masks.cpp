/*
 * Finds a mask letter in texts and letter arrays, and builds, compares and generates DNA
 * sequences. The two text routines share one scan over the examined prefix, while the array
 * routine walks its elements with the same bookkeeping. Verification builds the complement of one
 * strand first and compares the other with it. Reported positions are 1-based.
 */
#include "util/dna_masks.hpp"

#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace genericfunctions {

namespace {

// The three fields stay 0 when the mask does not occur, so a first of 0 means not found.
struct MaskScan {
  int32_t first = 0;
  int32_t last = 0;
  int32_t count = 0;
};

// Characters 1..in_n_chars of the text (none when in_n_chars is 0 or below).
std::string_view examined(std::string_view in_array, int32_t in_n_chars) {
  return in_n_chars > 0 ? kit::substr(in_array, 1, in_n_chars) : std::string_view();
}

MaskScan scan(std::string_view text, char mask) {
  MaskScan s;
  for (size_t p = 0; p < text.size(); ++p)
    if (text[p] == mask) {
      ++s.count;
      // 0 marks that no match has been seen yet, which works because positions are stored as p +
      // 1; ACA with mask A gives first 1, last 3, count 2.
      if (s.first == 0) s.first = static_cast<int32_t>(p + 1);
      s.last = static_cast<int32_t>(p + 1);
    }
  return s;
}

char complement(char c) {
  switch (c) {
    case 'A':
      return 'T';
    case 'T':
      return 'A';
    case 'C':
      return 'G';
    case 'G':
      return 'C';
    default:
      return c;  // the filler 'O' and any other letter stay as they are
  }
}

}  // namespace

void numeratemask_c(std::string_view in_array, int32_t in_n_chars, char in_mask, int32_t& out_first,
                    int32_t* out_last, int32_t* out_n_masks) {
  const MaskScan s = scan(examined(in_array, in_n_chars), in_mask);
  out_first = s.first;
  if (out_last != nullptr) *out_last = s.last;
  if (out_n_masks != nullptr) *out_n_masks = s.count;
}

void numeratemask_c2arr(std::string_view in_array, int32_t in_n_chars, char in_mask, int32_t& out_first,
                        int32_t* out_last, kit::ArrayI4* out_positions) {
  const std::string_view text = examined(in_array, in_n_chars);
  const MaskScan s = scan(text, in_mask);
  out_first = s.first;
  if (out_last != nullptr) *out_last = s.last;
  if (out_positions != nullptr) {
    // The count from the scan sizes the array, so the second pass over the same text fills it
    // exactly.
    allocateiarray(*out_positions, s.count);
    int32_t k = 0;
    for (size_t p = 0; p < text.size(); ++p)
      if (text[p] == in_mask) (*out_positions)(++k) = static_cast<int32_t>(p + 1);
  }
}

void numeratemask_1c(const kit::ArrayC& in_array, char in_mask, int32_t& out_first, int32_t* out_last,
                     int32_t* out_n_masks) {
  MaskScan s;
  for (int32_t i = 1; i <= in_array.length(); ++i)
    if (in_array(i) == in_mask) {
      ++s.count;
      if (s.first == 0) s.first = i;
      s.last = i;
    }
  out_first = s.first;
  if (out_last != nullptr) *out_last = s.last;
  if (out_n_masks != nullptr) *out_n_masks = s.count;
}

void createcomplementaryseq(const kit::ArrayC& seq_a, kit::ArrayC& seq_b) {
  const int32_t n = seq_a.length();
  allocatecarray(seq_b, 1, n);
  for (int32_t i = 1; i <= n; ++i) seq_b(i) = complement(seq_a(i));
}

void verifycomplementaryseq(const kit::ArrayC& seq_a, const kit::ArrayC& seq_b, bool& equal,
                            kit::ArrayL& diference) {
  kit::ArrayC comp;
  createcomplementaryseq(seq_b, comp);
  const int32_t n = seq_a.length();
  allocatelarray(diference, n, false);
  equal = true;
  // Letters are compared at equal indices, without reversal: ATC matches TAG. seq_b must be at
  // least as long as seq_a.
  for (int32_t i = 1; i <= n; ++i)
    if (seq_a(i) != comp(i)) {
      diference(i) = true;
      equal = false;
    }
  deallocatecarray(comp);
}

void createrandomsequence(kit::ArrayC& in_sequence, const DeviateSource& draw) {
  static constexpr char kBases[4] = {'A', 'T', 'C', 'G'};
  for (int32_t i = 1; i <= in_sequence.length(); ++i) {
    float r = 0.0f;
    draw(r);
    const float scaled = 4.0f * r;
    // Keeps the index within 0 to 3, and a NaN fails it too; r = 0.6 scales to 2.4 and picks index
    // 2, C.
    kit::check(scaled >= 0.0f && scaled < 4.0f, "createrandomsequence: a deviate strictly between 0 and 1");
    in_sequence(i) = kBases[static_cast<int32_t>(scaled)];
  }
}

}  // namespace genericfunctions
