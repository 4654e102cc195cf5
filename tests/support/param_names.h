// Names for the cases of INSTANTIATE_TEST_SUITE_P tables, so that a failing
// case and --gtest_filter name it by what it holds.
#pragma once
#include <cctype>
#include <string>

namespace ParamNames {

// The case's `name` with every character but a letter or digit as '_'.
struct FromName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
      name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
  }
};

// "case" and the case's index, then the letters and digits of its `words`
// (a command line), which alone may name two cases alike.
struct FromWords {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name = "case" + std::to_string(info.index);
    for (const std::string& word : info.param.words)
      for (const char ch : word)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
  }
};

}  // namespace ParamNames
