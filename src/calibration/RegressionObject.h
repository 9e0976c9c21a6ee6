#pragma once
#include <QString>
#include <array>

class ErrorReporter;

// Polynomial least-squares regression of y on x up to degree 25. Points are
// accumulated as power sums; the normal equations are solved on demand by
// Gaussian elimination with partial pivoting. When the system is singular
// (a zero pivot, e.g. fewer distinct x values than the degree needs) the
// degree is lowered and the system solved again, so the coefficients are
// the least-squares fit of the highest degree the points support.
class RegressionObject {
public:
    static constexpr int MaxO = 25;
    static constexpr int InvalidDegreeError = 6000;

    // errors (may be null) receives the refused degrees and unsolvable fits.
    explicit RegressionObject(ErrorReporter* errors = nullptr);

    // Forgets every point and coefficient.
    void Init();
    // Coefficient of x^|e|; 0 above the effective degree.
    double Coeff(int e);
    int Degree() const { return degree_; }
    // Sets the degree (0..MaxO) and forgets all points. A degree outside
    // 0..MaxO is reported (error 6000) and leaves the object unchanged;
    // then the result is false.
    bool Degree(int value);
    long XYCount() const { return static_cast<long>(SumX[0]); }
    void XYAdd(double x, double y);
    // The fitted polynomial at x (0 without points).
    double RegVal(double x);

    // The degree the last solve reached (may be below the effective degree
    // after a singular system); -1 when there was nothing to solve.
    int SolvedDegree() const { return solvedDegree_; }

    // The description reported for a refused degree.
    static QString invalidDegreeText(int value);

private:
    int effectiveDegree() const;
    bool GaussSolve(int O);
    void BuildMatrix(int O);
    void RefreshRightHandSide(int O);
    void SolveRegression();

    ErrorReporter* errors_;
    int degree_ = 2;
    int solvedDegree_ = -1;
    bool Finished = false;
    std::array<double, 2 * MaxO + 1> SumX{};
    std::array<double, MaxO + 1> SumYX{};
    std::array<std::array<double, MaxO + 2>, MaxO + 1> M{};
    std::array<double, MaxO + 1> C{};
};
