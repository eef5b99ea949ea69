// Arithmetic on matrices, working on the row buffers directly in a fixed operation order.
#include "math/matrix.h"

namespace math {

matrixT& matrixT::operator*=(double s) {
    detach();
    const std::uint32_t rowCount = rep_->rows;
    const std::uint32_t colCount = rep_->cols;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        double* row = rep_->row_ptrs[i];
        for (std::uint32_t j = 0; j < colCount; ++j) {
            row[j] = s * row[j];
        }
    }
    return *this;
}

// Detaching before m is read makes a += a double every element.
matrixT& matrixT::operator+=(const matrixT& m) {
    if (rep_->rows != m.rep_->rows || rep_->cols != m.rep_->cols) {
        throw matrix_error("matrixT::operator+= : Inconsistent matrix sizes in addition!");
    }
    detach();
    const std::uint32_t rowCount = rep_->rows;
    const std::uint32_t colCount = rep_->cols;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        double* row = rep_->row_ptrs[i];
        const double* other = m.rep_->row_ptrs[i];
        for (std::uint32_t j = 0; j < colCount; ++j) {
            row[j] = other[j] + row[j];
        }
    }
    return *this;
}

matrixT& matrixT::operator-=(const matrixT& m) {
    if (rep_->rows != m.rep_->rows || rep_->cols != m.rep_->cols) {
        throw matrix_error("matrixT::operator-= : Inconsistent matrix sizes in subtraction!");
    }
    detach();
    const std::uint32_t rowCount = rep_->rows;
    const std::uint32_t colCount = rep_->cols;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        double* row = rep_->row_ptrs[i];
        const double* other = m.rep_->row_ptrs[i];
        for (std::uint32_t j = 0; j < colCount; ++j) {
            row[j] = row[j] - other[j];
        }
    }
    return *this;
}

// The product is built in a new representation and never detaches: matrices that shared the
// old one keep its values, and a *= a reads both factors from the old representation.
matrixT& matrixT::operator*=(const matrixT& m) {
    *this = *this * m;
    return *this;
}

// The two-operand forms build their result in a new representation straight away. That is what
// copying the left operand and applying the in-place operation comes to (the copy is shared, so
// the in-place step would detach it first), with the same elements in the same rounding order.
matrixT operator+(const matrixT& a, const matrixT& b) {
    if (a.rep_->rows != b.rep_->rows || a.rep_->cols != b.rep_->cols) {
        throw matrix_error("matrixT::operator+= : Inconsistent matrix sizes in addition!");
    }
    matrixT result(a.rep_->rows, a.rep_->cols, matrixT::unset_elements{});
    const std::uint32_t rowCount = a.rep_->rows;
    const std::uint32_t colCount = a.rep_->cols;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        double* out = result.rep_->row_ptrs[i];
        const double* left = a.rep_->row_ptrs[i];
        const double* right = b.rep_->row_ptrs[i];
        for (std::uint32_t j = 0; j < colCount; ++j) {
            out[j] = right[j] + left[j];
        }
    }
    return result;
}

matrixT operator-(const matrixT& a, const matrixT& b) {
    if (a.rep_->rows != b.rep_->rows || a.rep_->cols != b.rep_->cols) {
        throw matrix_error("matrixT::operator-= : Inconsistent matrix sizes in subtraction!");
    }
    matrixT result(a.rep_->rows, a.rep_->cols, matrixT::unset_elements{});
    const std::uint32_t rowCount = a.rep_->rows;
    const std::uint32_t colCount = a.rep_->cols;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        double* out = result.rep_->row_ptrs[i];
        const double* left = a.rep_->row_ptrs[i];
        const double* right = b.rep_->row_ptrs[i];
        for (std::uint32_t j = 0; j < colCount; ++j) {
            out[j] = left[j] - right[j];
        }
    }
    return result;
}

// Every matrix product, in-place or not, gets a new representation for its result.
matrixT operator*(const matrixT& a, const matrixT& b) {
    if (a.rep_->cols != b.rep_->rows) {
        throw matrix_error("matrixT::operator*= : Inconsistent matrix sizes in multiplication!");
    }
    const std::uint32_t rowCount = a.rep_->rows;
    const std::uint32_t inner = a.rep_->cols;
    const std::uint32_t colCount = b.rep_->cols;
    matrixT p(rowCount, colCount, matrixT::unset_elements{});
    double* const* left = a.rep_->row_ptrs;
    double* const* right = b.rep_->row_ptrs;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        double* out = p.rep_->row_ptrs[i];
        const double* leftRow = left[i];
        for (std::uint32_t j = 0; j < colCount; ++j) {
            // Summed in a local: the same roundings as summing in the element.
            double sum = 0.0;
            for (std::uint32_t k = 0; k < inner; ++k) {
                sum = right[k][j] * leftRow[k] + sum;
            }
            out[j] = sum;
        }
    }
    return p;
}

matrixT operator*(const matrixT& m, double s) {
    matrixT result(m.rep_->rows, m.rep_->cols, matrixT::unset_elements{});
    const std::uint32_t rowCount = m.rep_->rows;
    const std::uint32_t colCount = m.rep_->cols;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        double* out = result.rep_->row_ptrs[i];
        const double* in = m.rep_->row_ptrs[i];
        for (std::uint32_t j = 0; j < colCount; ++j) {
            out[j] = s * in[j];
        }
    }
    return result;
}

matrixT operator*(double s, const matrixT& m) { return m * s; }

// One rounded reciprocal for all elements, not one division per element.
matrixT operator/(const matrixT& m, double s) {
    const double r = 1.0 / s;
    return m * r;
}

}  // namespace math
