#pragma once

#include <cstddef>

namespace jss::xml {

// Memory for elements: each thread hands out blocks from 64 KB chunks in the order asked,
// and a chunk goes back to the heap once all its blocks are freed (a thread counts its frees
// off a chunk in runs: the chunk it freed from last waits for its next free elsewhere, or its
// end). A project read from a file is a few hundred thousand small elements made one after
// the other and freed together; taking them from the heap one by one costs more than
// reading them.
//
// A freed block is not reused before its chunk goes: an element that outlives its
// neighbours (one kept from a closed project, a line left after deleting the rest) holds its
// chunk. Large blocks come straight from the heap. Blocks may be freed on any thread.
namespace NodeArena {

void *allocate(std::size_t size);
// `size` as given to allocate.
void release(void *block, std::size_t size) noexcept;

} // namespace NodeArena

} // namespace jss::xml
