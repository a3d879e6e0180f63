/*
 * Splits an index range among threads that take chunks from a shared atomic counter until it
 * passes the count. The calling thread works alongside the pool, so the job finishes even if no
 * extra thread can be started. The first exception is stored under a mutex and rethrown after the
 * joins.
 */
#include "platform/parallel/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

int processorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    // hardware_concurrency() may return 0 when the number is unknown, hence the minimum of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

void parallelFor(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body) {
    parallelFor(count, body, 0);
}

void parallelFor(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body, int workers) {
    if (count == 0)
        return;
    std::size_t threads = std::size_t(workers > 0 ? workers : processorCount());
    threads = std::min(threads, count);
    if (threads <= 1) {
        body(0, count);
        return;
    }
    // Ranges handed out one after another, small enough to even out unequal rows.
    const std::size_t chunk = std::max<std::size_t>(1, count / (threads * 8));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorMutex;
    auto work = [&]() {
        for (;;) {
            if (failed.load(std::memory_order_relaxed))
                return;
            // fetch_add gives each worker its own range. With count 1000 and 4 threads the chunk
            // is 31, and the last range is 992 to 1000, cut by the min below.
            const std::size_t begin = next.fetch_add(chunk);
            if (begin >= count)
                return;
            const std::size_t end = std::min(count, begin + chunk);
            // An exception that left a std::thread function would terminate the process.
            try {
                body(begin, end);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!error)
                    error = std::current_exception();
                failed = true;
                return;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t i = 1; i < threads; ++i) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads: the ones running share the rest
        }
    }
    work();
    // The workers use this function's locals by reference, so they must end before it returns or
    // throws. After the joins, error can be read without the mutex.
    for (auto& t : pool)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace platform
