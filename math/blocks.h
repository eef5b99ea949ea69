// Fixed-size blocks of doubles for the model's small vectors and matrices, worked on in place
// without the matrix type's shared storage, and their exchange with matrixT. The product rounds
// as the matrix type's does, element for element.
#pragma once

#include <cstdint>

#include "math/matrix.h"

namespace math {

// out = a b, each element summed over k upward from +0 as operator* sums it.
template <std::uint32_t R, std::uint32_t K, std::uint32_t C>
void multiply(const double (&a)[R][K], const double (&b)[K][C], double (&out)[R][C]) {
    for (std::uint32_t i = 0; i < R; ++i) {
        for (std::uint32_t j = 0; j < C; ++j) {
            double sum = 0.0;
            for (std::uint32_t k = 0; k < K; ++k) {
                sum = b[k][j] * a[i][k] + sum;
            }
            out[i][j] = sum;
        }
    }
}

// The row buffers of a matrix, for the block functions below, which check the shape first.
struct block_access {
    static double* const* rows(const matrixT& m) { return m.rep_->row_ptrs; }
};

// m made an unshared R x C matrix, as if a new matrix were assigned to it: storage that is shared
// or of another shape is let go, not copied first.
template <std::uint32_t R, std::uint32_t C>
void make_own(matrixT& m) {
    if (m.rows() != R || m.cols() != C || m.use_count() > 1) {
        m = matrixT(R, C);
    }
}

// Raises the index error of operator() unless m has at least R rows and C columns.
template <std::uint32_t R, std::uint32_t C>
void check_holds(const matrixT& m) {
    if (m.rows() < R || m.cols() < C) {
        static_cast<void>(m.at(R - 1, C - 1));
    }
}

// The top left R x C elements of m, read without detaching it; an m smaller than the block raises
// the index error.
template <std::uint32_t R, std::uint32_t C>
void load(const matrixT& m, double (&out)[R][C]) {
    check_holds<R, C>(m);
    double* const* rows = block_access::rows(m);
    for (std::uint32_t i = 0; i < R; ++i) {
        for (std::uint32_t j = 0; j < C; ++j) {
            out[i][j] = rows[i][j];
        }
    }
}

// A column vector's first R elements.
template <std::uint32_t R>
void load(const matrixT& m, double (&out)[R]) {
    check_holds<R, 1>(m);
    double* const* rows = block_access::rows(m);
    for (std::uint32_t i = 0; i < R; ++i) {
        out[i] = rows[i][0];
    }
}

// m becomes an R x C matrix holding the block.
template <std::uint32_t R, std::uint32_t C>
void store(matrixT& m, const double (&in)[R][C]) {
    make_own<R, C>(m);
    double* const* rows = block_access::rows(m);
    for (std::uint32_t i = 0; i < R; ++i) {
        for (std::uint32_t j = 0; j < C; ++j) {
            rows[i][j] = in[i][j];
        }
    }
}

// m becomes the column vector (R x 1).
template <std::uint32_t R>
void store(matrixT& m, const double (&in)[R]) {
    make_own<R, 1>(m);
    double* const* rows = block_access::rows(m);
    for (std::uint32_t i = 0; i < R; ++i) {
        rows[i][0] = in[i];
    }
}

}  // namespace math
