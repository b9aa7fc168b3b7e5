#pragma once

#include <cstddef>
#include <new>
#include <utility>

// Memory that could not be had: a std::bad_alloc that knows how much was
// asked for, so that the message can say it.
class OutOfMemory : public std::bad_alloc {
public:
    explicit OutOfMemory(std::size_t bytes) : bytes_(bytes) {}
    std::size_t Bytes() const { return bytes_; }
    const char* what() const noexcept override { return "out of memory"; }

private:
    std::size_t bytes_;
};

// Memory for the big fixed arrays (the channel arrays, the kept spectrum, the
// transforms' matrices): fresh zero pages from the kernel, aligned to 2 MiB and
// marked for huge pages, so that where the kernel offers them the first write
// costs one fault per 2 MiB instead of one per 4 KiB. Nothing is touched here.
class BigBlock {
public:
    BigBlock() = default;
    explicit BigBlock(std::size_t bytes);
    BigBlock(BigBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0))
    {
    }
    BigBlock& operator=(BigBlock&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(bytes_, other.bytes_);
        return *this;
    }
    BigBlock(const BigBlock&) = delete;
    BigBlock& operator=(const BigBlock&) = delete;
    ~BigBlock();

    void* Data() const { return data_; }
    std::size_t Bytes() const { return bytes_; }
    // Has the kernel back every page now, as a write would, without writing:
    // the block's values stay what they are, so it may run beside readers.
    void Populate() const;

private:
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
};

// Has the kernel back the pages of [data, data + bytes) now, as BigBlock::Populate does.
void PopulatePages(const void* data, std::size_t bytes);

// A fixed, zero-filled array of `count` values of T in a BigBlock.
template <typename T> class ZeroedArray {
public:
    explicit ZeroedArray(std::size_t count) : block_(count * sizeof(T)), count_(count) {}
    T* Data() { return static_cast<T*>(block_.Data()); }
    const T* Data() const { return static_cast<const T*>(block_.Data()); }
    std::size_t Size() const { return count_; }
    T& operator[](std::size_t index) { return Data()[index]; }
    const T& operator[](std::size_t index) const { return Data()[index]; }
    void Populate() const { block_.Populate(); }

private:
    BigBlock block_;
    std::size_t count_;
};

// Keeps the program's large heap buffers (file bytes, decoded pictures, copies
// of bitmaps) on heap memory backed by huge pages that stays with the process
// once freed, instead of a fresh mapping, paid page by page, for every
// allocation. Called once at the start of main, before the buffers exist.
// Under a limit of the address space (`ulimit -v`) the heap reserves no room
// ahead: there every mapped byte counts.
void PrepareHeapForPictures();
// Gives back to the system the heap's free memory, beyond the room the first
// open of a picture needs: for a program that has been idle a while.
void ReleaseIdleHeapMemory();
