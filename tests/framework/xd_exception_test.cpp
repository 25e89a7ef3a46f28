#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "framework/xd_exception.h"

namespace {

TEST(CallNoThrow, TurnsExceptionsIntoHResults) {
    struct Case {
        const char* name;
        HRESULT result;
        HRESULT expected;
    };
    const Case cases[] = {
        {"returned", xps::CallNoThrow([] { return S_FALSE; }), S_FALSE},
        {"CXDException", xps::CallNoThrow([]() -> HRESULT { xps::ThrowHResult(E_ABORT); }), E_ABORT},
        {"ThrowIfFailed", xps::CallNoThrow([] { xps::ThrowIfFailed(E_PENDING); return S_OK; }),
         E_PENDING},
        {"ThrowIfFailed success", xps::CallNoThrow([] { xps::ThrowIfFailed(S_FALSE); return S_OK; }),
         S_OK},
        {"bad_alloc", xps::CallNoThrow([]() -> HRESULT { throw std::bad_alloc(); }), E_OUTOFMEMORY},
        {"other exception",
         xps::CallNoThrow([]() -> HRESULT { throw std::length_error("too long"); }), E_FAIL},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

}  // namespace
