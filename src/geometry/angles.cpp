#include "geometry/angles.hpp"

#include "geometry/errormensagensmath.hpp"
#include "runtime/stop.hpp"

namespace math {

namespace {

// A new array of n elements, or the reporter's code 2 with `name` (checked).
template <class T>
kit::Array<T, 1> checked_result(int32_t n, std::string_view name) {
  kit::Array<T, 1> out;
  if (!out.try_allocate({n})) errormensagensmath(2, name);
  return out;
}

// A new array of n elements; without a status check a failure ends the run
// through the run time: one line on standard error, exit status 1.
template <class T>
kit::Array<T, 1> unchecked_result(int32_t n) {
  kit::Array<T, 1> out;
  if (!out.try_allocate({n})) kit::stop_out_of_memory(kit::kAllocationExceedsMemory);
  return out;
}

template <class T>
kit::View<T> view_of(const kit::Array<T, 1>& a) {
  // The view only reads; the array stays const to the caller.
  return kit::View<T>(const_cast<T*>(a.allocated() ? a.data() : nullptr), a.length());
}

}  // namespace

kit::ArrayR8 degree2rad_arrr8(const kit::View<double>& in_degree) {
  kit::ArrayR8 out = checked_result<double>(in_degree.length(), "Degree2Rad_arrR8");
  for (int32_t i = 1; i <= in_degree.length(); ++i) out(i) = degree2radr8(in_degree(i));
  return out;
}
kit::ArrayR8 degree2rad_arrr8(const kit::ArrayR8& in_degree) { return degree2rad_arrr8(view_of(in_degree)); }

kit::ArrayR4 degree2rad_arrr4(const kit::View<float>& in_degree) {
  kit::ArrayR4 out = checked_result<float>(in_degree.length(), "Degree2Rad_arrR4");
  for (int32_t i = 1; i <= in_degree.length(); ++i) out(i) = degree2radr4(in_degree(i));
  return out;
}
kit::ArrayR4 degree2rad_arrr4(const kit::ArrayR4& in_degree) { return degree2rad_arrr4(view_of(in_degree)); }

kit::ArrayR8 rad2degreear8(const kit::View<double>& in_rad) {
  kit::ArrayR8 out = unchecked_result<double>(in_rad.length());
  for (int32_t i = 1; i <= in_rad.length(); ++i) out(i) = rad2degreer8(in_rad(i));
  return out;
}
kit::ArrayR8 rad2degreear8(const kit::ArrayR8& in_rad) { return rad2degreear8(view_of(in_rad)); }

kit::ArrayR4 rad2degreear4(const kit::View<float>& in_rad) {
  kit::ArrayR4 out = unchecked_result<float>(in_rad.length());
  for (int32_t i = 1; i <= in_rad.length(); ++i) out(i) = rad2degreer4(in_rad(i));
  return out;
}
kit::ArrayR4 rad2degreear4(const kit::ArrayR4& in_rad) { return rad2degreear4(view_of(in_rad)); }

}  // namespace math
