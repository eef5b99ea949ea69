// Recycled representations: a matrix made from a dropped one's storage behaves as a new one, the
// sharing rules hold on it, and the address sanitizer still sees dropped and overrun rows.
#include "math/matrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using math::matrixT;

// Every element a different value from `first` on, written through operator().
matrixT Filled(std::uint32_t rows, std::uint32_t cols, double first) {
    matrixT m(rows, cols);
    double v = first;
    for (std::uint32_t i = 0; i < rows; ++i) {
        for (std::uint32_t j = 0; j < cols; ++j) {
            m(i, j) = v;
            v += 1.0;
        }
    }
    return m;
}

bool HoldsFilled(matrixT m, std::uint32_t rows, std::uint32_t cols, double first) {
    if (m.rows() != rows || m.cols() != cols) {
        return false;
    }
    double v = first;
    for (std::uint32_t i = 0; i < rows; ++i) {
        for (std::uint32_t j = 0; j < cols; ++j) {
            if (m(i, j) != v) {
                return false;
            }
            v += 1.0;
        }
    }
    return true;
}

// Leaves `count` dropped representations of the shape, holding values other than zero; returns
// the storage of the one dropped last.
const void* DropFilled(std::uint32_t rows, std::uint32_t cols, int count = 8) {
    std::vector<matrixT> dropped;
    for (int n = 0; n < count; ++n) {
        dropped.push_back(Filled(rows, cols, 7.0 + n));
    }
    return dropped.back().storage_id();
}

struct Shape {
    std::uint32_t rows;
    std::uint32_t cols;
};

// The model's shapes, empty ones, and shapes too large to be kept.
const Shape kShapes[] = {{3, 1}, {3, 3}, {3, 4}, {1, 4},  {4, 4}, {0, 3},
                         {3, 0}, {0, 0}, {5, 5}, {1, 20}, {20, 1}};

TEST(RepPool, AMatrixOnADroppedRepresentationStartsUnsharedAndZero) {
    for (const Shape& s : kShapes) {
        DropFilled(s.rows, s.cols);
        matrixT m(s.rows, s.cols);
        EXPECT_EQ(m.use_count(), 1) << s.rows << " x " << s.cols;
        for (std::uint32_t i = 0; i < s.rows; ++i) {
            for (std::uint32_t j = 0; j < s.cols; ++j) {
                EXPECT_EQ(m(i, j), 0.0) << s.rows << " x " << s.cols << " at " << i << ", " << j;
            }
        }
    }
}

TEST(RepPool, ADroppedRepresentationIsUsedAgainForItsShapeOnly) {
    const void* dropped = DropFilled(3, 4);
    matrixT other(4, 3);
    EXPECT_NE(other.storage_id(), dropped);
    matrixT same(3, 4);
    EXPECT_EQ(same.storage_id(), dropped);
}

// Each shape after a drop of every other shape: the rows are as long as the shape needs (the
// sanitizer build reports any row that is shorter).
TEST(RepPool, RowsHaveTheLengthOfTheirShape) {
    for (const Shape& dropped : kShapes) {
        DropFilled(dropped.rows, dropped.cols);
    }
    for (const Shape& s : kShapes) {
        matrixT m = Filled(s.rows, s.cols, 1.0);
        EXPECT_TRUE(HoldsFilled(m, s.rows, s.cols, 1.0)) << s.rows << " x " << s.cols;
    }
}

// Arithmetic writes every element of its result, whatever a recycled representation held.
TEST(RepPool, ResultsOnDroppedRepresentationsHoldOnlyTheirOwnValues) {
    const matrixT ones = Filled(3, 3, 1.0);
    const matrixT zeros(3, 3);
    DropFilled(3, 3);
    EXPECT_TRUE(HoldsFilled(ones + zeros, 3, 3, 1.0));
    DropFilled(3, 3);
    EXPECT_TRUE(HoldsFilled(ones - zeros, 3, 3, 1.0));
    DropFilled(3, 3);
    EXPECT_TRUE(HoldsFilled(ones * 1.0, 3, 3, 1.0));
    DropFilled(3, 3);
    EXPECT_TRUE(HoldsFilled(Filled(3, 3, 2.0) / 1.0, 3, 3, 2.0));
    DropFilled(3, 4);
    // The product of a 3 x 0 and a 0 x 4 matrix is zero: no element is left as recycled.
    matrixT empty = matrixT(3, 0) * matrixT(0, 4);
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            EXPECT_EQ(empty(i, j), 0.0);
        }
    }
}

TEST(RepPool, ReadingASharedRecycledMatrixStillDetaches) {
    DropFilled(3, 1);
    matrixT a = Filled(3, 1, 1.0);
    matrixT b = a;
    EXPECT_EQ(b(2, 0), 3.0);
    EXPECT_NE(a.storage_id(), b.storage_id());
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(b.use_count(), 1);
    b(0, 0) = 9.0;
    EXPECT_TRUE(HoldsFilled(a, 3, 1, 1.0));
}

TEST(RepPool, ARepresentationIsNotReusedWhileACopyHoldsIt) {
    auto a = std::make_unique<matrixT>(Filled(3, 3, 1.0));
    matrixT kept = *a;
    const void* storage = a->storage_id();
    a.reset();
    matrixT next(3, 3);
    EXPECT_NE(next.storage_id(), storage);
    EXPECT_EQ(kept.storage_id(), storage);
    EXPECT_TRUE(HoldsFilled(kept, 3, 3, 1.0));
}

// More matrices of one shape live at once than are ever kept: each has storage of its own.
TEST(RepPool, ManyLiveMatricesOfOneShapeKeepTheirOwnValues) {
    for (int round = 0; round < 2; ++round) {
        std::vector<matrixT> live;
        for (int n = 0; n < 100; ++n) {
            live.push_back(Filled(3, 3, 10.0 * n));
        }
        for (int n = 0; n < 100; ++n) {
            EXPECT_TRUE(HoldsFilled(live[n], 3, 3, 10.0 * n))
                << "round " << round << ", matrix " << n;
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build sees through the recycling: a dropped matrix's row and the element past a
// row's end are both reported.
TEST(RepPoolDeathTest, TheSanitizerReportsAReadOfADroppedRow) {
    double* element = nullptr;
    {
        matrixT m = Filled(3, 4, 1.0);
        element = &m(1, 2);
    }
    EXPECT_DEATH({ [[maybe_unused]] volatile double v = *element; }, "use-after-poison");
}

TEST(RepPoolDeathTest, TheSanitizerReportsAReadPastARow) {
    DropFilled(3, 4);
    matrixT m(3, 4);
    double* row = &m(1, 0);
    EXPECT_DEATH({ [[maybe_unused]] volatile double v = row[4]; }, "heap-buffer-overflow");
}
#endif

}  // namespace
