// Names for the rows of parameterised tests: each row struct has a `name` field (an
// identifier), so that a failing row says which case it is.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace pt::testing {

// The name generator of INSTANTIATE_TEST_SUITE_P: "Suite/Test.Row/<the row's name>".
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

}  // namespace pt::testing
