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

    matrix_rep(std::uint32_t rowCount, std::uint32_t colCount, double* const* source = nullptr);
    ~matrix_rep();
    matrix_rep(const matrix_rep&) = delete;
    matrix_rep& operator=(const matrix_rep&) = delete;
};

class matrixT {
public:
    matrixT(std::uint32_t rows, std::uint32_t cols);
    matrixT(const matrixT& other);
    matrixT& operator=(const matrixT& other);
    ~matrixT();

    // The only element accessor: checks bounds, then makes the storage private.
    double& operator()(std::uint32_t row, std::uint32_t col);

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
    void detach();
    void release();

    matrix_rep* rep_;
};

matrixT operator+(const matrixT& a, const matrixT& b);
matrixT operator-(const matrixT& a, const matrixT& b);
matrixT operator*(const matrixT& a, const matrixT& b);
matrixT operator*(const matrixT& m, double s);
matrixT operator*(double s, const matrixT& m);
matrixT operator/(const matrixT& m, double s);

}  // namespace math
