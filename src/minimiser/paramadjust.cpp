/*
 * Sets up, updates, copies out and releases the record of one minimisation problem, and draws
 * random parameter matrices within its bounds. initparamadjust comes first, since the shape, bit
 * widths and starting matrix it stores are what the other operations work from. New parameters
 * then go in through insertparamadjustr8, either as given or added to the starting matrix, and
 * initrandparams takes the same path for its random draws. deleteparamadjust ends the cycle by
 * giving the storage back.
 */
#include "minimiser/paramadjust.hpp"

#include <cmath>
#include <string>

#include "random/nrecipes01.hpp"
#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace nrecipes01 {

namespace {

// dst := a whole copy of src, allocated through the checked family.
void copy_whole(kit::MatrixR8& dst, const kit::MatrixR8& src) {
  genericfunctions::allocatematrix(dst, src.rows(), src.cols());
  if (src.size() > 0) std::copy(src.data(), src.data() + src.size(), dst.data());
}
void copy_whole(kit::MatrixL& dst, const kit::MatrixL& src) {
  genericfunctions::allocatelmatrix(dst, src.rows(), src.cols());
  if (src.size() > 0) std::copy(src.data(), src.data() + src.size(), dst.data());
}

// The decimal digits a fitted value's bit string holds: 0 to 9, 6 when the
// file asks for another count.
constexpr int32_t kFewestDigits = 0, kMostDigits = 9, kDefaultDigits = 6;

// The report of a precision outside the digits a bit string holds, once a
// run: every stage of a fit sets its record up from the same file.
void saybadprecision(int32_t precision) {
  // The flag lasts for the whole process and ignores the value, so a second, different bad
  // precision is replaced without a message.
  static bool said = false;
  if (said) return;
  said = true;
  genericfunctions::errormensagens(5, "precision: " + std::to_string(precision) +
                                          " lies outside the " + std::to_string(kFewestDigits) + " to " +
                                          std::to_string(kMostDigits) + " digits a fitted value holds; " +
                                          std::to_string(kDefaultDigits) + " is used");
}

// out := n_params x n_dim copy of m, every index checked.
void copy_out(const tparamadjust& r, const kit::MatrixR8& m, kit::MatrixR8& out) {
  // The extents come from the record and not from m, so m must be at least n_params x n_dim.
  genericfunctions::allocatematrix(out, r.n_params, r.n_dim);
  for (int32_t j = 1; j <= r.n_dim; ++j)
    for (int32_t i = 1; i <= r.n_params; ++i) out(i, j) = m(i, j);
}

}  // namespace

