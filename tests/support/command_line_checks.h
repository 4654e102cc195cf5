// What a command line read from a table of cases printed, against the case.
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace CommandLineChecks {

// A command line the program goes on from prints nothing.
template <class Result>
void expectSilent(const Result& result) {
  EXPECT_TRUE(result.out.empty());
  EXPECT_TRUE(result.err.empty());
}

// One that ends the program: its status, standard output that starts as the
// case's (and is empty only when the case's is), all of standard error.
template <class Result, class Case>
void expectEnds(const Result& result, const Case& c) {
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
  EXPECT_EQ(result.out.empty(), c.out.empty());
  EXPECT_EQ(result.err, c.err);
}

}  // namespace CommandLineChecks
