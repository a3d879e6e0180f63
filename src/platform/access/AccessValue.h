#pragma once

#include <QString>

namespace platform {

enum class AccessDataType {
    Boolean,
    Byte,
    SmallInt,
    Integer,
    Currency,
    Single,
    Double,
    DateTime,
    Text,
    Memo,
    Numeric,
    Guid,
    Binary,
    Other
};

// One value of a table cell, a literal or a parameter. Numbers, booleans (-1/0) and dates (days since
// 1899-12-30, the fraction the time of day) are kept as doubles, exactly as read from the file.
class AccessValue {
public:
    enum class Kind { Null, Boolean, Number, DateTime, Text };

    AccessValue() = default;
    static AccessValue null() { return {}; }
    // True is -1, as in Jet.
    static AccessValue boolean(bool b) { return AccessValue(Kind::Boolean, b ? -1 : 0, {}); }
    static AccessValue number(double v) { return AccessValue(Kind::Number, v, {}); }
    static AccessValue dateTime(double days) { return AccessValue(Kind::DateTime, days, {}); }
    static AccessValue text(const QString& s) { return AccessValue(Kind::Text, 0, s); }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isText() const { return kind_ == Kind::Text; }
    // The double of a number, boolean or date; 0 for text and NULL.
    double numberValue() const { return num_; }
    const QString& textValue() const { return text_; }

    // The value as a user sees it: numbers in their shortest form that reads back to the same
    // double, with the user's decimal separator; dates and times in the user's short date and long
    // time formats (the time left out at midnight); booleans "True"/"False"; NULL as "".
    QString toDisplayString() const;

    // The value as `target` for a comparison: a text becomes a number, a date or a boolean, the
    // others change kind only. Throws AccessError "Data type mismatch in criteria expression." when
    // the text does not convert.
    AccessValue convertedTo(Kind target) const;

    bool operator==(const AccessValue&) const = default;

private:
    AccessValue(Kind k, double n, const QString& s) : kind_(k), num_(n), text_(s) {}
    Kind kind_ = Kind::Null;
    double num_ = 0;
    QString text_;
};

// Jet's comparison of two non-NULL values: text without regard to case, numbers and dates by value;
// a text compared with a number or date is converted first (a mismatch throws). Returns <0, 0, >0.
int compareAccessValues(const AccessValue& a, const AccessValue& b);

// Text and number forms used by the layer, kept in one place. Parsing accepts the locale-free form
// ("12.5", "2024-03-01 10:30:00") and the user's form ("12,5", "01/03/2024 10:30:00").
bool parseAccessNumber(const QString& text, double& value);
bool parseAccessDateTime(const QString& text, double& days);
QString formatAccessNumber(double value);
QString formatAccessDateTime(double days);

} // namespace platform
