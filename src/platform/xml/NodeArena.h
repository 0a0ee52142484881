#pragma once

#include <cstddef>

namespace jss::xml {

// Memory for elements and their lists of children: each thread hands out blocks from 64 KB
// chunks in the order asked, and a chunk goes back to the heap once all its blocks are freed
// (a thread counts its frees off a chunk in runs: the chunk it freed from last waits for its
// next free elsewhere, or its end). A project read from a file is a few hundred thousand
// small elements made one after the other and freed together; taking them from the heap one
// by one costs more than reading them.
//
// A freed block is not reused before its chunk goes: an element that outlives its
// neighbours (one kept from a closed project, a line left after deleting the rest) holds its
// chunk. Large blocks come straight from the heap. Blocks may be freed on any thread.
namespace NodeArena {

void *allocate(std::size_t size);
// A block from the heap, freed with release as the arena's are.
void *allocateFromHeap(std::size_t size);
// `size` as given to allocate or allocateFromHeap.
void release(void *block, std::size_t size) noexcept;

// While one lives on a thread, the thread is reading a text into elements (see ArenaAllocator).
class ReadScope
{
public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

private:
    bool m_outer;
};
bool reading();

} // namespace NodeArena

// A standard allocator for an element's list of children. Lists made while a text is read
// come from the arena: a reader makes each at its final size, and few grow later. The others
// come from the heap, which uses an outgrown block again, where lists grown one child at a
// time (by commands) would leave a trail of unused blocks in the arena. Attribute lists stay
// on the heap: a first calculation adds its quantities to nearly every element read.
template<class T> struct ArenaAllocator
{
    using value_type = T;

    ArenaAllocator() = default;
    template<class U> ArenaAllocator(const ArenaAllocator<U> &) noexcept { }

    T *allocate(std::size_t n)
    {
        const std::size_t size = n * sizeof(T);
        return static_cast<T *>(
            NodeArena::reading() ? NodeArena::allocate(size) : NodeArena::allocateFromHeap(size));
    }
    void deallocate(T *p, std::size_t n) noexcept { NodeArena::release(p, n * sizeof(T)); }

    template<class U> bool operator==(const ArenaAllocator<U> &) const noexcept { return true; }
};

} // namespace jss::xml
