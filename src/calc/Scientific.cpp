// The one-operand function keys. Each works on CurrentValue in extended
// precision, stores its result as a double and makes it the operand being
// entered. Angles are in degrees.
#include "calc/CalculatorEngine.h"
#include "calc/Numbers.h"

#include <cmath>

namespace calc {
namespace {

constexpr const char* kNegativeRoot = "负数不能开根号";
constexpr const char* kOutOfRange = "结果超出运算范围，不能计算";
constexpr const char* kZeroReciprocal = "0 不能求倒数";
constexpr const char* kFractionFactorial = "小数不能计算阶乘";
constexpr const char* kNoTangent = "不能求正切";

// The bounds are the extended values nearest to these decimals, not the
// doubles: the double nearest 1e150 lies below 1e150L, the double nearest
// 1e100 above 1e100L.
constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kSquareBound = 1e150L;
constexpr long double kCubeBound = 1e100L;
constexpr long double kTwoTo63 = 9223372036854775808.0L;

// Sine of d degrees: d × π, then ÷ 180, then the sine, each in extended.
long double SineOfDegrees(long double degrees) {
    long double radians = degrees * kPi;
    radians = radians / 180.0L;
    if (std::fabs(radians) >= kTwoTo63) return 0;
    return std::sin(radians);
}

// Brings an angle into 0 to 360 in two stored steps.
double Reduce(double a) {
    if (a >= 360) a = StoreDouble(a - std::trunc(static_cast<long double>(a) / 360.0L) * 360.0L);
    if (a < 0)
        a = StoreDouble(a + (1.0L - std::trunc(static_cast<long double>(a) / 360.0L)) * 360.0L);
    return a;
}

}  // namespace

template <class Refusal, class Compute>
void CalculatorEngine::UnaryKey(Refusal refusal, Compute compute) {
    if (const char* message = refusal(static_cast<long double>(state_.CurrentValue))) {
        ShowErrorBox(message);
        return;
    }
    state_.ResultShown = true;
    state_.CurrentValue = StoreDouble(compute(static_cast<long double>(state_.CurrentValue)));
    CommitUnaryResult();
}

void CalculatorEngine::CommitUnaryResult() {
    CalculatorState& s = state_;
    ShowValue();
    if (s.SecondEntryActive) {
        s.SecondOperand = s.CurrentValue;
        s.SecondEntry = "0";
        s.SecondEntryActive = false;
    } else {
        s.FirstEntry = FormatNumber(s.CurrentValue);
    }
}

void CalculatorEngine::PressSquareRoot() {
    UnaryKey([](long double x) { return x < 0 ? kNegativeRoot : nullptr; },
             [](long double x) { return std::sqrt(x); });
}

void CalculatorEngine::PressSquare() {
    UnaryKey(
        [](long double x) {
            return x <= -kSquareBound || x >= kSquareBound ? kOutOfRange : nullptr;
        },
        [](long double x) { return x * x; });
}

void CalculatorEngine::PressCube() {
    UnaryKey(
        [](long double x) { return x <= -kCubeBound || x >= kCubeBound ? kOutOfRange : nullptr; },
        [](long double x) { return (x * x) * x; });
}

void CalculatorEngine::PressReciprocal() {
    UnaryKey([](long double x) { return x == 0 ? kZeroReciprocal : nullptr; },
             [](long double x) { return 1.0L / x; });
}

void CalculatorEngine::PressFactorial() {
    UnaryKey(
        [](long double x) -> const char* {
            if (x < 0 || x >= 170) return kOutOfRange;
            if (std::trunc(x) != x) return kFractionFactorial;
            return nullptr;
        },
        [](long double x) {
            // A running product, rounded to double after every step.
            const int n = static_cast<int>(x);
            double product = 1;
            for (int i = 1; i <= n; ++i)
                product = StoreDouble(static_cast<long double>(product) * i);
            return static_cast<long double>(product);
        });
}

void CalculatorEngine::PressSin() {
    CalculatorState& s = state_;
    s.ResultShown = true;
    s.CurrentValue = Reduce(s.CurrentValue);
    // Each test reads the value afresh; a result lies in -1..1 and so fails
    // every later test.
    if (s.CurrentValue <= 90) s.CurrentValue = StoreDouble(SineOfDegrees(s.CurrentValue));
    if (s.CurrentValue > 90 && s.CurrentValue <= 180)
        s.CurrentValue = StoreDouble(SineOfDegrees(180.0L - s.CurrentValue));
    if (s.CurrentValue > 180 && s.CurrentValue <= 270)
        s.CurrentValue = StoreDouble(-SineOfDegrees(s.CurrentValue - 180.0L));
    if (s.CurrentValue > 270) s.CurrentValue = StoreDouble(-SineOfDegrees(360.0L - s.CurrentValue));
    CommitUnaryResult();
}

void CalculatorEngine::PressCos() {
    CalculatorState& s = state_;
    s.ResultShown = true;
    s.CurrentValue = Reduce(s.CurrentValue);
    if (s.CurrentValue <= 90) s.CurrentValue = StoreDouble(SineOfDegrees(90.0L - s.CurrentValue));
    if (s.CurrentValue > 90 && s.CurrentValue <= 180)
        s.CurrentValue = StoreDouble(-SineOfDegrees(s.CurrentValue - 90.0L));
    if (s.CurrentValue > 180 && s.CurrentValue <= 270)
        s.CurrentValue = StoreDouble(-SineOfDegrees(270.0L - s.CurrentValue));
    if (s.CurrentValue > 270) s.CurrentValue = StoreDouble(SineOfDegrees(s.CurrentValue - 270.0L));
    CommitUnaryResult();
}

void CalculatorEngine::PressTan() {
    CalculatorState& s = state_;
    s.ResultShown = true;
    const long double a = Reduce(s.CurrentValue);  // CurrentValue itself stays
    if (a == 90) ShowErrorBox(kNoTangent);
    if (a < 90) s.CurrentValue = StoreDouble(SineOfDegrees(a) / SineOfDegrees(90.0L - a));
    if (a > 90 && a <= 180)
        s.CurrentValue = StoreDouble(SineOfDegrees(180.0L - a) / -SineOfDegrees(a - 90.0L));
    if (a == 270) ShowErrorBox(kNoTangent);
    if (a > 180 && a < 270)
        s.CurrentValue = StoreDouble(-SineOfDegrees(a - 180.0L) / -SineOfDegrees(270.0L - a));
    if (a > 270)
        s.CurrentValue = StoreDouble(-SineOfDegrees(360.0L - a) / SineOfDegrees(a - 270.0L));
    CommitUnaryResult();
}

}  // namespace calc
