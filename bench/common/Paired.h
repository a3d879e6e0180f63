// Paired timing for the benchmarks: the anchor and the program run in turn (A B A B ...) in one
// process, so that the machine's drift touches both alike; each pair gives one ratio, and the
// figures are printed as min / median / max with the peak memory of both sides.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <malloc.h>
#include <thread>

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// One run: wall and processor seconds, and the peak resident memory in MB (for a run in this
// process, the peak above what the process held when the run began; for a child process, its own
// whole peak).
struct Sample {
    double wall = 0;
    double cpu = 0;
    double peakMb = 0;
    bool ok = true;
};

inline double wallNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// VmRSS: or VmHWM: of this process in kB.
inline long statusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0) {
            kb = std::atol(line + n);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Sets the process's peak resident memory back to its present size.
inline void resetPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// Runs `body` in this process. `body` returns false when the work failed.
inline Sample measureHere(const std::function<bool()>& body) {
    ::malloc_trim(0);
    resetPeak();
    const long before = statusKb("VmRSS:");
    Sample s;
    const double w = wallNow(), c = cpuNow();
    s.ok = body();
    s.cpu = cpuNow() - c;
    s.wall = wallNow() - w;
    s.peakMb = double(statusKb("VmHWM:") - before) / 1024.0;
    return s;
}

// VmHWM: of another process in kB (-1 when it cannot be read).
inline long processPeakKb(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::atol(line + 6);
            break;
        }
    std::fclose(f);
    return kb;
}

// Runs a program (argv[0] a path) to its end, with `input` on its standard input and its standard
// output kept in `output` when given; processor time from the kernel's accounting. The peak memory
// is the program's own: read when it ends (the child is traced to stop there), since the kernel's
// accounting of a child also counts the forked copy of this process before the exec. Where tracing
// is refused, that accounting is used instead.
inline Sample measureProcess(const std::vector<std::string>& argv, const std::string& input = {},
                             std::string* output = nullptr) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return {0, 0, 0, false};
    const double w = wallNow();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); // stops at the exec
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    std::string got;
    std::thread reader([&got, fd = out[0]] {
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            got.append(buf, size_t(n));
    });
    // The inputs here are small scripts: they fit the pipe.
    if (!input.empty() && ::write(in[1], input.data(), input.size()) != ssize_t(input.size()))
        std::fprintf(stderr, "short write to %s\n", argv[0].c_str());
    ::close(in[1]);
    int status = 0;
    rusage ru{};
    long peakKb = -1;
    bool execStop = true;
    while (::wait4(pid, &status, 0, &ru) == pid && WIFSTOPPED(status)) {
        int forward = 0;
        if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peakKb = processPeakKb(pid);
        } else if (execStop && WSTOPSIG(status) == SIGTRAP) {
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(long(PTRACE_O_TRACEEXIT)));
            execStop = false;
        } else {
            forward = WSTOPSIG(status);
        }
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(long(forward)));
    }
    Sample s;
    s.wall = wallNow() - w;
    reader.join();
    ::close(out[0]);
    s.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    s.peakMb = double(peakKb >= 0 ? peakKb : ru.ru_maxrss) / 1024.0;
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (output)
        *output = std::move(got);
    return s;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread spread(std::vector<double> v) {
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double med = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.front(), med, v.back()};
}

struct Pairs {
    std::vector<Sample> anchor, ours;

    Spread of(bool anchorSide, double Sample::*field) const {
        std::vector<double> v;
        for (const Sample& s : anchorSide ? anchor : ours)
            v.push_back(s.*field);
        return spread(v);
    }
    Spread ratio(double Sample::*field) const {
        std::vector<double> v;
        for (size_t i = 0; i < std::min(anchor.size(), ours.size()); ++i)
            if (anchor[i].*field > 0)
                v.push_back(ours[i].*field / anchor[i].*field);
        return spread(v);
    }
    bool ok() const {
        for (const Sample& s : anchor)
            if (!s.ok)
                return false;
        for (const Sample& s : ours)
            if (!s.ok)
                return false;
        return !anchor.empty() && !ours.empty();
    }
};

// `rounds` pairs, the anchor first in each.
inline Pairs alternate(int rounds, const std::function<Sample()>& anchor,
                       const std::function<Sample()>& ours) {
    Pairs p;
    for (int r = 0; r < rounds; ++r) {
        p.anchor.push_back(anchor());
        p.ours.push_back(ours());
    }
    return p;
}

enum Clock { Wall = 1, Cpu = 2, Both = 3 };

// Prints the medians of both sides, the ratio ours / anchor as min / median / max, and the peak
// memory of both (their largest run).
inline void print(const char* what, const char* anchorName, const Pairs& p, int clocks = Both,
                  double target = 0) {
    std::printf("%s (%zu pairs, %s first in each)%s\n", what, p.ours.size(), anchorName,
                p.ok() ? "" : "  [A RUN FAILED]");
    auto line = [&](const char* name, double Sample::*field) {
        const Spread a = p.of(true, field), o = p.of(false, field), r = p.ratio(field);
        std::printf("  %-9s ours %9.4f s  %-22s %9.4f s   ratio min / median / max %.3f / %.3f / %.3f", name,
                    o.median, anchorName, a.median, r.min, r.median, r.max);
        if (target > 0)
            std::printf("  (target <= %.2f)", target);
        std::printf("\n");
    };
    if (clocks & Wall)
        line("wall", &Sample::wall);
    if (clocks & Cpu)
        line("processor", &Sample::cpu);
    std::printf("  peak memory: ours %.1f MB above the process at the start of a run, %s %.1f MB\n",
                p.of(false, &Sample::peakMb).max, anchorName, p.of(true, &Sample::peakMb).max);
}

inline int roundsFromEnvironment(int fallback) {
    const char* v = std::getenv("BENCH_ROUNDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

} // namespace bench
