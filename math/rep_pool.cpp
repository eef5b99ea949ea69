// Spare representations of the matrix type, kept whole (row pointer array and row buffers still
// attached) on one small stack per shape: a clock tick makes and drops over a hundred matrices of
// a few doubles, and building each from the general-purpose allocator cost more than all the
// arithmetic on them.
#include "math/matrix.h"

// A spare waits poisoned, so that the address sanitizer still reports any read or write through
// a dropped matrix; each buffer stays its own heap allocation with the sanitizer's guard zones
// around it, so that an overrun of a row shows as well.
#if defined(__SANITIZE_ADDRESS__)
#define HARBEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARBEX_ASAN 1
#endif
#endif
#if defined(HARBEX_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace math {

namespace {

// Shapes up to 4 x 4 are kept, at most 32 spares of each; the rest go back to the heap.
constexpr std::uint32_t kMaxRows = 4;
constexpr std::uint32_t kMaxCols = 4;
constexpr std::uint32_t kMaxSpares = 32;
constexpr std::uint32_t kShapes = (kMaxRows + 1) * (kMaxCols + 1);

struct SpareStacks {
    matrix_rep* spares[kShapes][kMaxSpares];
    std::uint32_t counts[kShapes];
    bool closed;  // after the thread's end: what retires then is freed
};

// One set per thread, so that threads never share a stack. Zero-initialised and trivially
// destructible: matrices that outlive main can still retire into it.
thread_local SpareStacks theSpares;

bool Kept(std::uint32_t rows, std::uint32_t cols) { return rows <= kMaxRows && cols <= kMaxCols; }

std::uint32_t Shape(std::uint32_t rows, std::uint32_t cols) { return rows * (kMaxCols + 1) + cols; }

#if defined(HARBEX_ASAN)
void Poison(matrix_rep* rep) {
    for (std::uint32_t i = 0; i < rep->alloc_rows; ++i) {
        ASAN_POISON_MEMORY_REGION(rep->row_ptrs[i], rep->alloc_cols * sizeof(double));
    }
    ASAN_POISON_MEMORY_REGION(rep->row_ptrs, rep->alloc_rows * sizeof(double*));
    ASAN_POISON_MEMORY_REGION(rep, sizeof(matrix_rep));
}

void Unpoison(matrix_rep* rep) {
    ASAN_UNPOISON_MEMORY_REGION(rep, sizeof(matrix_rep));
    ASAN_UNPOISON_MEMORY_REGION(rep->row_ptrs, rep->alloc_rows * sizeof(double*));
    for (std::uint32_t i = 0; i < rep->alloc_rows; ++i) {
        ASAN_UNPOISON_MEMORY_REGION(rep->row_ptrs[i], rep->alloc_cols * sizeof(double));
    }
}

// The leak checker does not look into poisoned memory, so it would take the rows of the spares
// for leaks: they are freed when the thread ends.
struct SpareDrain {
    ~SpareDrain() {
        SpareStacks& stacks = theSpares;
        stacks.closed = true;
        for (std::uint32_t shape = 0; shape < kShapes; ++shape) {
            while (stacks.counts[shape] > 0) {
                matrix_rep* rep = stacks.spares[shape][--stacks.counts[shape]];
                Unpoison(rep);
                delete rep;
            }
        }
    }
};
thread_local SpareDrain theDrain;

// Makes sure the thread drains its spares when it ends.
void ArmDrain() { static_cast<void>(&theDrain); }
#else
void Poison(matrix_rep*) {}
void Unpoison(matrix_rep*) {}
void ArmDrain() {}
#endif

}  // namespace

matrix_rep* matrix_rep::acquire(std::uint32_t rowCount, std::uint32_t colCount) {
    if (Kept(rowCount, colCount)) {
        SpareStacks& stacks = theSpares;
        const std::uint32_t shape = Shape(rowCount, colCount);
        if (stacks.counts[shape] > 0) {
            matrix_rep* rep = stacks.spares[shape][--stacks.counts[shape]];
            Unpoison(rep);
            rep->refcount = 1;
            return rep;
        }
    }
    return new matrix_rep(rowCount, colCount);
}

void matrix_rep::retire(matrix_rep* rep) noexcept {
    // Keyed by the allocated sizes, which are what the release frees.
    if (Kept(rep->alloc_rows, rep->alloc_cols)) {
        SpareStacks& stacks = theSpares;
        const std::uint32_t shape = Shape(rep->alloc_rows, rep->alloc_cols);
        if (stacks.counts[shape] < kMaxSpares && !stacks.closed) {
            ArmDrain();
            Poison(rep);
            stacks.spares[shape][stacks.counts[shape]++] = rep;
            return;
        }
    }
    delete rep;
}

}  // namespace math
