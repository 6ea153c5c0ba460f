// SPDX-License-Identifier: GPL-2.0-or-later
// Parameterised tests: each case is named after its parameter as its PrintTo prints it, so that
// the name ctest lists and the parameter a failure shows are one.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

struct CaseName {
  template <typename T>
  std::string operator()(const ::testing::TestParamInfo<T>& param_info) const {
    return ::testing::PrintToString(param_info.param);
  }
};

}  // namespace test_support
