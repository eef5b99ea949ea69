// Fixed-size blocks and their exchange with the matrix type: the product rounds as operator*
// does, reads leave a matrix's sharing alone, and a stored block never reaches another holder.
#include "math/blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using math::matrixT;

const char* const kIndexError = "matrixT::operator(): Index out of range!";

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <std::uint32_t R, std::uint32_t C>
matrixT MatrixOf(const double (&block)[R][C]) {
    matrixT m(R, C);
    for (std::uint32_t i = 0; i < R; ++i) {
        for (std::uint32_t j = 0; j < C; ++j) {
            m(i, j) = block[i][j];
        }
    }
    return m;
}

template <std::uint32_t R, std::uint32_t C>
void ExpectSameBits(matrixT m, const double (&block)[R][C]) {
    ASSERT_EQ(m.rows(), R);
    ASSERT_EQ(m.cols(), C);
    for (std::uint32_t i = 0; i < R; ++i) {
        for (std::uint32_t j = 0; j < C; ++j) {
            EXPECT_TRUE(SameBits(m(i, j), block[i][j]))
                << i << ", " << j << ": " << m(i, j) << " vs " << block[i][j];
        }
    }
}

// Cancellation, negative zeros and a product below the smallest normal number: any other order
// or start of the sums shows in some element.
TEST(Blocks, ProductRoundsAsTheMatrixProduct) {
    const double a[3][3] = {{1.0, 1e16, -1e16}, {-0.0, -0.0, -0.0}, {0.1, 0.2, 0.3}};
    const double b[3][4] = {
        {1.0, -0.0, 3.0, 0.0}, {1.0, 0.0, 1e-300, -1e-10}, {1.0, -0.0, 7.0, 1e-300}};
    double p[3][4];
    math::multiply(a, b, p);
    ExpectSameBits(MatrixOf(a) * MatrixOf(b), p);
    EXPECT_EQ(p[0][0], 0.0);
    EXPECT_FALSE(std::signbit(p[1][1]));
}

TEST(Blocks, LoadLeavesASharedMatrixShared) {
    const double values[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const matrixT m = MatrixOf(values);
    const matrixT holder = m;
    double block[3][4];
    math::load(m, block);
    double column[3];
    math::load(m, column);
    EXPECT_EQ(m.storage_id(), holder.storage_id());
    EXPECT_EQ(m.use_count(), 2);
    ExpectSameBits(m, block);
    EXPECT_EQ(column[2], 9.0);
    EXPECT_EQ(m.at(2, 3), 12.0);
}

TEST(Blocks, LoadingFromATooSmallMatrixRaisesTheIndexError) {
    const matrixT small(2, 4);
    double block[3][4];
    double column[3];
    for (int which = 0; which < 3; ++which) {
        try {
            if (which == 0)
                math::load(small, block);
            else if (which == 1)
                math::load(small, column);
            else
                static_cast<void>(small.at(2, 0));
            ADD_FAILURE() << which << ": no error";
        } catch (const math::matrix_error& e) {
            EXPECT_STREQ(e.what(), kIndexError) << which;
        }
    }
}

// Like assigning a new matrix: the other holder keeps the old values, and a matrix of another
// shape takes the block's.
TEST(Blocks, StoreLeavesOtherHoldersTheirValues) {
    const double before[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const double after[3][4] = {{-1, -2, -3, -4}, {-5, -6, -7, -8}, {-9, -10, -11, -12}};
    matrixT m = MatrixOf(before);
    const matrixT holder = m;
    math::store(m, after);
    ExpectSameBits(m, after);
    ExpectSameBits(holder, before);
    EXPECT_EQ(m.use_count(), 1);

    matrixT other(2, 2);
    math::store(other, after);
    ExpectSameBits(other, after);

    const double column[3] = {0.5, -0.0, 2.5};
    matrixT v(3, 1);
    const void* storage = v.storage_id();
    math::store(v, column);
    EXPECT_EQ(v.storage_id(), storage) << "an unshared matrix of the shape is written in place";
    const double asBlock[3][1] = {{0.5}, {-0.0}, {2.5}};
    ExpectSameBits(v, asBlock);
}

}  // namespace
