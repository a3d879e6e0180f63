#pragma once

#include <QtGlobal>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A growable array of plain values whose storage, once past SmallBytes, is a memory mapping of
// its own that grows in place (mremap) and goes back to the system when the array is freed or
// grows. Arrays that grow to many megabytes while a file is read (the distinct values of a column)
// then leave no freed blocks behind in the allocator's arenas, whichever thread grew them.
template <typename T> class MappedArray {
    static_assert(std::is_trivially_copyable_v<T> && 4096 % sizeof(T) == 0);

public:
    static constexpr size_t SmallBytes = size_t(256) << 10;

    MappedArray() = default;
    ~MappedArray() { release(); }
    MappedArray(const MappedArray& other) { *this = other; }
    MappedArray& operator=(const MappedArray& other) {
        if (this != &other) {
            clear();
            reserve(other.m_size);
            if (other.m_size > 0)
                std::memcpy(m_data, other.m_data, other.m_size * sizeof(T));
            m_size = other.m_size;
        }
        return *this;
    }
    MappedArray(MappedArray&& other) noexcept { swap(other); }
    MappedArray& operator=(MappedArray&& other) noexcept {
        MappedArray(std::move(other)).swap(*this);
        return *this;
    }
    void swap(MappedArray& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T* data() const { return m_data; }
    T* data() { return m_data; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& operator[](size_t i) { return m_data[i]; }

    void push_back(const T& value) {
        if (m_size == m_capacity)
            reserve(std::max<size_t>(16, m_capacity * 2));
        m_data[m_size++] = value;
    }
    void append(const T* values, size_t count) {
        if (count == 0)
            return;
        if (m_size + count > m_capacity)
            reserve(std::max(m_size + count, m_capacity * 2));
        std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }
    friend bool operator==(const MappedArray& a, const MappedArray& b) {
        return a.m_size == b.m_size &&
               (a.m_size == 0 || std::memcmp(a.m_data, b.m_data, a.m_size * sizeof(T)) == 0);
    }
    // count copies of value, nothing else.
    void assign(size_t count, const T& value) {
        clear();
        reserve(count);
        std::fill(m_data, m_data + count, value);
        m_size = count;
    }
    // Empty, with no storage.
    void clear() {
        release();
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

private:
    bool mapped(size_t capacity) const { return capacity * sizeof(T) > SmallBytes; }

    void reserve(size_t capacity) {
        if (capacity <= m_capacity)
            return;
        const size_t bytes = capacity * sizeof(T);
        void* grown = nullptr;
        if (!mapped(capacity)) {
            grown = std::realloc(m_data, bytes);
            if (!grown)
                throw std::bad_alloc();
        } else {
            const size_t page = size_t(4096);
            const size_t want = (bytes + page - 1) / page * page;
            if (mapped(m_capacity)) {
                grown = ::mremap(m_data, pageRounded(m_capacity * sizeof(T)), want, MREMAP_MAYMOVE);
            } else {
                grown = ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (grown != MAP_FAILED && m_size > 0)
                    std::memcpy(grown, m_data, m_size * sizeof(T));
                if (grown != MAP_FAILED)
                    std::free(m_data);
            }
            if (grown == MAP_FAILED)
                throw std::bad_alloc();
            capacity = want / sizeof(T);
        }
        m_data = static_cast<T*>(grown);
        m_capacity = capacity;
    }
    static size_t pageRounded(size_t bytes) { return (bytes + 4095) / 4096 * 4096; }
    void release() {
        if (!m_data)
            return;
        if (mapped(m_capacity))
            ::munmap(m_data, pageRounded(m_capacity * sizeof(T)));
        else
            std::free(m_data);
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
