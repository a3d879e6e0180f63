/*
 * Evaluates a formula text to a double by recursive descent and, as a separate text step, replaces
 * the variable X in a formula. Each grammar level calls the next tighter one: expression for sums,
 * term for products, factor for signs, primary for numbers, brackets, PI and function calls. They
 * advance one shared position, and an empty optional from a level travels up and makes the whole
 * evaluation fail. The grammar knows no variables, so an X has to be replaced before evaluating.
 */
#include "chart/ArithmeticEvaluator.h"

#include <QList>
#include <cmath>
#include <functional>
#include <optional>

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

class Parser {
public:
    // Only a reference is kept, so the text must outlive the parser.
    explicit Parser(const QString& text) : s_(text) {}

    std::optional<double> run() {
        auto v = expression();
        skipBlanks();
        // Text left over, as in "2 3", fails, and so does a result that is infinite or not a
        // number, as from SQRT(-1). Only the final value is tested: 1/EXP(1000) passes through
        // infinity and gives 0.
        if (!v || pos_ != s_.size() || !std::isfinite(*v))
            return std::nullopt;
        return v;
    }

private:
    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    bool take(QChar c) {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::optional<double> expression() {
        // Bounds the recursion. The counter is shared with factor, so a bracket level costs two:
        // 99 nested brackets reach exactly 200 and 100 fail. The early return can skip the
        // decrement because a failure ends the whole parse.
        if (++depth_ > 200)
            return std::nullopt;
        auto v = term();
        // Looping instead of recursing on the right keeps the order left to right: 8-3-2 is 3.
        while (v) {
            if (take(u'+')) {
                auto r = term();
                v = r ? std::optional(*v + *r) : std::nullopt;
            } else if (take(u'-')) {
                auto r = term();
                v = r ? std::optional(*v - *r) : std::nullopt;
            } else {
                break;
            }
        }
        --depth_;
        return v;
    }

    std::optional<double> term() {
        auto v = factor();
        while (v) {
            if (take(u'*')) {
                auto r = factor();
                v = r ? std::optional(*v * *r) : std::nullopt;
            } else if (take(u'/')) {
                auto r = factor();
                // A zero divisor fails at once instead of producing an infinity that a later step
                // could turn back into a finite value.
                if (!r || *r == 0.0)
                    return std::nullopt;
                v = *v / *r;
            } else {
                break;
            }
        }
        return v;
    }

    std::optional<double> factor() {
        if (++depth_ > 200)
            return std::nullopt;
        std::optional<double> v;
        // Signs may be stacked because factor calls itself: 2--3 is 5.
        if (take(u'-')) {
            v = factor();
            if (v)
                v = -*v;
        } else if (take(u'+')) {
            v = factor();
        } else {
            v = primary();
        }
        --depth_;
        return v;
    }

    std::optional<double> number() {
        const int start = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        if (pos_ < s_.size() && s_[pos_] == u'.') {
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
        // The exponent is consumed only when a digit follows: 1.5E-3 is read whole, while in "2E"
        // the E stays unread and makes run fail.
        if (pos_ < s_.size() && (s_[pos_] == u'E' || s_[pos_] == u'e')) {
            int p = pos_ + 1;
            if (p < s_.size() && (s_[p] == u'+' || s_[p] == u'-'))
                ++p;
            if (p < s_.size() && s_[p].isDigit()) {
                while (p < s_.size() && s_[p].isDigit())
                    ++p;
                pos_ = p;
            }
        }
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        return ok ? std::optional(v) : std::nullopt;
    }

    std::optional<double> primary() {
        skipBlanks();
        if (pos_ >= s_.size())
            return std::nullopt;
        const QChar c = s_[pos_];
        if (c.isDigit() || c == u'.')
            return number();
        if (take(u'(')) {
            auto v = expression();
            if (!v || !take(u')'))
                return std::nullopt;
            return v;
        }
        if (!c.isLetter() && c != u'_')
            return std::nullopt;
        const int start = pos_;
        while (pos_ < s_.size() && isNameChar(s_[pos_]))
            ++pos_;
        const QString name = s_.mid(start, pos_ - start).toUpper();
        // PI takes no brackets, so it is tested before an opening bracket is demanded.
        if (name == u"PI")
            return M_PI;
        if (!take(u'('))
            return std::nullopt;
        QList<double> args;
        if (!take(u')')) {
            do {
                auto a = expression();
                if (!a)
                    return std::nullopt;
                args << *a;
            } while (take(u','));
            if (!take(u')'))
                return std::nullopt;
        }
        return call(name, args);
    }

    static std::optional<double> call(const QString& name, const QList<double>& a) {
        using F1 = double (*)(double);
        // SQR squares and SQRT takes the root. ROUND follows the current rounding mode, by default
        // ties to even, so 2.5 gives 2. A name found here with an argument count other than one
        // fails without reaching the two-argument functions.
        static const QList<std::pair<QString, F1>> one{
            {"ABS", [](double x) { return std::fabs(x); }},
            {"SQR", [](double x) { return x * x; }},
            {"SQRT", [](double x) { return std::sqrt(x); }},
            {"EXP", [](double x) { return std::exp(x); }},
            {"LN", [](double x) { return std::log(x); }},
            {"LOG10", [](double x) { return std::log10(x); }},
            {"SIN", [](double x) { return std::sin(x); }},
            {"COS", [](double x) { return std::cos(x); }},
            {"TAN", [](double x) { return std::tan(x); }},
            {"ARCTAN", [](double x) { return std::atan(x); }},
            {"INT", [](double x) { return std::trunc(x); }},
            {"TRUNC", [](double x) { return std::trunc(x); }},
            {"FRAC", [](double x) { return x - std::trunc(x); }},
            {"ROUND", [](double x) { return std::nearbyint(x); }},
        };
        for (const auto& [n, f] : one)
            if (n == name)
                return a.size() == 1 ? std::optional(f(a[0])) : std::nullopt;
        if (a.size() != 2)
            return std::nullopt;
        if (name == u"POWER")
            return std::pow(a[0], a[1]);
        if (name == u"MIN")
            return std::min(a[0], a[1]);
        if (name == u"MAX")
            return std::max(a[0], a[1]);
        return std::nullopt;
    }

    const QString& s_;
    int pos_ = 0;
    int depth_ = 0;
};

} // namespace

// On failure `value` keeps what it held before.
bool EvaluateArithmetic(const QString& expression, double& value) {
    const auto v = Parser(expression).run();
    if (!v)
        return false;
    value = *v;
    return true;
}

// An X counts when neither neighbour is a name character: with "3", "2*X+EXP(x)" becomes
// "2*3+EXP(3)" and the X inside EXP stays. Neighbours are read from the original text and inserted
// text is not scanned again. No brackets are added, so "1+1" put into "2*X" gives "2*1+1", which
// evaluates to 3.
QString ReplaceFreeIdentifierX(const QString& text, const QString& replacement) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool free = (c == u'X' || c == u'x') && (i == 0 || !isNameChar(text[i - 1])) &&
                          (i + 1 == text.size() || !isNameChar(text[i + 1]));
        if (free)
            out += replacement;
        else
            out += c;
    }
    return out;
}
