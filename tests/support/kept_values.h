#pragma once
// What a calculation pass keeps while one of its inputs is changed in the pass: the kept value,
// or, where the build works every kept value out again (CALV_MEMO_CHECK), the calculation
// stopped by the check.
#include "building/balance_pass.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace calv::test {

template <class Ask, class Expect> void KeptOrCaught(Ask &&ask, Expect &&expect) {
    if constexpr (MemoCheck)
        EXPECT_THROW(ask(), std::logic_error);
    else
        expect(ask());
}

} // namespace calv::test
