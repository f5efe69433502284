// memory.cpp - global memory: movable and fixed blocks behind 16-bit
// handles, with lock counts. A block's bytes stay where they are while it
// is locked; GlobalReAlloc may move an unlocked block.
#include "kernel/core.h"
#include "kernel/internal.h"
#include "kernel/placed_list.h"
#include "kernel/spare_list.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace w16 {
namespace {

// The classic ceiling for one block (16 MB less 64 KB); larger requests fail.
constexpr DWORD kMaxBlock = 0x00FF0000;
// What a block holds before anyone writes it, when not asked to zero it:
// never the zero bytes that a caller could take for granted.
constexpr std::uint8_t kFreshByte = 0xCD;

// Blocks of up to this many bytes keep them in the block itself: a tick
// makes and frees a few small records (a surface's, a palette's), and one
// allocation for each is enough.
constexpr DWORD kSmallBlock = 128;

struct Block {
    HGLOBAL handle = 0;
    UINT flags = 0;
    DWORD size = 0;
    unsigned locks = 0;
    std::size_t place = 0;  // in Heap::blocks
    std::unique_ptr<std::uint8_t[]> large;  // the bytes of a larger block
    alignas(16) std::uint8_t small[kSmallBlock];

    std::uint8_t* Bytes() { return large ? large.get() : small; }
};

// The live blocks in no order; a handle finds its block through the handle
// table, so a lock or an unlock touches the block and one slot, not a tree.
// The records of a few freed blocks are kept for new ones: a tick makes
// and frees several.
struct Heap {
    PlacedList<Block> blocks;
    SpareList<Block, 16> spare;
};

// Made when the library loads, so that a lock or an unlock tests no guard.
Heap g_heap;

Heap& heap() { return g_heap; }

// Null when the memory is not there.
std::unique_ptr<std::uint8_t[]> NewBytes(DWORD size) {
    try {
        // One byte at least, so that every block has an address of its own.
        return std::make_unique_for_overwrite<std::uint8_t[]>(size ? size : 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Block* Find(HGLOBAL handle) { return Lookup<Block>(handle, HandleKind::Global); }

// The live block a call was given; a handle that is none is the caller's
// fault, reported under the call's name.
Block* LiveBlock(HGLOBAL hglb, const char* call) {
    Block* b = Find(hglb);
    if (!b && hglb)
        ReportMisuse(std::string(call) + " of a handle that is not a live block (" + HandleText(hglb) + ")");
    return b;
}

}  // namespace

namespace detail {

void ListGlobalBlocks(std::vector<LiveResource>& out) {
    Heap& h = heap();
    for (const Block* b : h.blocks.ByHandle()) {
        out.push_back({"global", b->handle,
                       "size " + std::to_string(b->size) + ", locks " + std::to_string(b->locks) +
                           ((b->flags & GMEM_MOVEABLE) ? ", movable" : ", fixed")});
    }
}

void ResetGlobalBlocks() {
    Heap& h = heap();
    for (const auto& b : h.blocks) FreeHandle(b->handle);
    h.blocks.Clear();
    h.spare.Clear();
}

}  // namespace detail
}  // namespace w16

using namespace w16;

HGLOBAL WINAPI GlobalAlloc(UINT fuAlloc, DWORD cbAlloc) {
    if (ShouldFail("GlobalAlloc") || cbAlloc > kMaxBlock) return 0;
    Heap& h = heap();
    std::unique_ptr<Block> b = h.spare.Take();
    if (!b) b = std::make_unique_for_overwrite<Block>();  // the bytes are set below
    b->locks = 0;
    if (cbAlloc > kSmallBlock) {
        b->large = NewBytes(cbAlloc);
        if (!b->large) return 0;
    }
    std::memset(b->Bytes(), (fuAlloc & GMEM_ZEROINIT) ? 0 : kFreshByte, cbAlloc ? cbAlloc : 1);
    b->flags = fuAlloc & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE | GMEM_ZEROINIT);
    b->size = cbAlloc;
    HGLOBAL handle = AllocHandle(HandleKind::Global, b.get());
    if (!handle) return 0;
    b->handle = handle;
    h.blocks.Add(std::move(b));
    return handle;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc) {
    Block* b = LiveBlock(hglb, "GlobalReAlloc");
    if (!b) return 0;
    if (fuAlloc & GMEM_MODIFY) {
        // Changes the block's attributes only.
        b->flags = (b->flags & ~(GMEM_MOVEABLE | GMEM_DISCARDABLE)) | (fuAlloc & (GMEM_MOVEABLE | GMEM_DISCARDABLE));
        return hglb;
    }
    if (ShouldFail("GlobalReAlloc") || cbNewSize > kMaxBlock) return 0;
    // A locked block has an address in use, so it cannot move.
    if (b->locks > 0) return 0;
    const DWORD keep = b->size < cbNewSize ? b->size : cbNewSize;
    const std::uint8_t fill = (fuAlloc & GMEM_ZEROINIT) ? 0 : kFreshByte;
    if (!b->large && cbNewSize <= kSmallBlock) {
        // Still small: the bytes stay in the block.
        if (cbNewSize > keep) std::memset(b->small + keep, fill, cbNewSize - keep);
        b->size = cbNewSize;
        return hglb;
    }
    auto bytes = NewBytes(cbNewSize);
    if (!bytes) return 0;
    if (keep) std::memcpy(bytes.get(), b->Bytes(), keep);
    if (cbNewSize > keep) std::memset(bytes.get() + keep, fill, cbNewSize - keep);
    b->large = std::move(bytes);
    b->size = cbNewSize;
    return hglb;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hglb) {
    if (!hglb) return 0;
    Heap& h = heap();
    Block* b = LiveBlock(hglb, "GlobalFree");
    if (!b) return hglb;
    // Freed anyway, as the classic platform does, but it is the caller's fault.
    if (b->locks > 0) {
        ReportMisuse("GlobalFree of block " + HandleText(hglb) + " while it is locked " + std::to_string(b->locks) +
                     " time(s)");
    }
    FreeHandle(hglb);
    std::unique_ptr<Block> spare = h.blocks.Take(b);
    spare->large.reset();
    h.spare.Put(std::move(spare), sizeof(Block));
    return 0;
}

void FAR* WINAPI GlobalLock(HGLOBAL hglb) {
    if (!hglb) return nullptr;
    Block* b = LiveBlock(hglb, "GlobalLock");
    if (!b) return nullptr;
    ++b->locks;
    return b->Bytes();
}

BOOL WINAPI GlobalUnlock(HGLOBAL hglb) {
    if (!hglb) return FALSE;
    Block* b = LiveBlock(hglb, "GlobalUnlock");
    if (!b) return FALSE;
    if (b->locks == 0) {
        ReportMisuse("GlobalUnlock of block " + HandleText(hglb) + ", which is not locked");
        return FALSE;
    }
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

DWORD WINAPI GlobalSize(HGLOBAL hglb) {
    Block* b = Find(hglb);
    return b ? b->size : 0;
}

HGLOBAL WINAPI GlobalHandle(const void FAR* lpMem) {
    if (!lpMem) return 0;
    // Rare (a module finds its own block at its end): a walk of the live
    // blocks costs less than an index kept on every allocation.
    auto addr = reinterpret_cast<std::uintptr_t>(lpMem);
    Heap& h = heap();
    for (const auto& b : h.blocks) {
        auto start = reinterpret_cast<std::uintptr_t>(b->Bytes());
        DWORD extent = b->size ? b->size : 1;
        if (addr >= start && addr - start < extent) return b->handle;
    }
    return 0;
}

UINT WINAPI GlobalFlags(HGLOBAL hglb) {
    Block* b = Find(hglb);
    if (!b) return 0;
    unsigned locks = b->locks > 0xFF ? 0xFF : b->locks;
    return static_cast<UINT>(locks | (b->flags & GMEM_DISCARDABLE));
}

void WINAPI hmemcpy(void FAR* lpDest, const void FAR* lpSrc, LONG cb) {
    if (cb <= 0 || !lpDest || !lpSrc) return;
    std::memmove(lpDest, lpSrc, static_cast<std::size_t>(cb));
}
