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
            row_ptrs[i] = new double[colCount]();
            // Counted only once the row exists, so the handler below never deletes an unset
            // pointer.
            alloc_rows = i + 1;
            if (source != nullptr) {
                for (std::uint32_t j = 0; j < colCount; ++j) {
                    row_ptrs[i][j] = source[i][j];
                }
            }
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the rows go here: if the third
        // allocation fails, alloc_rows is 2 and rows 0 and 1 are freed.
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

// Zero-filled, so a matrix made by dimensions never holds indeterminate values.
matrixT::matrixT(std::uint32_t rows, std::uint32_t cols) : rep_(matrix_rep::acquire(rows, cols)) {
    // A recycled representation from acquire still holds its old elements, so they are cleared
    // here.
    for (std::uint32_t i = 0; i < rows; ++i) {
        double* row = rep_->row_ptrs[i];
        for (std::uint32_t j = 0; j < cols; ++j) {
            row[j] = 0.0;
        }
    }
}

void matrixT::copy_shared() {
    const std::uint32_t rowCount = rep_->rows;
    const std::uint32_t colCount = rep_->cols;
    // Acquired before anything changes: if this throws, the matrix still shares its old storage.
    matrix_rep* own = matrix_rep::acquire(rowCount, colCount);
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        const double* from = rep_->row_ptrs[i];
        double* to = own->row_ptrs[i];
        for (std::uint32_t j = 0; j < colCount; ++j) {
            to[j] = from[j];
        }
    }
    // detach calls this only with a count above 1, so the old count stays at least 1 and needs no
    // retire.
    --rep_->refcount;
    rep_ = own;
}

// operator() checks before it detaches, so a bad index leaves the sharing unchanged.
void matrixT::throw_index_error() {
    throw matrix_error("matrixT::operator(): Index out of range!");
}

}  // namespace math
