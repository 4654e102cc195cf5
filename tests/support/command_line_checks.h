// What a command line read from a table of cases printed, against the case.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CommandLineChecks {

// A command line and what it leads to: for one that ends the program its
// status, the start of its standard output and all of its standard error;
// for one the program goes on from (the program's own status value), what it
// chose.
template <class Chosen>
struct Case {
  std::vector<std::string> words;
  int status;
  std::string out;
  std::string err;
  Chosen chosen = {};
};

// A command line the program goes on from prints nothing.
template <class Result>
void expectSilent(const Result& result) {
  EXPECT_TRUE(result.out.empty());
  EXPECT_TRUE(result.err.empty());
}

// One that ends the program: its status, standard output that starts as the
// case's (and is empty only when the case's is), all of standard error.
template <class Result, class Chosen>
void expectEnds(const Result& result, const Case<Chosen>& c) {
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
  EXPECT_EQ(result.out.empty(), c.out.empty());
  EXPECT_EQ(result.err, c.err);
}

}  // namespace CommandLineChecks