void initparamadjust(tparamadjust& in_param_adjust, const kit::MatrixL& in_mask, const kit::MatrixR8& in_rest_min,
                     const kit::MatrixR8& in_rest_max, int32_t precision_, const kit::MatrixR8& temp_min,
                     const kit::MatrixR8& temp_max, const kit::MatrixR8& params_ref_r8,
                     const kit::MatrixR8* params_ref_0_r8) {
  tparamadjust& r = in_param_adjust;
  r.n_params = in_mask.rows();
  r.n_dim = in_mask.cols();
  // This must come before the bit widths are computed, as they depend on the precision: 12, for
  // example, is reported and coded as 6 digits.
  if (precision_ < kFewestDigits || precision_ > kMostDigits) {
    saybadprecision(precision_);
    precision_ = kDefaultDigits;
  }
  r.precision_ = precision_;
  r.n_list = 0;
  r.list_param = nullptr;

  copy_whole(r.rest_min, in_rest_min);
  copy_whole(r.rest_max, in_rest_max);
  copy_whole(r.temp_min, temp_min);
  copy_whole(r.temp_max, temp_max);
  copy_whole(r.mask, in_mask);
  copy_whole(r.params_ref_r8, params_ref_r8);
  if (params_ref_0_r8 != nullptr) {
    copy_whole(r.params_ref_0_r8, *params_ref_0_r8);
  } else {
    // Mode 1 of insertparamadjustr8 compares shapes against this matrix, so it is allocated even
    // when no reference is given.
    genericfunctions::allocatematrix(r.params_ref_0_r8, r.n_params, r.n_dim);
  }
  genericfunctions::allocateimatrix(r.n_bits4pos_param_dim, r.n_params, r.n_dim);

  // Two passes are needed, because mask_bin can only be allocated once the widths are summed. The
  // widths follow from the precision and the bounds, so changing either later leaves them and
  // mask_bin out of date until initparamadjust runs again.
  r.n_bits_total = 0;
  for (int32_t i = 1; i <= r.n_params; ++i) {
    for (int32_t j = 1; j <= r.n_dim; ++j) {
      const int32_t w = genericfunctions::bit_width(r.precision_, r.rest_min(i, j), r.rest_max(i, j));
      r.n_bits4pos_param_dim(i, j) = w;
      r.n_bits_total += w;
    }
  }
  genericfunctions::allocatelarray(r.mask_bin, r.n_bits_total);
  // The index is raised before each use, as the array counts from 1, and it ends at n_bits_total.
  // For a 2 x 2 mask with widths 3, 1, 2 and 4, entry (1, 1) fills bits 1 to 3, (1, 2) bit 4, (2,
  // 1) bits 5 to 6 and (2, 2) bits 7 to 10.
  int32_t bit = 0;
  for (int32_t i = 1; i <= r.n_params; ++i)
    for (int32_t j = 1; j <= r.n_dim; ++j)
      for (int32_t b = 0; b < r.n_bits4pos_param_dim(i, j); ++b) r.mask_bin(++bit) = r.mask(i, j);
}

void insertparamadjustr8(tparamadjust& in_param_adjust, const kit::MatrixR8& in_params_r8, int32_t iindex) {
  tparamadjust& r = in_param_adjust;
  switch (iindex) {
    case 0:
      // The same shape is copied in place: storing a new best allocates
      // nothing.
      if (r.params_ref_r8.allocated() && in_params_r8.allocated() &&
          r.params_ref_r8.rows() == in_params_r8.rows() && r.params_ref_r8.cols() == in_params_r8.cols()) {
        std::copy(in_params_r8.data(), in_params_r8.data() + in_params_r8.size(), r.params_ref_r8.data());
      } else {
        copy_whole(r.params_ref_r8, in_params_r8);
      }
      return;
    case 1: {
      kit::check(r.params_ref_0_r8.rows() == in_params_r8.rows() && r.params_ref_0_r8.cols() == in_params_r8.cols(),
                 "insertParamAdjustR8: the reference and the given matrix differ in shape");
      // The sum is built apart and moved in at the end, so params_ref_0_r8 keeps its values.
      // Repeated calls therefore do not accumulate: from a start of 0.5, displacements of 0.2 and
      // then 0.3 give 0.7 and then 0.8.
      kit::MatrixR8 sum;
      copy_whole(sum, r.params_ref_0_r8);
      for (int64_t k = 0; k < sum.size(); ++k) sum.data()[k] += in_params_r8.data()[k];
      r.params_ref_r8 = std::move(sum);
      return;
    }
    default:
      kit::check_failed("insertParamAdjustR8: mode other than 0 or 1");
  }
}

void getparmr8paramadjust(const tparamadjust& in_param_adjust, kit::MatrixR8& params_ref_r8) {
  copy_out(in_param_adjust, in_param_adjust.params_ref_r8, params_ref_r8);
}

void getparmr8temp(const tparamadjust& in_param_adjust, kit::MatrixR8& mx_temp_min, kit::MatrixR8& mx_temp_max) {
  copy_out(in_param_adjust, in_param_adjust.temp_min, mx_temp_min);
  copy_out(in_param_adjust, in_param_adjust.temp_max, mx_temp_max);
}

const genericfunctions::DeviateSource& program_deviates() {
  // Static storage keeps the returned reference valid after the call, which the default arguments
  // in the header rely on.
  static const genericfunctions::DeviateSource source = [](float& harvest) { ran1_s(harvest); };
  return source;
}

