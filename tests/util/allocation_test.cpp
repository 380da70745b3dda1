// The checked allocation family: 1-based extents, freeing before
// reallocating, zero fill, empty extents and the code-2 stop; the tables a
// run's counts ask for against the machine's memory.
#include <sys/resource.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/address_limit.hpp"
#include "support/subprocess.hpp"
#include "util/allocation.hpp"

namespace {

using namespace genericfunctions;

TEST(Allocation, ExtentsStatesAndFill) {
  kit::MatrixR8 m;
  allocatematrix(m, 0, 3);
  EXPECT_TRUE(m.allocated());
  EXPECT_EQ(m.size(), 0);
  deallocater8matrix(m);
  EXPECT_FALSE(m.allocated());
  deallocater8matrix(m);  // releasing an unallocated array does nothing
  EXPECT_FALSE(m.allocated());

  allocatematrix(m, 2, 2);
  m(2, 2) = 4.0;
  allocatematrix(m, 3, 1);
  EXPECT_EQ(m.rows(), 3);
  EXPECT_EQ(m.cols(), 1);
  EXPECT_EQ(m(3, 1), 0.0) << "the old elements are gone and the new ones are zero";

  kit::ArrayL l;
  allocatelarray(l, 4, true);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(l(i));
  allocatelarray(l, 0, true);
  EXPECT_TRUE(l.allocated());
  EXPECT_EQ(l.length(), 0);

  kit::ArrayC c;
  allocatecarray(c, 3, 5);
  EXPECT_EQ(c.length(), 5) << "len_ has no effect";

  kit::Bloc4R8 b;
  allocatematrixbloc4_r8(b, 2, 2, 0, 2);
  EXPECT_TRUE(b.allocated());
  EXPECT_EQ(b.size(), 0);
  allocatematrixbloc4_r8(b, -1, 2, 2, 2);
  EXPECT_EQ(b.size(), 0) << "a negative extent is an empty dimension";
}

TEST(Allocation, AbsurdExtentStopsWithCode2) {
  const struct {
    const char* name;
    std::function<void()> body;
  } cases[] = {
      {"allocateMatrix", [] {
         kit::MatrixR8 m;
         allocatematrix(m, 2147483647, 2147483647);
       }},
      {"allocateMatrixBloc", [] {
         kit::Bloc4R4 b;
         allocatematrixbloc4_r4(b, 2147483647, 2147483647, 2147483647, 2147483647);
       }},
  };
  for (const auto& c : cases) {
    auto r = kvtest::run_child(c.body);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, kvtest::rule70() + "\n \n ******* ERROR: allocation memory. *** Function: " + c.name + "\n \n");
    EXPECT_EQ(r.err, "STOP -------------- ERROR: allocation memory. ---------------------\n");
  }
}

// Tables judged against a machine of 2 GB, whatever this one has.
TEST(TableMemory, TablesBeyondTheMemoryStopNamingTheKeys) {
  const auto r = kvtest::run_child([] {
    genericfunctions::machinememory() = [] { return 2e9; };
    genericfunctions::checktablememory("number_shapes:", 2e9);  // exactly the memory: taken
    genericfunctions::checktablememory("points_profile: with plane_angle:", 3.26e9);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kvtest::rule70() +
                       "\n \n ******* ERROR: variable definition. *** Name: points_profile: with plane_angle: needs "
                       "tables of 3.3 GB, more than the 2.0 GB of memory of this machine\n \n");
  EXPECT_EQ(r.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n");
}

// The lower of the machine's memory and the run's address-space limit
// binds, and the message says which: a child under a 3 GB `ulimit -v` on a
// machine of 1 TB, then one of 2 GB under the same limit.
TEST(TableMemory, TheRunsMemoryLimitBindsWhenBelowTheMachine) {
  if (!kvtest::kAddressLimitWorks) GTEST_SKIP() << kvtest::kNoAddressLimit;
  struct Case {
    double machine;
    std::string tail;
  };
  const Case cases[] = {
      {1e12, "needs tables of 3.5 GB, more than the 3.0 GB this run may take (its ulimit)"},
      {2e9, "needs tables of 3.5 GB, more than the 2.0 GB of memory of this machine"},
  };
  for (const Case& c : cases) {
    const auto r = kvtest::run_child([&c] {
      rlimit limit{};
      getrlimit(RLIMIT_AS, &limit);
      limit.rlim_cur = 3000000000;
      if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
      genericfunctions::machinememory() = [&c] { return c.machine; };
      genericfunctions::checktablememory("points_profile:", 1.9e9);  // below both: taken
      genericfunctions::checktablememory("points_profile:", 3.5e9);
    });
    EXPECT_EQ(r.status, 1) << c.machine;
    EXPECT_EQ(r.out, kvtest::rule70() + "\n \n ******* ERROR: variable definition. *** Name: points_profile: " + c.tail +
                         "\n \n")
        << c.machine;
  }
}

// A size is true to its last digit at any size: GB of 10^9 bytes with one
// decimal from 1 GB on, MB of 10^6 bytes to three significant digits below,
// where a tenth of a GB would say 0.0.
TEST(TableMemory, SizesAreTrueToTheirLastDigit) {
  const struct {
    double bytes;
    const char* words;
  } cases[] = {
      {3.26e9, "3.3 GB"},        {1e9, "1.0 GB"},           {999.4e6, "999 MB"},   {999.96e6, "1000 MB"},
      {64.2e6, "64.2 MB"},       {4.9e7, "49.0 MB"},        {6e5, "0.600 MB"},     {1234.0, "0.00123 MB"},
      {16000000016e9, "16000000016.0 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(genericfunctions::memorysize(c.bytes), c.words) << c.bytes;
  // A run that may take 49 MB, asked for tables of 64.2 MB.
  const auto r = kvtest::run_child([] {
    genericfunctions::machinememory() = [] { return 4.9e7; };
    genericfunctions::checktablememory("points_profile:", 64.2e6);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kvtest::rule70() +
                       "\n \n ******* ERROR: variable definition. *** Name: points_profile: needs tables of 64.2 MB, "
                       "more than the 49.0 MB of memory of this machine\n \n");
}

TEST(TableMemory, TheRealMemoryIsKnownAndTakesSmallTables) {
  const double memory = genericfunctions::machinememory()();
  EXPECT_GT(memory, 1e8);  // every machine this runs on has more than 100 MB
  const auto small = kvtest::run_child([] { genericfunctions::checktablememory("number_shapes:", 1e6); });
  EXPECT_EQ(small.status, 0) << small.out;
  // A product of counts that overflowed to infinity is beyond any memory.
  const auto r = kvtest::run_child([] { genericfunctions::checktablememory("im_angle:", 1e308 * 10.0); });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("*** Name: im_angle: needs tables of Infinity GB, more than the "), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find('*', r.out.find("GB")), std::string::npos) << "no size written as asterisks: " << r.out;
}

}  // namespace
