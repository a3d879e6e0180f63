#pragma once

#include <QString>

// Evaluates an arithmetic expression: numbers (with '.' and an optional exponent), + - * /,
// unary signs, parentheses, the constant PI and the functions ABS, SQR, SQRT, EXP, LN, LOG10,
// SIN, COS, TAN, ARCTAN, INT, TRUNC, FRAC, ROUND (half to even), POWER(x, y), MIN(x, y) and
// MAX(x, y); names are matched without regard to case. Nothing else is reachable: no variables,
// no assignments, no calls beyond that list. Returns false for a syntax error, a division by
// zero or a result that is not a finite number; `value` is then left as it was.
bool EvaluateArithmetic(const QString& expression, double& value);

// The text with every free-standing identifier X (either case; not part of a longer name such
// as EXP or MAX) replaced by `replacement`.
QString ReplaceFreeIdentifierX(const QString& text, const QString& replacement);
