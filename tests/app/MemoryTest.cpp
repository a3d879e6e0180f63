// The program's allocator policy: large blocks come from the system whatever was freed before.
#include "app/Application.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VARNOK_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNOK_OWN_ALLOCATOR 1
#endif
#endif

#ifdef __GLIBC__
TEST(ConfigureMemory, LargeBlocksStayMappedAfterALargerOneWasFreed) {
#ifdef VARNOK_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator replaces glibc's";
#endif
    ConfigureMemory();
    const auto mapped = [] { return mallinfo2().hblkhd; };
    // Freeing a mapped 8 MiB block raises glibc's moving threshold past it; a fixed one stays.
    void* big = std::malloc(8u << 20);
    ASSERT_TRUE(big);
    std::memset(big, 1, 8u << 20);
    std::free(big);
    for (const size_t size : {size_t(1) << 20, size_t(4) << 20}) {
        const size_t before = mapped();
        void* block = std::malloc(size);
        ASSERT_TRUE(block);
        EXPECT_GE(mapped(), before + size) << size;
        // Growing it keeps it mapped: it is moved by the system, not copied through the heap.
        void* grown = std::realloc(block, 2 * size);
        ASSERT_TRUE(grown);
        EXPECT_GE(mapped(), before + 2 * size) << size;
        std::free(grown);
    }
}
#endif
