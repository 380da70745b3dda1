// State, seeding and draws of the uniform generator.
//
// All word arithmetic is done on uint32_t: sums wrap, right shifts are
// logical. A word is read as signed only where its sign is tested.
#include "random/ran_state1.hpp"

#include <omp.h>

#include <bit>

#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"

namespace ran_state1 {

constinit int32_t lenran = 0;
constinit int32_t seq = 0;
constinit kit::MatrixI4 ranseeds;
constinit int32_t iran0 = 0, jran0 = 0, kran0 = 0, mran0 = 0, nran0 = 0;
constinit int32_t rans = 0;
constinit kit::View<int32_t> iran, jran, kran, mran, nran;
constinit kit::ArrayI4 ranv;
constinit float amm = 0.0f;

namespace {

using u32 = uint32_t;

constexpr u32 u(int32_t v) noexcept { return static_cast<u32>(v); }
constexpr int32_t s(u32 v) noexcept { return static_cast<int32_t>(v); }
constexpr bool negative(u32 v) noexcept { return static_cast<int32_t>(v) < 0; }

// Added once to a negative difference of the lags: 2^31 - 69.
constexpr u32 kLagModulus = 2147483579u;
// What the three steps of register n make of 1.
constexpr u32 kNranOfOne = 270369u;

// One round of the pair hash on the right word; the caller does the swap.
constexpr u32 hash_round(u32 r) noexcept {
  r = (r ^ (r << 5)) + 0x54C5525Fu;
  r = (r ^ (r >> 16)) + 0x6DCB8776u;
  r = (r ^ (r << 9)) + 0x04CD5DE5u;
  return r;
}

// Subtractive step on one stream's lags; returns the new newest lag.
inline u32 lag_step(int32_t& i, int32_t& j, int32_t& k) noexcept {
  u32 r = u(i) - u(k);
  if (negative(r)) r += kLagModulus;  // once only
  i = j;
  j = k;
  k = s(r);
  return r;
}

inline u32 nran_step(u32 n) noexcept {
  n ^= n << 13;
  n ^= n >> 17;
  n ^= n << 5;
  return n == 1u ? kNranOfOne : n;
}

inline u32 mran_step(u32 m) noexcept {
  m ^= m << 5;
  m ^= m >> 13;
  m ^= m << 6;
  return m;
}

// The deviate of a combined word: a negative word as it is, a non-negative
// one complemented, then converted to single (nearest, ties to even) and
// scaled by amm.
inline float deviate(u32 c) noexcept {
  const int32_t mm = negative(c) ? s(c) : s(~c);
  return static_cast<float>(mm) * amm;
}

inline void check_main_thread() {
  kit::check(!omp_in_parallel(), "random draw inside an OpenMP parallel region");
}

// The fix-ups that make a seeded or restored row usable: non-negative lags,
// nonzero shift registers.
void fix_rows(int32_t from, int32_t to) {
  for (int32_t j = 1; j <= 3; ++j)
    for (int32_t i = from; i <= to; ++i)
      if (ranseeds(i, j) < 0) ranseeds(i, j) = s(~u(ranseeds(i, j)));
  for (int32_t j = 4; j <= 5; ++j)
    for (int32_t i = from; i <= to; ++i)
      if (ranseeds(i, j) == 0) ranseeds(i, j) = 1;
}

// Column j of ranseeds, rows from..to.
kit::View<int32_t> column_section(int32_t j, int32_t from, int32_t to) {
  return kit::View<int32_t>(&ranseeds(from, j), to - from + 1, 1);
}

// The views of the vector streams onto rows 2..length of the table.
void point_stream_views(int32_t length) {
  iran = column_section(1, 2, length);
  jran = column_section(2, 2, length);
  kran = column_section(3, 2, length);
  mran = column_section(4, 2, length);
  nran = column_section(5, 2, length);
}

}  // namespace

void ran_hash_s(int32_t& il, int32_t& ir) {
  u32 l = u(il), r = u(ir);
  for (int round = 0; round < 4; ++round) {
    const u32 t = r;
    r = l ^ hash_round(r);
    l = t;
  }
  il = s(l);
  ir = s(r);
}

void ran_hash_v(kit::View<int32_t> il, kit::View<int32_t> ir) {
  const int32_t n = il.length();
  kit::check(ir.length() == n, "ran_hash_v: il and ir differ in length");
  if (n == 0) return;
  kit::ArrayI4 t;
  nrutil::detail::allocate_or_die(t, n);
  for (int round = 0; round < 4; ++round) {
    // Each step on every element before the next step.
    for (int32_t i = 1; i <= n; ++i) t(i) = ir(i);
    for (int32_t i = 1; i <= n; ++i) ir(i) = s((u(ir(i)) ^ (u(ir(i)) << 5)) + 0x54C5525Fu);
    for (int32_t i = 1; i <= n; ++i) ir(i) = s((u(ir(i)) ^ (u(ir(i)) >> 16)) + 0x6DCB8776u);
    for (int32_t i = 1; i <= n; ++i) ir(i) = s((u(ir(i)) ^ (u(ir(i)) << 9)) + 0x04CD5DE5u);
    for (int32_t i = 1; i <= n; ++i) ir(i) = s(u(il(i)) ^ u(ir(i)));
    for (int32_t i = 1; i <= n; ++i) il(i) = t(i);
  }
}

void ran_init(int32_t length) {
  if (length < lenran) return;
  if (s(u(hg) + 1u) != hgng) nrutil::nrerror("ran_init: arith assump 3 fails");
  int32_t f;
  if (lenran <= 0) {
    nrutil::detail::allocate_or_die(ranseeds, length, 5);
    nrutil::detail::allocate_or_die(ranv, length - 1);
    f = 1;
    amm = std::bit_cast<float>(0xAFFFFFFFu);
    const float scaled = amm * static_cast<float>(hgng);
    if (!(scaled > 0.0f && scaled < 1.0f)) nrutil::nrerror("ran_init: arth assump 10 fails");
  } else {
    ranseeds = nrutil::reallocate_im(ranseeds, length, 5);
    ranv = nrutil::reallocate_iv(ranv, length - 1);
    f = lenran + 1;
  }
  if (f <= length) {
    for (int32_t i = f; i <= length; ++i) ranseeds(i, 1) = seq;
    const kit::ArrayI4 rows = nrutil::arth_i(f, 1, length - f + 1);
    for (int32_t j = 2; j <= 5; ++j)
      for (int32_t i = f; i <= length; ++i) ranseeds(i, j) = rows(i - f + 1);
    for (int32_t j = 1; j <= 4; ++j) ran_hash_v(column_section(j, f, length), column_section(j + 1, f, length));
    fix_rows(f, length);
  }
  if (f == 1) {
    iran0 = ranseeds(1, 1);
    jran0 = ranseeds(1, 2);
    kran0 = ranseeds(1, 3);
    mran0 = ranseeds(1, 4);
    nran0 = ranseeds(1, 5);
    rans = nran0;
  }
  if (length > 1) {
    point_stream_views(length);
    for (int32_t i = 1; i <= length - 1; ++i) ranv(i) = nran(i);
  }
  lenran = length;
}

void ran_deallocate() {
  if (lenran <= 0) return;
  ranseeds.release();
  ranv.release();
  iran = jran = kran = mran = nran = kit::View<int32_t>();
  lenran = 0;
}

tsavedstate savestate() {
  tsavedstate saved;
  saved.lenran = lenran;
  saved.seq = seq;
  if (lenran > 0) {
    saved.ranseeds = ranseeds;
    saved.ranv = ranv;
  }
  saved.iran0 = iran0;
  saved.jran0 = jran0;
  saved.kran0 = kran0;
  saved.mran0 = mran0;
  saved.nran0 = nran0;
  saved.rans = rans;
  saved.amm = amm;
  return saved;
}

void restorestate(const tsavedstate& saved) {
  ran_deallocate();
  seq = saved.seq;
  iran0 = saved.iran0;
  jran0 = saved.jran0;
  kran0 = saved.kran0;
  mran0 = saved.mran0;
  nran0 = saved.nran0;
  rans = saved.rans;
  amm = saved.amm;
  if (saved.lenran <= 0) return;  // not yet initialised: the next draw seeds it afresh
  ranseeds = saved.ranseeds;
  ranv = saved.ranv;
  lenran = saved.lenran;
  if (lenran > 1) point_stream_views(lenran);
}

void ran_seed(std::optional<int32_t> sequence, int32_t* size, std::optional<nrutil::ConstView<int32_t>> put,
              std::optional<kit::View<int32_t>> get) {
  if (size != nullptr) {
    *size = kit::wrap_mul(5, lenran);
  } else if (put) {
    if (lenran == 0) return;
    const int64_t total = 5 * static_cast<int64_t>(lenran);
    kit::check(put->length() >= total, "ran_seed: put shorter than the saved state");
    // The saved state is the table column by column.
    int32_t k = 1;
    for (int32_t j = 1; j <= 5; ++j)
      for (int32_t i = 1; i <= lenran; ++i) ranseeds(i, j) = (*put)(k++);
    fix_rows(1, lenran);
    iran0 = ranseeds(1, 1);
    jran0 = ranseeds(1, 2);
    kran0 = ranseeds(1, 3);
    mran0 = ranseeds(1, 4);
    nran0 = ranseeds(1, 5);
  } else if (get) {
    if (lenran == 0) return;
    const int64_t total = 5 * static_cast<int64_t>(lenran);
    kit::check(get->length() <= total, "ran_seed: get longer than the saved state");
    ranseeds(1, 1) = iran0;
    ranseeds(1, 2) = jran0;
    ranseeds(1, 3) = kran0;
    ranseeds(1, 4) = mran0;
    ranseeds(1, 5) = nran0;
    const int32_t* saved = ranseeds.data();  // column-major: the order of the saved state
    for (int32_t k = 1; k <= get->length(); ++k) (*get)(k) = saved[k - 1];
  } else if (sequence) {
    ran_deallocate();
    seq = *sequence;
  }
}

void ran1_s(float& harvest) {
  check_main_thread();
  if (lenran < 1) ran_init(1);
  const u32 r = lag_step(iran0, jran0, kran0);
  const u32 n = nran_step(u(nran0));
  nran0 = s(n);
  const u32 m = mran_step(u(mran0));
  mran0 = s(m);
  const u32 c = (n ^ r) + m;
  rans = s(c);
  harvest = deviate(c);
}

void ran1_v_nr(kit::View<float> harvest) {
  check_main_thread();
  const int32_t n = harvest.length();
  if (kit::wrap_add(n, 1) > lenran) ran_init(kit::wrap_add(n, 1));
  if (n == 0) return;
  kit::check(iran.length() >= n && ranv.length() >= n, "ran1_v_nr: state shorter than the draw");
  // Every view now has at least n elements: the loops below work on the raw
  // words (the views into ranseeds are contiguous, ranv is its own array).
  // Each step runs across all streams before the next one.
  // The five columns and ranv never overlap.
  int32_t* __restrict const pi = iran.base();
  int32_t* __restrict const pj = jran.base();
  int32_t* __restrict const pk = kran.base();
  int32_t* __restrict const pm = mran.base();
  int32_t* __restrict const pn = nran.base();
  int32_t* __restrict const pv = ranv.data();
  for (int32_t i = 0; i < n; ++i) pv[i] = s(u(pi[i]) - u(pk[i]));
  for (int32_t i = 0; i < n; ++i) pv[i] = pv[i] < 0 ? s(u(pv[i]) + kLagModulus) : pv[i];
  for (int32_t i = 0; i < n; ++i) pi[i] = pj[i];
  for (int32_t i = 0; i < n; ++i) pj[i] = pk[i];
  for (int32_t i = 0; i < n; ++i) pk[i] = pv[i];
  for (int32_t i = 0; i < n; ++i) pn[i] = s(u(pn[i]) ^ (u(pn[i]) << 13));
  for (int32_t i = 0; i < n; ++i) pn[i] = s(u(pn[i]) ^ (u(pn[i]) >> 17));
  for (int32_t i = 0; i < n; ++i) pn[i] = s(u(pn[i]) ^ (u(pn[i]) << 5));
  for (int32_t i = 0; i < n; ++i) pn[i] = pn[i] == 1 ? s(kNranOfOne) : pn[i];
  for (int32_t i = 0; i < n; ++i) pm[i] = s(u(pm[i]) ^ (u(pm[i]) << 5));
  for (int32_t i = 0; i < n; ++i) pm[i] = s(u(pm[i]) ^ (u(pm[i]) >> 13));
  for (int32_t i = 0; i < n; ++i) pm[i] = s(u(pm[i]) ^ (u(pm[i]) << 6));
  for (int32_t i = 0; i < n; ++i) pv[i] = s((u(pn[i]) ^ u(pv[i])) + u(pm[i]));
  float* const out = harvest.base();
  const int64_t stride = harvest.stride();
  if (stride == 1) {
    float* __restrict const o = out;
    for (int32_t i = 0; i < n; ++i) o[i] = deviate(u(pv[i]));
  } else {
    for (int32_t i = 0; i < n; ++i) out[i * stride] = deviate(u(pv[i]));
  }
}

void ran1_v_nr(kit::ArrayR4& harvest) { ran1_v_nr(harvest.view()); }

}  // namespace ran_state1
