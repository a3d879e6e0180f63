#pragma once

// The statement tree of the Jet SQL subset that the Access layer evaluates itself:
//
//   SELECT [DISTINCT | DISTINCTROW] [TOP n [PERCENT]] select-list FROM table [[AS] alias]
//          [WHERE condition] [ORDER BY item [ASC | DESC], ...] [;]
//
//   select-list: * | item, ...   item: [t.]* | [t.]column [AS alias]
//   condition:   AND, OR, NOT and parentheses over
//                operand (= | <> | != | < | <= | > | >=) operand
//                operand [NOT] BETWEEN operand AND operand
//                operand [NOT] LIKE operand         (% any text, _ one character, [abc] [!abc] [a-z])
//                operand [NOT] IN (operand, ...)
//                operand IS [NOT] NULL
//   operand:     [t.]column | :parameter | number | 'text' ('' for ') | "text" | #date# | TRUE | FALSE
//                | YES | NO | NULL
//   identifiers: bare or [bracketed] ("]]" stands for "]"), matched without regard to case.

#include "platform/access/AccessValue.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform::jet {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct Expr {
    enum class Type { Column, Parameter, Literal, And, Or, Not, Compare, Between, Like, In, IsNull };
    Type type = Type::Literal;
    QString qualifier; // Column: the table or alias before the dot, if any
    QString name;      // Column: column name; Parameter: parameter name
    AccessValue literal;
    CompareOp op = CompareOp::Equal;
    bool negated = false; // NOT BETWEEN, NOT LIKE, NOT IN, IS NOT NULL
    std::vector<ExprPtr> args;
    int position = 0; // offset in the SQL text, for messages
    int column = -1;  // Column: resolved index in the table
};

struct SelectItem {
    bool star = false; // * or t.*
    QString qualifier;
    QString column;
    QString alias;
    int position = 0;
};

struct OrderItem {
    QString qualifier;
    QString name; // empty when an ordinal is given
    int ordinal = 0;
    bool descending = false;
    int position = 0;
};

struct SelectStatement {
    bool distinct = false;
    double top = -1; // -1: no TOP
    bool topPercent = false;
    std::vector<SelectItem> items;
    QString table;
    QString tableAlias;
    ExprPtr where;
    std::vector<OrderItem> orderBy;
};

} // namespace platform::jet
