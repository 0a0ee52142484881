#include "platform/xml/NodeArena.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define JSS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JSS_ASAN 1
#endif
#endif
#if defined(JSS_ASAN)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#endif

namespace jss::xml::NodeArena {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024; // below any heap's mapping threshold
constexpr std::size_t kChunkHeader = 64; // its count on a line of its own
constexpr std::size_t kBlockHeader = 16; // the owning chunk; keeps blocks aligned as the heap's
constexpr std::size_t kLargest = 1024;
// A chunk still handing out blocks counts this many more, so that it cannot reach zero.
constexpr std::int64_t kBias = std::int64_t(1) << 40;

struct Chunk
{
    std::atomic<std::int64_t> live { kBias };
};

void freeChunk(Chunk *chunk)
{
    chunk->~Chunk();
    ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
    ::operator delete(static_cast<void *>(chunk));
}

void drop(Chunk *chunk, std::int64_t count)
{
    if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) == count)
        freeChunk(chunk);
}

// Set once this thread's chunk is let go: blocks asked for later in the thread's teardown
// come from the heap.
thread_local bool t_gone = false;

struct Current
{
    Chunk *chunk = nullptr;
    char *next = nullptr;
    char *end = nullptr;
    std::int64_t handedOut = 0;
    // Blocks freed on this thread and not yet counted off their chunk: a tree is freed in
    // the order it was made, so most frees in a row fall on one chunk, counted off at once.
    Chunk *freedChunk = nullptr;
    std::int64_t freed = 0;

    void countFreed()
    {
        if (Chunk *c = freedChunk) {
            freedChunk = nullptr;
            drop(c, freed);
        }
        freed = 0;
    }

    // Lets go of the chunk: it goes when its blocks are all freed.
    void retire()
    {
        if (Chunk *c = chunk) {
            chunk = nullptr;
            drop(c, kBias - handedOut);
        }
        next = end = nullptr;
        handedOut = 0;
    }

    ~Current()
    {
        countFreed();
        retire();
        t_gone = true;
    }
};

thread_local Current t_current;

Chunk *ownerOf(const char *base)
{
    Chunk *chunk;
    std::memcpy(&chunk, base, sizeof chunk);
    return chunk;
}

void setOwner(char *base, Chunk *chunk)
{
    std::memcpy(base, &chunk, sizeof chunk);
}

std::size_t rounded(std::size_t size)
{
    return (size + kBlockHeader - 1) / kBlockHeader * kBlockHeader;
}

thread_local bool t_reading = false;

} // namespace

void *allocateFromHeap(std::size_t size)
{
    char *base = static_cast<char *>(::operator new(kBlockHeader + size));
    setOwner(base, nullptr);
    return base + kBlockHeader;
}

void *allocate(std::size_t size)
{
    if (size > kLargest || t_gone)
        return allocateFromHeap(size);
    const std::size_t need = kBlockHeader + rounded(size);
    Current &c = t_current;
    if (static_cast<std::size_t>(c.end - c.next) < need) {
        c.retire();
        char *memory = static_cast<char *>(::operator new(kChunkBytes));
        c.chunk = new (memory) Chunk;
        c.next = memory + kChunkHeader;
        c.end = memory + kChunkBytes;
        ASAN_POISON_MEMORY_REGION(c.next, kChunkBytes - kChunkHeader);
    }
    char *base = c.next;
    c.next += need;
    ++c.handedOut;
    ASAN_UNPOISON_MEMORY_REGION(base, need);
    setOwner(base, c.chunk);
    return base + kBlockHeader;
}

ReadScope::ReadScope()
    : m_outer(t_reading)
{
    t_reading = true;
}

ReadScope::~ReadScope()
{
    t_reading = m_outer;
}

bool reading()
{
    return t_reading;
}

void release(void *block, std::size_t size) noexcept
{
    if (!block)
        return;
    char *base = static_cast<char *>(block) - kBlockHeader;
    Chunk *chunk = ownerOf(base);
    if (!chunk) {
        ::operator delete(base);
        return;
    }
    // A use after freeing is still reported while the chunk lives.
    ASAN_POISON_MEMORY_REGION(base, kBlockHeader + rounded(size));
    if (t_gone) {
        drop(chunk, 1);
        return;
    }
    Current &c = t_current;
    if (chunk != c.freedChunk) {
        c.countFreed();
        c.freedChunk = chunk;
    }
    ++c.freed;
}

} // namespace jss::xml::NodeArena
