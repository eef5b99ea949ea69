// Dense matrix of doubles with shared, reference-counted, copy-on-write storage.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace math {

// Misuse of a matrix: wrong sizes or an index out of range.
class matrix_error : public std::logic_error {
public:
    explicit matrix_error(const std::string& message) : std::logic_error(message) {}
};

// One allocated representation; rows are separate buffers.
struct matrix_rep {
    double** row_ptrs;
    std::uint32_t rows;
    std::uint32_t cols;
    std::uint32_t alloc_rows;
    std::uint32_t alloc_cols;
    std::int32_t refcount;

    // Allocates the row pointer array and the zero-filled rows from the heap; with a source, each
    // row is copied from it instead.
    matrix_rep(std::uint32_t rowCount, std::uint32_t colCount, double* const* source = nullptr);
    ~matrix_rep();
    matrix_rep(const matrix_rep&) = delete;
    matrix_rep& operator=(const matrix_rep&) = delete;

    // Small shapes are recycled whole (math/rep_pool.cpp): acquire hands out a representation
    // with refcount 1 whose elements are not set, retire takes one whose refcount reached 0.
    static matrix_rep* acquire(std::uint32_t rowCount, std::uint32_t colCount);
    static void retire(matrix_rep* rep) noexcept;
};

class matrixT {
public:
    matrixT(std::uint32_t rows, std::uint32_t cols);
    matrixT(const matrixT& other) : rep_(other.rep_) { ++rep_->refcount; }
    matrixT& operator=(const matrixT& other) {
        // Count first, then release: assigning a matrix to itself leaves it as it was.
        ++other.rep_->refcount;
        release();
        rep_ = other.rep_;
        return *this;
    }
    ~matrixT() { release(); }

    // The element accessor: checks bounds, then makes the storage private, reading or writing.
    double& operator()(std::uint32_t row, std::uint32_t col) {
        if (row >= rep_->rows || col >= rep_->cols) {
            throw_index_error();
        }
        detach();
        return rep_->row_ptrs[row][col];
    }

    // A read that leaves the storage as it is, shared or not; the same bounds check and error.
    const double& at(std::uint32_t row, std::uint32_t col) const {
        if (row >= rep_->rows || col >= rep_->cols) {
            throw_index_error();
        }
        return rep_->row_ptrs[row][col];
    }

    std::uint32_t rows() const { return rep_->rows; }
    std::uint32_t cols() const { return rep_->cols; }

    matrixT& operator*=(double s);
    matrixT& operator+=(const matrixT& m);
    matrixT& operator-=(const matrixT& m);
    matrixT& operator*=(const matrixT& m);

    // Narrow view of the sharing state, for tests and diagnostics.
    std::int32_t use_count() const { return rep_->refcount; }
    const void* storage_id() const { return rep_; }

private:
    // A matrix whose elements the caller sets, every one, before anything reads them.
    struct unset_elements {};
    matrixT(std::uint32_t rows, std::uint32_t cols, unset_elements)
        : rep_(matrix_rep::acquire(rows, cols)) {}

    // The fixed-size blocks of math/blocks.h read and write whole rows after one check of the
    // shape.
    friend struct block_access;

    friend matrixT operator+(const matrixT& a, const matrixT& b);
    friend matrixT operator-(const matrixT& a, const matrixT& b);
    friend matrixT operator*(const matrixT& a, const matrixT& b);
    friend matrixT operator*(const matrixT& m, double s);

    // Copy-on-write: a shared matrix takes a private copy of the elements.
    void detach() {
        if (rep_->refcount > 1) {
            copy_shared();
        }
    }
    void copy_shared();
    void release() {
        if (--rep_->refcount == 0) {
            matrix_rep::retire(rep_);
        }
    }
    [[noreturn]] static void throw_index_error();

    matrix_rep* rep_;
};

matrixT operator+(const matrixT& a, const matrixT& b);
matrixT operator-(const matrixT& a, const matrixT& b);
matrixT operator*(const matrixT& a, const matrixT& b);
matrixT operator*(const matrixT& m, double s);
matrixT operator*(double s, const matrixT& m);
matrixT operator/(const matrixT& m, double s);

}  // namespace math
