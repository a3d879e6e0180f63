#pragma once

#include <stdexcept>

namespace platform {

// A stream that ends before the data it should hold, or a count or size that exceeds what is left.
class StreamReadError : public std::runtime_error {
public:
    StreamReadError() : std::runtime_error("Stream read error") {}
    explicit StreamReadError(const char* message) : std::runtime_error(message) {}
};

// A write that the device did not take whole.
class StreamWriteError : public std::runtime_error {
public:
    StreamWriteError() : std::runtime_error("Stream write error") {}
};

} // namespace platform
