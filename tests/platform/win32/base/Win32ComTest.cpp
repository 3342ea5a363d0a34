// The engine undoes only a COM start of its own: the answer must tell a first start from a nested one,
// per thread.
#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/base/Win32Com.h"

namespace {

TEST(Win32Com, OnlyTheFirstStartOnAThreadIsPlainSuccess) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    HRESULT other = E_FAIL;
    std::thread([&] {
        other = CoInitialize(nullptr);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK);
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

}  // namespace
