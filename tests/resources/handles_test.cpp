// Handles of loaded resources through the Windows calls: a resource loaded and freed again
// and again never lets an early handle answer once more.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <windows.h>

#include "resources/registry.h"

namespace {

constexpr HINSTANCE handle_test_instance = 0x5A11;

TEST(ResourceHandles, AFreedLoadStaysStaleThroughManyCycles)
{
    std::string error;
    ASSERT_TRUE(tolvar::resources::bind_instance(handle_test_instance, "test_resources", &error)) << error;
    HRSRC blob = FindResource(handle_test_instance, "Blob_Data", "BLOB");
    ASSERT_NE(blob, 0u);
    HGLOBAL first = LoadResource(handle_test_instance, blob);
    ASSERT_NE(first, 0u);
    EXPECT_FALSE(FreeResource(first));
    std::set<HGLOBAL> seen{ first };
    for (int cycle = 0; cycle < 600; ++cycle) {
        HGLOBAL h = LoadResource(handle_test_instance, blob);
        ASSERT_NE(h, 0u);
        EXPECT_TRUE(seen.insert(h).second) << "cycle " << cycle << " repeats a handle";
        EXPECT_EQ(LockResource(first), nullptr) << "cycle " << cycle << ": the first load answers again";
        EXPECT_NE(LockResource(h), nullptr);
        EXPECT_FALSE(FreeResource(h));
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_FALSE(FreeResource(first));
}

} // namespace
