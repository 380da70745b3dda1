#pragma once
// The reference values of the least-squares tests, computed with numpy and
// scipy by tests/minimiser/least_squares_reference.py.
//
// The values are kept in the build's test-data folder. The first call in a
// process runs the script when that file is missing or older than the
// script, so a test program finds them whether CTest started it or it was
// run by hand, from any working directory.
#include <map>
#include <string>
#include <vector>

namespace kvtest {

// Name -> values (matrices row by row). A script that cannot run is a test
// failure naming it; the map is then empty.
const std::map<std::string, std::vector<double>>& least_squares_reference();

}  // namespace kvtest
