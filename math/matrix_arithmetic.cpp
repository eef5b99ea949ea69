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
    if (rep_->cols != m.rep_->rows) {
        throw matrix_error("matrixT::operator*= : Inconsistent matrix sizes in multiplication!");
    }
    const std::uint32_t rowCount = rep_->rows;
    const std::uint32_t inner = rep_->cols;
    const std::uint32_t colCount = m.rep_->cols;
    matrixT p(rowCount, colCount);
    double* const* a = rep_->row_ptrs;
    double* const* b = m.rep_->row_ptrs;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        double* out = p.rep_->row_ptrs[i];
        for (std::uint32_t j = 0; j < colCount; ++j) {
            out[j] = 0.0;
            for (std::uint32_t k = 0; k < inner; ++k) {
                out[j] = b[k][j] * a[i][k] + out[j];
            }
        }
    }
    *this = p;
    return *this;
}

matrixT operator+(const matrixT& a, const matrixT& b) {
    matrixT result(a);
    result += b;
    return result;
}

matrixT operator-(const matrixT& a, const matrixT& b) {
    matrixT result(a);
    result -= b;
    return result;
}

matrixT operator*(const matrixT& a, const matrixT& b) {
    matrixT result(a);
    result *= b;
    return result;
}

matrixT operator*(const matrixT& m, double s) {
    matrixT result(m);
    result *= s;
    return result;
}

matrixT operator*(double s, const matrixT& m) { return m * s; }

// One rounded reciprocal for all elements, not one division per element.
matrixT operator/(const matrixT& m, double s) {
    const double r = 1.0 / s;
    return m * r;
}

}  // namespace math
