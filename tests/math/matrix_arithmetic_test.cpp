// Arithmetic: sizes, errors, sharing and the exact order of every rounding.
#include "math/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

namespace {

using math::matrix_error;
using math::matrixT;

// Checks matrixT arithmetic down to the last bit, along with its size errors and its sharing of
// storage between copies. Filled builds operands that count up row by row, and BitEqual compares
// results by their bits, so a changed order of rounding or a lost sign of zero fails a test.
// Copies share storage until one of them is written, which use_count and storage_id make visible.
// Element access through a non-const matrix can end that sharing, so elements are read from
// results or from copies made for the purpose.
matrixT Filled(std::uint32_t rows, std::uint32_t cols, double first = 1.0, double step = 1.0) {
    matrixT m(rows, cols);
    double v = first;
    for (std::uint32_t i = 0; i < rows; ++i) {
        for (std::uint32_t j = 0; j < cols; ++j) {
            m(i, j) = v;
            // The value is a running sum, so with a step such as 0.37 the elements carry
            // accumulated rounding; whole-number steps of this size stay exact.
            v += step;
        }
    }
    return m;
}

// Unlike ==, this tells -0.0 from 0.0 and accepts two NaNs with the same bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Element-wise bit equality; reads through copies so the arguments keep their sharing.
bool BitEqual(matrixT a, matrixT b) {
    // Shapes come first because the loops index b by the bounds of a.
    if (a.rows() != b.rows() || a.cols() != b.cols()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.rows(); ++i) {
        for (std::uint32_t j = 0; j < a.cols(); ++j) {
            if (!SameBits(a(i, j), b(i, j))) {
                return false;
            }
        }
    }
    return true;
}

// The two-operand forms report these same texts, so the message of a failed a + b names
// operator+=.
const char* const kAdd = "matrixT::operator+= : Inconsistent matrix sizes in addition!";
const char* const kSub = "matrixT::operator-= : Inconsistent matrix sizes in subtraction!";
const char* const kMul = "matrixT::operator*= : Inconsistent matrix sizes in multiplication!";

struct SizeErrorCase {
    const char* name;
    // Holding the operation as a function delays it until the try block, where its exception can
    // be caught.
    std::function<void()> operation;
    const char* message;
};

TEST(MatrixArithmetic, SizeErrorsCarryTheInPlaceMessages) {
    const matrixT row3 = Filled(1, 3);
    const matrixT col3 = Filled(3, 1);
    const matrixT m34 = Filled(3, 4);
    const SizeErrorCase cases[] = {
        {"1x3 += 3x1",
         [&] {
             matrixT a = row3;
             a += col3;
         },
         kAdd},
        {"1x3 + 3x1", [&] { (void)(row3 + col3); }, kAdd},
        {"1x3 -= 3x1",
         [&] {
             matrixT a = row3;
             a -= col3;
         },
         kSub},
        {"1x3 - 3x1", [&] { (void)(row3 - col3); }, kSub},
        {"3x4 *= 3x1",
         [&] {
             matrixT a = m34;
             a *= col3;
         },
         kMul},
        {"3x4 * 3x1", [&] { (void)(m34 * col3); }, kMul},
        {"3x1 * 3x1", [&] { (void)(col3 * col3); }, kMul},
    };
    for (const SizeErrorCase& c : cases) {
        try {
            c.operation();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const matrix_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(MatrixArithmetic, FailedOperationsLeaveTheMatrixUnchanged) {
    matrixT a = Filled(3, 4);
    // Built separately rather than copied from a, so a is the sole holder of its storage and no
    // sharing protects the old values.
    const matrixT before = Filled(3, 4);
    EXPECT_THROW(a *= Filled(3, 1), matrix_error);
    // A 4x3 matrix has the same twelve elements as a 3x4 one, so comparing element counts would
    // not be enough.
    EXPECT_THROW(a += Filled(4, 3), matrix_error);
    EXPECT_THROW(a -= Filled(3, 3), matrix_error);
    EXPECT_TRUE(BitEqual(a, before));
}

TEST(MatrixArithmetic, ProductTakesTheRightOperandsColumns) {
    matrixT a = Filled(3, 4);
    a *= Filled(4, 1);
    ASSERT_EQ(a.rows(), 3u);
    ASSERT_EQ(a.cols(), 1u);
    // The result has a new shape, 3x1: the first row gives 1 + 4 + 9 + 16 = 30 and the last 9 + 20
    // + 33 + 48 = 110.
    EXPECT_EQ(a(0, 0), 1.0 * 1 + 2.0 * 2 + 3.0 * 3 + 4.0 * 4);
    EXPECT_EQ(a(2, 0), 9.0 * 1 + 10.0 * 2 + 11.0 * 3 + 12.0 * 4);
}

TEST(MatrixArithmetic, ProductOverAnEmptyInnerSizeIsZero) {
    const matrixT p = matrixT(2, 0) * matrixT(0, 3);
    ASSERT_EQ(p.rows(), 2u);
    ASSERT_EQ(p.cols(), 3u);
    // Each element is a sum of no terms and must equal, bit for bit, the +0 of a newly made
    // matrix.
    EXPECT_TRUE(BitEqual(p, matrixT(2, 3)));
}

// The sum runs over k upward from +0: 1 is lost against 1e16 before -1e16 cancels it.
TEST(MatrixArithmetic, ProductSumsInIncreasingInnerOrderFromPositiveZero) {
    matrixT a(1, 3);
    a(0, 0) = 1.0;
    a(0, 1) = 1e16;
    a(0, 2) = -1e16;
    matrixT ones(3, 1);
    ones(0, 0) = ones(1, 0) = ones(2, 0) = 1.0;
    matrixT p = a * ones;
    // Summed from the other end, -1e16 and 1e16 would cancel first and leave 1.
    EXPECT_EQ(p(0, 0), 0.0);

    matrixT negativeZero(1, 1);
    negativeZero(0, 0) = -0.0;
    matrixT one(1, 1);
    one(0, 0) = 1.0;
    matrixT q = negativeZero * one;
    // Adding -0 to a start of +0 gives +0; a sum that began with the first product would keep the
    // minus sign.
    EXPECT_FALSE(std::signbit(q(0, 0)));
}

// a += a doubles, a -= a zeroes and a *= a squares, with or without another holder of a's storage,
// and that other holder keeps the old values.
TEST(MatrixArithmetic, SelfOperationsWhetherSharedOrNot) {
    // The square of 1, 2, 3, 4: the first element is 1*1 + 2*3 = 7 and the last 3*2 + 4*4 = 22.
    // Writing results over a while still reading it would spoil the later sums.
    matrixT square(2, 2);
    square(0, 0) = 7.0;
    square(0, 1) = 10.0;
    square(1, 0) = 15.0;
    square(1, 1) = 22.0;
    const struct {
        const char* name;
        std::function<void(matrixT&)> operation;
        matrixT expected;
    } cases[] = {
        {"a += a", [](matrixT& a) { a += a; }, Filled(2, 2, 2.0, 2.0)},
        {"a -= a", [](matrixT& a) { a -= a; }, matrixT(2, 2)},
        {"a *= a", [](matrixT& a) { a *= a; }, square},
    };
    for (const auto& c : cases) {
        for (const bool shared : {false, true}) {
            matrixT a = Filled(2, 2);
            // Empty in the unshared round, so a is then the only holder of its storage.
            std::optional<matrixT> holder;
            if (shared) {
                holder.emplace(a);
            }
            c.operation(a);
            EXPECT_TRUE(BitEqual(a, c.expected)) << c.name << " shared " << shared;
            // In the shared round this means a has moved to storage of its own, leaving the old
            // one to the holder.
            EXPECT_EQ(a.use_count(), 1) << c.name;
            if (holder) {
                EXPECT_TRUE(BitEqual(*holder, Filled(2, 2))) << c.name;
            }
        }
    }
}

TEST(MatrixArithmetic, InPlaceOperationsLeaveEarlierCopiesAlone) {
    const matrixT m = Filled(2, 2, 10.0);
    matrixT a = Filled(2, 2);
    // The copy is taken before the operation, so both names start on the same storage and the
    // write has to separate them.
    matrixT b = a;
    a *= m;
    EXPECT_TRUE(BitEqual(b, Filled(2, 2)));
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(b.use_count(), 1);

    matrixT c = Filled(2, 2);
    matrixT d = c;
    c += m;
    EXPECT_TRUE(BitEqual(d, Filled(2, 2)));

    matrixT e = Filled(2, 2);
    matrixT f = e;
    e *= 2.0;
    EXPECT_TRUE(BitEqual(f, Filled(2, 2)));
}

TEST(MatrixArithmetic, TheRightOperandStaysShared) {
    matrixT right = Filled(2, 2);
    matrixT rightCopy = right;
    matrixT a = Filled(2, 2);
    a += right;
    a -= right;
    a *= right;
    const matrixT sum = right + right;
    // Being read as an operand must not detach right: a private copy would change its storage id
    // and bring the count down to 1.
    EXPECT_EQ(right.storage_id(), rightCopy.storage_id());
    EXPECT_EQ(right.use_count(), 2);
}

TEST(MatrixArithmetic, TwoOperandFormsChangeNeitherOperand) {
    const matrixT a = Filled(2, 2);
    const matrixT b = Filled(2, 2, 5.0);
    const matrixT sum = a + b;
    const matrixT difference = a - b;
    const matrixT product = a * b;
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(b.use_count(), 1);
    EXPECT_TRUE(BitEqual(a, Filled(2, 2)));
    EXPECT_TRUE(BitEqual(b, Filled(2, 2, 5.0)));
    EXPECT_TRUE(BitEqual(sum, Filled(2, 2, 6.0, 2.0)));
    // A step of 0 fills the matrix with one value, since each element of a is 4 below its partner
    // in b.
    EXPECT_TRUE(BitEqual(difference, Filled(2, 2, -4.0, 0.0)));
    matrixT expected(2, 2);
    expected(0, 0) = 19.0;
    expected(0, 1) = 22.0;
    expected(1, 0) = 43.0;
    expected(1, 1) = 50.0;
    EXPECT_TRUE(BitEqual(product, expected));
}

TEST(MatrixArithmetic, ScalarProductFromEitherSide) {
    const matrixT m = Filled(2, 3, 0.1, 0.37);
    EXPECT_TRUE(BitEqual(m * 0.3, 0.3 * m));
    matrixT scaled = m * 0.3;
    // Element access goes through this copy because m is const and should stay as it is.
    matrixT copy = m;
    EXPECT_EQ(scaled(1, 2), 0.3 * copy(1, 2));
}

// Division multiplies by one rounded reciprocal, which differs from dividing for some elements.
TEST(MatrixArithmetic, DivisionIsMultiplicationByTheReciprocal) {
    double differing = 0.0;
    // Searches for a whole number where the two ways of dividing by 3 round differently and stops
    // at the first. Zero can stand for none found because the search starts at 1.
    for (double x = 1.0; x < 1000.0 && differing == 0.0; x += 1.0) {
        if (!SameBits(x / 3.0, x * (1.0 / 3.0))) {
            differing = x;
        }
    }
    // Without such a number the last check of this test could not tell division from
    // multiplication, so the test stops here.
    ASSERT_NE(differing, 0.0);
    matrixT m(1, 3);
    m(0, 0) = differing;
    m(0, 1) = 0.7;
    m(0, 2) = -12345.678;
    EXPECT_TRUE(BitEqual(m / 3.0, m * (1.0 / 3.0)));
    // 1/4 is exact in binary, so this reciprocal brings no rounding of its own.
    EXPECT_TRUE(BitEqual(m / 4.0, m * 0.25));
    matrixT quotient = m / 3.0;
    EXPECT_FALSE(SameBits(quotient(0, 0), differing / 3.0));
}

TEST(MatrixArithmetic, DivisionByZeroGivesInfinityAndNaN) {
    matrixT m(1, 3);
    m(0, 0) = 2.0;
    m(0, 1) = -2.0;
    m(0, 2) = 0.0;
    // No error is raised: the reciprocal is infinity, which keeps the sign of 2 and -2, while 0
    // times infinity is NaN.
    matrixT q = m / 0.0;
    EXPECT_EQ(q(0, 0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(q(0, 1), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(q(0, 2)));
}

}  // namespace
