// Gauss-Jordan elimination, covariance spreading and the Levenberg-Marquardt
// step.
#include "minimiser/least_squares.hpp"

#include <cmath>

#include "runtime/stop.hpp"

namespace nrecipes01 {

namespace {

using nrutil::ConstView;
using nrutil::MatrixView;

// Row i and column j of a matrix view as vector views.
kit::View<float> row_of(MatrixView<float> m, int32_t i) {
  // An empty matrix has no first element to take the address of, so the view stays empty.
  if (m.cols() == 0) return kit::View<float>();
  return kit::View<float>(&m(i, 1), m.cols(), m.col_step());
}
kit::View<float> col_of(MatrixView<float> m, int32_t j) {
  if (m.rows() == 0) return kit::View<float>();
  return kit::View<float>(&m(1, j), m.rows(), m.row_step());
}

// Rows r1..r2 of m lose outer(factors(r1..r2), pivot row): m(k, j) -= f(k) p(j),
// each product rounded to single precision before the difference.
void eliminate(MatrixView<float> m, const kit::ArrayR4& factors, int32_t r1, int32_t r2, int32_t pivot_row) {
  // The range is empty when the pivot is the first or last row: for pivot row n the call asks for
  // n + 1..n, and factors(n + 1) does not exist.
  if (r2 < r1 || m.cols() == 0) return;
  // The products are complete before m changes; their row 1 belongs to row r1 of m.
  const kit::MatrixR4 products =
      nrutil::outerprod_r(ConstView<float>(&factors(r1), r2 - r1 + 1),
                          ConstView<float>(&m(pivot_row, 1), m.cols(), m.col_step()));
  for (int32_t j = 1; j <= m.cols(); ++j)
    for (int32_t k = r1; k <= r2; ++k) m(k, j) = m(k, j) - products(k - r1 + 1, j);
}

}  // namespace

// Full pivoting in place: a becomes its inverse and each column of b the solution for that
// right-hand side. With a = 4 and b = 8, the pivot's reciprocal 0.25 ends in a and 2 in b.
void gaussj(MatrixView<float> a, MatrixView<float> b) {
  const int32_t n = nrutil::assert_eq3(a.rows(), a.cols(), b.rows(), "gaussj");
  kit::ArrayI4 ipiv, indxr, indxc;
  kit::ArrayL lpiv;
  kit::ArrayR4 dumc;
  ipiv.allocate(n);
  indxr.allocate(n);
  indxc.allocate(n);
  lpiv.allocate(n);
  dumc.allocate(n);
  for (int32_t i = 1; i <= n; ++i) {
    // A nonzero ipiv(k) marks index k as already used for a pivot; candidates need both an unused
    // row and an unused column.
    for (int32_t k = 1; k <= n; ++k) lpiv(k) = ipiv(k) == 0;
    const kit::MatrixL candidate = nrutil::outerand(lpiv, lpiv);
    // The largest magnitude in column order; a later candidate wins only
    // when strictly larger.
    int32_t irow = 0, icol = 0;
    float big = 0.0f;
    for (int32_t c = 1; c <= n; ++c) {
      for (int32_t r = 1; r <= n; ++r) {
        if (!candidate(r, c)) continue;
        const float mag = std::fabs(a(r, c));
        // The first candidate is taken whatever its magnitude, so irow and icol are set even when
        // all that is left is zero.
        if (icol == 0 || mag > big) {
          big = mag;
          irow = r;
          icol = c;
        }
      }
    }
    ipiv(icol) = ipiv(icol) + 1;
    if (ipiv(icol) > 1) nrutil::nrerror("gaussj: singular matrix (1)");
    // The exchange brings the pivot onto the diagonal. The rows of b move along because they
    // belong to the same equations.
    if (irow != icol) {
      nrutil::swap_rv(row_of(a, irow), row_of(a, icol));
      nrutil::swap_rv(row_of(b, irow), row_of(b, icol));
    }
    indxr(i) = irow;
    indxc(i) = icol;
    // The pivot was the largest candidate, so a zero here leaves nothing to divide by.
    if (a(icol, icol) == 0.0f) nrutil::nrerror("gaussj: singular matrix (2)");
    const float pivinv = 1.0f / a(icol, icol);
    // The 1 stands for the identity matrix's element, so the scaling below leaves the reciprocal
    // here and the inverse grows in a's own storage.
    a(icol, icol) = 1.0f;
    for (int32_t j = 1; j <= a.cols(); ++j) a(icol, j) = a(icol, j) * pivinv;
    for (int32_t j = 1; j <= b.cols(); ++j) b(icol, j) = b(icol, j) * pivinv;
    // The factors are saved before the column is cleared; the elimination then writes the
    // inverse's elements into the zeros. The loop also clears the pivot's place, hence the
    // restoration after it.
    for (int32_t k = 1; k <= n; ++k) {
      dumc(k) = a(k, icol);
      a(k, icol) = 0.0f;
    }
    a(icol, icol) = pivinv;
    // Two ranges leave out the pivot row, which must stay unchanged while it is subtracted from
    // the others.
    eliminate(a, dumc, 1, icol - 1, icol);
    eliminate(b, dumc, 1, icol - 1, icol);
    eliminate(a, dumc, icol + 1, n, icol);
    eliminate(b, dumc, icol + 1, n, icol);
  }
  // Undo the row exchanges on the inverse.
  for (int32_t l = n; l >= 1; --l) {
    // Row exchanges of a matrix become column exchanges of its inverse, undone last first. The
    // solution in b needs no reordering.
    if (indxr(l) != indxc(l)) nrutil::swap_rv(col_of(a, indxr(l)), col_of(a, indxc(l)));
  }
}

// Spreads the packed block of the fitted parameters to their full positions, with zeros for the
// fixed ones. For a mask of true, false, true, packed row and column 2 move to 3, and 2 becomes
// zero.
void covsrt(MatrixView<float> covar, ConstView<bool> maska) {
  const int32_t ma = nrutil::assert_eq3(covar.rows(), covar.cols(), maska.length(), "covsrt");
  int32_t mfit = 0;
  for (int32_t j = 1; j <= ma; ++j) mfit += maska(j) ? 1 : 0;
  for (int32_t i = mfit + 1; i <= ma; ++i)
    for (int32_t j = 1; j <= ma; ++j) covar(i, j) = 0.0f;
  for (int32_t j = mfit + 1; j <= ma; ++j)
    for (int32_t i = 1; i <= ma; ++i) covar(i, j) = 0.0f;
  int32_t k = mfit;
  // Going down keeps k at or below j, so a packed row is moved out before its place is needed for
  // another parameter.
  for (int32_t j = ma; j >= 1; --j) {
    if (!maska(j)) continue;
    nrutil::swap_rv(col_of(covar, k), col_of(covar, j));
    nrutil::swap_rv(row_of(covar, k), row_of(covar, j));
    --k;
  }
}

namespace {

// The saved state of one fit, alive from a starting call to a finishing one.
struct FitState {
  double ochisq = 0.0;  // the lowest chi-square so far
  kit::ArrayR8 atry;    // trial parameters
  kit::ArrayR4 beta;    // gradient of the current parameters (packed)
  kit::MatrixR4 da;     // right-hand side, then the step (packed, one column)
};

FitState& mrqmin_state() {
  static FitState state;
  return state;
}
// A state of its own, so that a fit through mrqmin2 can alternate with one through mrqmin without
// disturbing it.
FitState& mrqmin2_state() {
  static FitState state;
  return state;
}

// Chi-square, the curvature matrix (leading packed block of alpha) and the
// gradient (first mfit elements of beta) at the parameters a. The sums over
// the points are double; the matrix and the vector are stored in single
// precision.
void mrqcof(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig, const kit::ArrayR8& a,
            const kit::ArrayL& maska, const LeastSquaresModel& model, MatrixView<float> alpha, kit::View<float> beta,
            double& chisq) {
  const int32_t n = x.length();
  const int32_t ma = a.length();
  kit::ArrayR8 ymod, dy, sig2i, wt;
  kit::MatrixR8 dyda;
  ymod.allocate(n);
  dy.allocate(n);
  sig2i.allocate(n);
  wt.allocate(n);
  dyda.allocate(n, ma);
  model(a, x, ymod, dyda);
  for (int32_t i = 1; i <= n; ++i) {
    // The weight of a point, 4 for a sig of 0.5; sig must not be zero.
    sig2i(i) = 1.0 / (sig(i) * sig(i));
    dy(i) = y(i) - ymod(i);
  }
  int32_t j = 0;
  for (int32_t l = 1; l <= ma; ++l) {
    if (!maska(l)) continue;
    // j and k count only fitted parameters, l and m all of them. Only m up to l is summed, since
    // the matrix is symmetric and the other half is mirrored.
    ++j;
    for (int32_t i = 1; i <= n; ++i) wt(i) = dyda(i, l) * sig2i(i);
    int32_t k = 0;
    for (int32_t m = 1; m <= l; ++m) {
      if (!maska(m)) continue;
      ++k;
      double s = 0.0;
      for (int32_t i = 1; i <= n; ++i) s += wt(i) * dyda(i, m);
      alpha(j, k) = static_cast<float>(s);
      alpha(k, j) = alpha(j, k);
    }
    double s = 0.0;
    // This is minus half the derivative of chi-square, so it points downhill and serves directly
    // as the right-hand side.
    for (int32_t i = 1; i <= n; ++i) s += dy(i) * wt(i);
    beta(j) = static_cast<float>(s);
  }
  double c = 0.0;
  for (int32_t i = 1; i <= n; ++i) c += dy(i) * dy(i) * sig2i(i);
  chisq = c;
}

// The sign of alamda selects the work: negative starts a fit and goes on to its first trial step,
// positive tries one more step, zero finishes. Between calls the caller must keep alpha, a and
// alamda, which belong with the saved state.
void mrqmin_private(FitState& st, const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig,
                    kit::MatrixR4& covar, kit::MatrixR4& alpha, kit::ArrayR8& a, const kit::ArrayL& maska,
                    double& chisq, float& alamda, const LeastSquaresModel& model) {
  nrutil::assert_eq3(x.length(), y.length(), sig.length(), "mrqmin: ndata");
  const int32_t ma = nrutil::assert_eqn(
      {a.length(), maska.length(), covar.rows(), covar.cols(), alpha.rows(), alpha.cols()}, "mrqmin: ma");
  int32_t mfit = 0;
  for (int32_t j = 1; j <= ma; ++j) mfit += maska(j) ? 1 : 0;

  // A negative alamda also abandons a fit still in progress in this state.
  if (alamda < 0.0f) {
    st.atry.release();
    st.beta.release();
    st.da.release();
    st.atry.allocate(ma);
    st.beta.allocate(ma);
    st.da.allocate(ma, 1);
    alamda = 0.001f;
    mrqcof(x, y, sig, a, maska, model, MatrixView<float>(alpha), st.beta.view(), chisq);
    st.ochisq = chisq;
    for (int32_t l = 1; l <= ma; ++l) st.atry(l) = a(l);
  }
  kit::check(st.atry.allocated(), "mrqmin: no fit in progress; a fit starts with a negative alamda");

  const MatrixView<float> covar_fit = MatrixView<float>::block(covar, 1, mfit, 1, mfit);
  const MatrixView<float> alpha_fit = MatrixView<float>::block(alpha, 1, mfit, 1, mfit);
  // The solver destroys its matrix, so it works on a copy; alpha must survive for another try
  // after a rejected step.
  for (int32_t k = 1; k <= mfit; ++k)
    for (int32_t j = 1; j <= mfit; ++j) covar_fit(j, k) = alpha_fit(j, k);
  // Only the diagonal grows, by 1.001 at the start. A larger alamda gives a shorter step, closer
  // to the gradient's direction.
  nrutil::diagmult_r(covar_fit, 1.0f + alamda);
  for (int32_t j = 1; j <= mfit; ++j) st.da(j, 1) = st.beta(j);
  gaussj(covar_fit, MatrixView<float>::block(st.da, 1, mfit, 1, 1));

  // The finishing call leaves a as it is and drops the solved step. Releasing the state makes the
  // next call need a negative alamda.
  if (alamda == 0.0f) {
    // The factor was 1: the block holds the covariance matrix.
    covsrt(MatrixView<float>(covar), maska);
    covsrt(MatrixView<float>(alpha), maska);
    st.atry.release();
    st.beta.release();
    st.da.release();
    return;
  }

  int32_t j = 0;
  for (int32_t l = 1; l <= ma; ++l) {
    double step = 0.0;
    if (maska(l)) step = static_cast<double>(st.da(++j, 1));
    st.atry(l) = a(l) + step;
  }
  // The inverse and the step are no longer needed, so covar and da receive the trial's curvature
  // and gradient.
  mrqcof(x, y, sig, st.atry, maska, model, MatrixView<float>(covar), st.da.col(1), chisq);
  // Only a strictly lower chi-square is accepted; an equal one or a NaN counts as a failure. From
  // 0.001, alamda goes to 0.0001 on success and to 0.01 on failure.
  if (chisq < st.ochisq) {
    alamda = 0.1f * alamda;
    st.ochisq = chisq;
    for (int32_t k = 1; k <= mfit; ++k)
      for (int32_t i = 1; i <= mfit; ++i) alpha_fit(i, k) = covar_fit(i, k);
    for (int32_t i = 1; i <= mfit; ++i) st.beta(i) = st.da(i, 1);
    for (int32_t l = 1; l <= ma; ++l) a(l) = st.atry(l);
  } else {
    alamda = 10.0f * alamda;
    // The parameters a were not touched, so chisq goes back to the value that belongs to them.
    chisq = st.ochisq;
  }
}

}  // namespace

void mrqmin(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig, kit::MatrixR4& covar,
            kit::MatrixR4& alpha, kit::ArrayR8& a, const kit::ArrayL& maska, double& chisq, float& alamda,
            const LeastSquaresModel& model) {
  mrqmin_private(mrqmin_state(), x, y, sig, covar, alpha, a, maska, chisq, alamda, model);
}

void mrqmin2(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig, kit::MatrixR4& covar,
             kit::MatrixR4& alpha, kit::ArrayR8& a, const kit::ArrayL& maska, double& chisq, float& alamda,
             const LeastSquaresModel& model) {
  mrqmin_private(mrqmin2_state(), x, y, sig, covar, alpha, a, maska, chisq, alamda, model);
}

}  // namespace nrecipes01
