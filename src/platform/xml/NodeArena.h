#pragma once

#include <cstddef>

namespace jss::xml {

// Memory for elements and the lists they own: each thread hands out blocks from 64 KB chunks
// in the order asked, and a chunk goes back to the heap once all its blocks are freed (a
// thread counts its frees off a chunk in runs: the chunk it freed from last waits for its next
// free elsewhere, or its end). A project read from a file is a few hundred thousand small
// elements, each with its lists of attributes and children, made one after the other and
// freed together; taking them from the heap one by one costs more than reading them.
//
// A freed block is not reused before its chunk goes: an element that outlives its
// neighbours (one kept from a closed project, a line left after deleting the rest) holds its
// chunk, and the block a list outgrew stays unused until then. Large blocks come straight
// from the heap. Blocks may be freed on any thread.
namespace NodeArena {

void *allocate(std::size_t size);
// `size` as given to allocate.
void release(void *block, std::size_t size) noexcept;

} // namespace NodeArena

// A standard allocator over the arena, for the lists an element owns.
template<class T> struct ArenaAllocator
{
    using value_type = T;

    ArenaAllocator() = default;
    template<class U> ArenaAllocator(const ArenaAllocator<U> &) noexcept { }

    T *allocate(std::size_t n) { return static_cast<T *>(NodeArena::allocate(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) noexcept { NodeArena::release(p, n * sizeof(T)); }

    template<class U> bool operator==(const ArenaAllocator<U> &) const noexcept { return true; }
};

} // namespace jss::xml
