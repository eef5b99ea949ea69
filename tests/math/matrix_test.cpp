// Sharing, copy-on-write, bounds checks and errors of the matrix type.
#include "math/matrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using math::matrix_error;
using math::matrixT;

// Checks how matrices share one representation and when they part from it. Filled numbers the
// elements row by row from first, so Filled(2, 2) holds 1, 2 in row 0 and 3, 4 in row 1, and the
// tests can name an expected value by its position. storage_id() tells whether two matrices still
// share, and use_count() tells how many do. Any element access through operator() detaches a
// shared matrix, so a test compares identities and counts before it reads elements it does not
// mean to detach.
matrixT Filled(std::uint32_t rows, std::uint32_t cols, double first = 1.0) {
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

const char* const kIndexError = "matrixT::operator(): Index out of range!";

// Runs f, which must throw matrix_error with exactly the given text.
template <typename F>
void ExpectMatrixError(F f, const char* message) {
    try {
        // Only matrix_error is caught. Another exception type leaves the helper and fails the
        // whole test, while a normal return reaches the ADD_FAILURE below.
        f();
        ADD_FAILURE() << "no matrix_error, expected: " << message;
    } catch (const matrix_error& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(Matrix, ConstructionByDimensionsIsUnsharedAndZeroFilled) {
    matrixT m(3, 4);
    EXPECT_EQ(m.rows(), 3u);
    EXPECT_EQ(m.cols(), 4u);
    EXPECT_EQ(m.use_count(), 1);
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            EXPECT_EQ(m(i, j), 0.0);
        }
    }
}

TEST(Matrix, CopiesShareOneRepresentation) {
    matrixT a = Filled(2, 2);
    matrixT b(a);
    matrixT c(1, 1);
    c = a;
    // Identity is compared without touching an element, since an access would detach the matrix
    // and end the sharing under test. The count of 3 is a, b and c; c gave up its own 1 x 1
    // storage when assigned.
    EXPECT_EQ(a.storage_id(), b.storage_id());
    EXPECT_EQ(a.storage_id(), c.storage_id());
    EXPECT_EQ(a.use_count(), 3);
}

TEST(Matrix, WritingACopyLeavesTheOriginal) {
    matrixT a = Filled(2, 2);
    matrixT b = a;
    b(0, 0) = 5.0;
    EXPECT_EQ(a(0, 0), 1.0);
    EXPECT_EQ(b(0, 0), 5.0);
    EXPECT_NE(a.storage_id(), b.storage_id());
}

TEST(Matrix, ReadingAnElementOfASharedMatrixDetaches) {
    matrixT a = Filled(2, 3);
    matrixT b = a;
    // The access is a plain read, yet operator() on a non-const matrix cannot know that, so it
    // detaches as for a write.
    const double read = b(0, 0);
    EXPECT_EQ(read, 1.0);
    EXPECT_NE(a.storage_id(), b.storage_id());
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(b.use_count(), 1);
    for (std::uint32_t i = 0; i < 2; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            EXPECT_EQ(a(i, j), b(i, j));
        }
    }
}

TEST(Matrix, DetachLeavesTheOtherSharersTogether) {
    matrixT a = Filled(2, 2);
    matrixT b = a;
    matrixT c = a;
    // Only c moves to a copy of its own: the count of 3 becomes 2 for a and b, and 1 for c.
    c(1, 1) = 9.0;
    EXPECT_EQ(a.storage_id(), b.storage_id());
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(c.use_count(), 1);
}

TEST(Matrix, OutOfRangeOnASharedMatrixThrowsAndStaysShared) {
    matrixT a = Filled(2, 3);
    matrixT b = a;
    // The index must be checked before detaching. In the other order the failed call would already
    // have given b its own storage, and the two checks after it would fail.
    ExpectMatrixError([&] { b(2, 0); }, kIndexError);
    ExpectMatrixError([&] { b(0, 3); }, kIndexError);
    EXPECT_EQ(a.storage_id(), b.storage_id());
    EXPECT_EQ(a.use_count(), 2);
}

TEST(Matrix, IndexErrors) {
    matrixT m = Filled(2, 3);
    const int minusOne = -1;
    ExpectMatrixError([&] { m(2, 0); }, kIndexError);
    ExpectMatrixError([&] { m(0, 3); }, kIndexError);
    // The cast turns -1 into 4294967295, the largest index, so the bounds check must not wrap
    // around, for instance by adding one to the index first.
    ExpectMatrixError([&] { m(static_cast<std::uint32_t>(minusOne), 0); }, kIndexError);
    ExpectMatrixError([&] { m(0, static_cast<std::uint32_t>(minusOne)); }, kIndexError);
    EXPECT_NO_THROW(m(1, 2));
}

TEST(Matrix, EmptyMatricesAreValidAndEveryAccessThrows) {
    matrixT noRows(0, 3);
    matrixT noCols(3, 0);
    matrixT none(0, 0);
    EXPECT_EQ(noRows.rows(), 0u);
    EXPECT_EQ(noCols.cols(), 0u);
    ExpectMatrixError([&] { noRows(0, 0); }, kIndexError);
    ExpectMatrixError([&] { noCols(0, 0); }, kIndexError);
    ExpectMatrixError([&] { none(0, 0); }, kIndexError);
    // Sharing does not depend on having elements: a 0 x 0 matrix is counted like the others.
    matrixT copy = none;
    EXPECT_EQ(copy.use_count(), 2);
}

TEST(Matrix, SelfAssignmentChangesNothing) {
    matrixT a = Filled(2, 2);
    const void* before = a.storage_id();
    matrixT& alias = a;
    a = alias;
    EXPECT_EQ(a.storage_id(), before);
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(a(1, 1), 4.0);

    // The second round assigns while b shares the storage. The count must stay at 2, neither
    // raised by the assignment nor lowered by a release.
    matrixT b = a;
    a = alias;
    EXPECT_EQ(a.use_count(), 2);
}

TEST(Matrix, AssignmentReleasesTheOldRepresentation) {
    matrixT a = Filled(2, 2);
    matrixT keep = a;
    matrixT other = Filled(3, 3);
    // a leaves the 2 x 2 storage, so keep is its only holder, and joins the 3 x 3 one, whose count
    // rises to 2.
    a = other;
    EXPECT_EQ(keep.use_count(), 1);
    EXPECT_EQ(other.use_count(), 2);
    EXPECT_EQ(a.rows(), 3u);
}

TEST(Matrix, DestroyingCopiesOnlyLowersTheCount) {
    matrixT last = Filled(2, 2);
    {
        auto first = std::make_unique<matrixT>(last);
        auto second = std::make_unique<matrixT>(last);
        EXPECT_EQ(last.use_count(), 3);
        first.reset();
        EXPECT_EQ(last.use_count(), 2);
    }
    EXPECT_EQ(last.use_count(), 1);
    EXPECT_EQ(last(1, 0), 3.0);
}

TEST(Matrix, ErrorIsALogicError) {
    matrixT m(1, 1);
    try {
        m(1, 1);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), kIndexError);
    }
}

}  // namespace
