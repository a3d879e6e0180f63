#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Processors in the process's affinity mask (at least 1).
int processorCount();

// Runs body(begin, end) over disjoint ranges that together cover [0, count), on one worker per
// processor (the calling thread is one of them), and returns when every range is done. The first
// exception thrown by a body is raised again on the calling thread once all workers have stopped;
// ranges not yet started are then skipped.
void parallelFor(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& body);

// The same with an explicit worker count (tests, benchmarks); 0 means processorCount().
void parallelFor(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& body,
                 int workers);

} // namespace platform
