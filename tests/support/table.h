#pragma once

// Tables of cases as parameterised tests: each row names itself in plain words, and
// rowName() turns that into the test's name.
//
//   INSTANTIATE_TEST_SUITE_P(Rows, ExitTest, ::testing::ValuesIn(Rows), testsupport::rowName);

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// A description as a test name: letters and digits kept, each word after the first starting
// with a capital ("no Win.Ini file" gives "NoWinIniFile").
std::string identifier(const char *description);

template<class Row> std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    return identifier(info.param.name);
}

} // namespace testsupport
