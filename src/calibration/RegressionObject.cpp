/*
 * Fits a least-squares polynomial from power sums. XYAdd accumulates the sums, and Coeff or RegVal
 * solve the normal equations only when Finished is false. SolveRegression builds the augmented
 * matrix for the effective degree and calls GaussSolve, lowering the degree while a pivot is zero.
 * Degree and Init clear the sums, because XYAdd stores only the powers the current degree needs.
 */
#include "calibration/RegressionObject.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include <cmath>
#include <utility>

namespace {
const QString SourceName = QStringLiteral("RegressionObject");
}

RegressionObject::RegressionObject(ErrorReporter* errors) : errors_(errors)
{
    Init();
    degree_ = 2;
}

QString RegressionObject::invalidDegreeText(int value)
{
    return QString::number(value) + QStringLiteral(" is an invalid property value! Use 0<= Degree <= ")
        + QString::number(MaxO);
}

void RegressionObject::Init()
{
    Finished = false;
    solvedDegree_ = -1;
    SumX.fill(0);
    SumYX.fill(0);
    C.fill(0);
}

bool RegressionObject::Degree(int value)
{
    if (value < 0 || value > MaxO) {
        if (errors_)
            errors_->report(SourceName, invalidDegreeText(value),
                            QStringLiteral("error %1").arg(InvalidDegreeError));
        return false;
    }
    Init();
    degree_ = value;
    return true;
}

void RegressionObject::XYAdd(double x, double y)
{
    Finished = false;
    // For degree 2 and the point (2, 3), SumX[0..4] grow by 1, 2, 4, 8, 16 and SumYX[0..2] by 3,
    // 6, 12.
    SumX[0] += 1;
    SumYX[0] += y;
    double t = 1;
    for (int k = 1; k <= degree_; ++k) {
        t *= x;
        SumX[k] += t;
        SumYX[k] += y * t;
    }
    for (int k = degree_ + 1; k <= 2 * degree_; ++k) {
        t *= x;
        SumX[k] += t;
    }
}

int RegressionObject::effectiveDegree() const
{
    const long n = XYCount();
    // n points fix at most a polynomial of degree n-1: degree 2 with two points gives 1, and no
    // points give -1.
    return n <= degree_ ? static_cast<int>(n) - 1 : degree_;
}

double RegressionObject::Coeff(int e)
{
    if (!Finished)
        SolveRegression();
    const int k = std::abs(e);
    // After a solve at a lowered degree, C above the solved degree is zero because GaussSolve
    // clears C first.
    return k <= effectiveDegree() ? C[k] : 0.0;
}

double RegressionObject::RegVal(double x)
{
    if (!Finished)
        SolveRegression();
    double sum = 0;
    double t = 1;
    for (int k = 0; k <= effectiveDegree(); ++k) {
        sum += C[k] * t;
        t *= x;
    }
    return sum;
}

void RegressionObject::BuildMatrix(int O)
{
    // Entry (i, j) of the normal matrix is the sum of x^(i+j); column O+1 holds the sums of y
    // times x^i.
    for (int i = 0; i <= O; ++i)
        for (int j = 0; j <= O; ++j)
            M[i][j] = SumX[i + j];
    RefreshRightHandSide(O);
}

void RegressionObject::RefreshRightHandSide(int O)
{
    for (int i = 0; i <= O; ++i)
        M[i][O + 1] = SumYX[i];
}

bool RegressionObject::GaussSolve(int O)
{
    C.fill(0);
    for (int k = 0; k <= O; ++k) {
        int p = k;
        for (int r = k + 1; r <= O; ++r)
            if (std::fabs(M[r][k]) > std::fabs(M[p][k]))
                p = r;
        if (p != k)
            for (int c = k; c <= O + 1; ++c)
                std::swap(M[k][c], M[p][c]);
        // A zero pivot after the row swap returns false with Finished unchanged, so
        // SolveRegression can retry at a lower degree.
        if (M[k][k] == 0)
            return false;   // the division by this pivot would fail
        for (int r = k + 1; r <= O; ++r) {
            const double f = M[r][k] / M[k][k];
            M[r][k] = 0;
            for (int c = k + 1; c <= O + 1; ++c)
                M[r][c] -= f * M[k][c];
        }
    }
    for (int i = O; i >= 0; --i) {
        double s = M[i][O + 1];
        for (int j = i + 1; j <= O; ++j)
            s -= M[i][j] * C[j];
        C[i] = s / M[i][i];
    }
    Finished = true;
    return true;
}

void RegressionObject::SolveRegression()
{
    int O = effectiveDegree();
    // solvedDegree_ stays -1 unless a solve succeeds; with no points Finished is not set, so each
    // later call solves again.
    solvedDegree_ = -1;
    C.fill(0);
    if (O < 0)
        return;
    BuildMatrix(O);
    while (!GaussSolve(O)) {
        // A failure at degree 1 or 0 gives up with all coefficients zero. It marks the fit
        // finished so it is not retried and reports a division by zero.
        if (O <= 1) {
            // Not even a line fits (all x alike): no coefficients.
            C.fill(0);
            Finished = true;
            if (errors_)
                errors_->report(SourceName, RuntimeError::DivisionByZero);
            return;
        }
        --O;
        BuildMatrix(O);
    }
    solvedDegree_ = O;
}
