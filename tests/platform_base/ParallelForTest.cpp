/*
 * Checks how parallelFor splits an index range over threads: which ranges the callback gets, on
 * how many threads it runs, and that an exception thrown in it comes out of the call. The callback
 * may run on several threads at once, so the tests count with atomics and guard the set of thread
 * ids with a mutex. The processor count that limits the default is checked against the affinity
 * mask.
 */
#include "platform/parallel/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace platform;

TEST(ParallelFor, ProcessorCountFollowsAffinity) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(processorCount(), CPU_COUNT(&set));
    EXPECT_GE(processorCount(), 1);
}

TEST(ParallelFor, CoversEveryIndexOnce) {
    for (std::size_t count :
         {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(1000), std::size_t(100003)}) {
        for (int workers : {0, 1, 3, 16}) {
            std::vector<std::atomic<int>> hits(count);
            std::mutex m;
            std::set<std::thread::id> threads;
            parallelFor(
                count,
                [&](std::size_t begin, std::size_t end) {
                    // An empty range fails here, so a count of 0 must make no call.
                    ASSERT_LT(begin, end);
                    ASSERT_LE(end, count);
                    for (std::size_t i = begin; i < end; ++i)
                        ++hits[i];
                    std::lock_guard<std::mutex> lock(m);
                    threads.insert(std::this_thread::get_id());
                },
                workers);
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(hits[i].load(), 1) << "index " << i << " count " << count << " workers " << workers;
            if (count > 0 && workers == 1) {
                EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
            }
            // 0 workers stands for the default, which may use up to processorCount() threads.
            EXPECT_LE(threads.size(), std::size_t(workers > 0 ? workers : processorCount()));
        }
    }
}

TEST(ParallelFor, ExceptionReachesTheCaller) {
    std::atomic<int> ran{0};
    EXPECT_THROW(parallelFor(
                     10000,
                     [&](std::size_t begin, std::size_t end) {
                         ++ran;
                         // The ranges cover each index once, so 5000 falls into exactly one of
                         // them and just that call throws, wherever the splits lie.
                         if (begin <= 5000 && 5000 < end)
                             throw std::runtime_error("row 5000");
                     },
                     4),
                 std::runtime_error);
    EXPECT_GT(ran.load(), 0);
}
