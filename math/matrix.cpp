// Representation, sharing and copy-on-write of the matrix type.
#include "math/matrix.h"

namespace math {

// Rows are separate buffers; a half-built representation frees what it already holds.
matrix_rep::matrix_rep(std::uint32_t rowCount, std::uint32_t colCount, double* const* source)
    : row_ptrs(new double*[rowCount]),
      rows(rowCount),
      cols(colCount),
      alloc_rows(0),
      alloc_cols(colCount),
      refcount(1) {
    try {
        for (std::uint32_t i = 0; i < rowCount; ++i) {
            // Zero-filled, so a matrix made by dimensions never holds indeterminate values.
            row_ptrs[i] = new double[colCount]();
            alloc_rows = i + 1;
            if (source != nullptr) {
                for (std::uint32_t j = 0; j < colCount; ++j) {
                    row_ptrs[i][j] = source[i][j];
                }
            }
        }
    } catch (...) {
        for (std::uint32_t i = 0; i < alloc_rows; ++i) {
            delete[] row_ptrs[i];
        }
        delete[] row_ptrs;
        throw;
    }
}

matrix_rep::~matrix_rep() {
    for (std::uint32_t i = 0; i < alloc_rows; ++i) {
        delete[] row_ptrs[i];
    }
    delete[] row_ptrs;
}

matrixT::matrixT(std::uint32_t rows, std::uint32_t cols) : rep_(new matrix_rep(rows, cols)) {}

matrixT::matrixT(const matrixT& other) : rep_(other.rep_) { ++rep_->refcount; }

matrixT& matrixT::operator=(const matrixT& other) {
    // Count first, then release: assigning a matrix to itself leaves it as it was.
    ++other.rep_->refcount;
    release();
    rep_ = other.rep_;
    return *this;
}

matrixT::~matrixT() { release(); }

double& matrixT::operator()(std::uint32_t row, std::uint32_t col) {
    if (row >= rep_->rows || col >= rep_->cols) {
        throw matrix_error("matrixT::operator(): Index out of range!");
    }
    if (rep_->refcount > 1) {
        detach();
    }
    return rep_->row_ptrs[row][col];
}

void matrixT::detach() {
    if (rep_->refcount <= 1) {
        return;
    }
    matrix_rep* own = new matrix_rep(rep_->rows, rep_->cols, rep_->row_ptrs);
    --rep_->refcount;
    rep_ = own;
}

void matrixT::release() {
    if (--rep_->refcount == 0) {
        delete rep_;
    }
}

}  // namespace math