const genericfunctions::VectorDeviateSource& program_vector_deviates() {
  static const genericfunctions::VectorDeviateSource source = [](kit::ArrayR4& harvest) { ran1_v(harvest); };
  return source;
}

void initrandparams(tparamadjust& in_param_adjust, int32_t in_n_popu, const kit::ArrayI4* iindexs,
                    const genericfunctions::DeviateSource& draw) {
  tparamadjust& r = in_param_adjust;
  int32_t n = 0;
  // Just the length of iindexs counts, not its values, and in_n_popu is then ignored. A length of
  // 0 draws nothing and leaves the current parameters as they were.
  if (iindexs != nullptr && iindexs->allocated()) {
    n = iindexs->length();
  } else {
    if (in_n_popu < 1) genericfunctions::errormensagens(4, "POPULATION - initRandParams ");
    n = in_n_popu;
  }
  kit::MatrixR8 work;
  genericfunctions::allocatematrix(work, r.n_params, r.n_dim);
  // Each pass overwrites the one before, yet all of them consume deviates: 3 matrices of 30 x 4
  // take 360 draws. Skipping the earlier passes would change the matrix that stays and the numbers
  // later callers get.
  for (int32_t k = 1; k <= n; ++k) {
    genericfunctions::makerandmatrixrestr8(work, r.rest_min, r.rest_max, draw);
    insertparamadjustr8(r, work, 0);
  }
  genericfunctions::deallocater8matrix(work);
}

void infoparamadjust(const tparamadjust& in_param_adjust, int32_t& n_params, int32_t& n_dim) {
  // The extents are read from the mask and not from the scalars n_params and n_dim, which keep
  // their old values after deleteparamadjust.
  n_params = in_param_adjust.mask.rows();
  n_dim = in_param_adjust.mask.cols();
}

void deleteparamadjust(tparamadjust& in_param_adjust) {
  tparamadjust& r = in_param_adjust;
  for (tlistparam* node = r.list_param; node != nullptr;) {
    // The link is saved first, because the node cannot be read once it is deleted.
    tlistparam* next = node->next;
    delete node;
    node = next;
  }
  // Clearing the head lets a second call find an empty list instead of deleting the same nodes
  // twice.
  r.list_param = nullptr;
  r.mask.release();
  r.mask_bin.release();
  r.n_bits4pos_param_dim.release();
  r.rest_min.release();
  r.rest_max.release();
  r.params_ref_0_r8.release();
  r.params_ref_r8.release();
  r.temp_min.release();
  r.temp_max.release();
}

// The module's own reporter has the general utilities' codes and texts: one
// table serves both.
void errormensagens(int32_t num_error, std::string_view in_msn_1) {
  genericfunctions::errormensagens(num_error, in_msn_1);
}

}  // namespace nrecipes01

namespace genericfunctions {

void makerandmatrixrestr8(kit::MatrixR8& matrix, const kit::MatrixR8& rest_min, const kit::MatrixR8& rest_max,
                          const DeviateSource& draw) {
  for (int32_t i = 1; i <= matrix.rows(); ++i) {
    for (int32_t j = 1; j <= matrix.cols(); ++j) {
      float r = 0.0f;
      draw(r);
      // With bounds -10 and 10, a deviate of 0.25 gives -10 + 0.25 * 20 = -5. Equal bounds give
      // that bound, but the deviate is still consumed.
      matrix(i, j) = rest_min(i, j) + static_cast<double>(r) * (rest_max(i, j) - rest_min(i, j));
    }
  }
}

void makematrixtemprest(kit::MatrixR8& matrix, const kit::MatrixR8& rest_min, const kit::MatrixR8& rest_max,
                        std::optional<float> times) {
  // Bounds of -10 and 10 with the default factor give 10 * 20 = 200; equal bounds give 0.
  const double s = static_cast<double>(times.value_or(10.0f));
  for (int32_t i = 1; i <= matrix.rows(); ++i)
    for (int32_t j = 1; j <= matrix.cols(); ++j) matrix(i, j) = s * (rest_max(i, j) - rest_min(i, j));
}

}  // namespace genericfunctions
