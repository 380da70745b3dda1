#!/usr/bin/env bash
# Installs what the build and the tests need beyond a fresh machine of this
# kind, from Debian's packages, only where it is missing.
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v gfortran >/dev/null || need+=(gfortran)
[ -f /usr/lib/x86_64-linux-gnu/cmake/GTest/GTestConfig.cmake ] || [ -d /usr/src/googletest ] || need+=(libgtest-dev libgmock-dev)
[ -d /usr/lib/x86_64-linux-gnu/cmake/benchmark ] || need+=(libbenchmark-dev)
command -v gnuplot >/dev/null || need+=(gnuplot-nox)
# ICU: the Unicode character properties and compatibility forms the key-line readers compare names with.
[ -f /usr/include/unicode/uchar.h ] || need+=(libicu-dev)
[ -x /usr/bin/python3 ] || need+=(python3)  # the catalogue generators' own checks
# The PDB reader the cage-file tests check the written cage with.
/usr/bin/python3 -c "import gemmi" 2>/dev/null || need+=(python3-gemmi)
# Another writer's PDB files, which the atom-record layout check must read as
# before (tests/util/pdb_fields_test.cpp).
/usr/bin/python3 -c "import Bio.PDB" 2>/dev/null || need+=(python3-biopython)
# A third writer's PDB files, each decimal point in its column as the field
# reader requires it (tests/util/pdb_fields_test.cpp).
/usr/bin/python3 -c "from openbabel import openbabel" 2>/dev/null || need+=(python3-openbabel)
# numpy: the reference values of the linear-system tests (tests/geometry/linear_reference.py)
# and of the intensity tests (tests/intensity/reference_debye.py).
/usr/bin/python3 -c 'import numpy' 2>/dev/null || need+=(python3-numpy)
# scipy: the reference fits of the least-squares tests (tests/minimiser/least_squares_reference.py),
# the reference values of the analytic form factors (tests/intensity/reference_formfactors.py, run by hand)
# and the orientation average of the analytic bodies against adaptive quadrature (tests/driver/orientation_average_test.py).
/usr/bin/python3 -c 'import scipy' 2>/dev/null || need+=(python3-scipy)
# mpmath: the analytic curves near a contrast match and the size averages against the curve worked in
# 40-digit arithmetic (tests/driver/reference_analytic_curve.py).
/usr/bin/python3 -c 'import mpmath' 2>/dev/null || need+=(python3-mpmath)
command -v qconvex >/dev/null || need+=(qhull-bin)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
