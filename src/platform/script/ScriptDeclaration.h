#pragma once

#include "platform/script/ScriptValue.h"

#include <QList>
#include <QString>

namespace platform {

// A routine's heading as the language writes it: "function Msg_Dialogs(aPromt:string;aText:string):
// string", "Procedure UpdateReport", "function Copy(S: String; Index, Count: Integer): String".
// Parameters may be `var` (the callee's changes reach the caller's variable) or `const`, and may
// carry a default ("Decimals: Integer = 2"), which makes them optional.
struct ScriptParameter {
    QString name;
    QString typeName; // as written; "array of const" for open arrays
    ScriptValue::Declared type = ScriptValue::Declared::Variant;
    bool byReference = false;
    bool hasDefault = false;
    ScriptValue defaultValue;
};

struct ScriptDeclaration {
    QString name; // as written
    QString upperName;
    bool isFunction = false;
    QList<ScriptParameter> parameters;
    QString resultTypeName;
    ScriptValue::Declared resultType = ScriptValue::Declared::Variant;
    QString text; // the declaration text as given

    int minArguments() const;
    int maxArguments() const { return int(parameters.size()); }

    // Parses a heading; throws ScriptError (Syntax) naming the position of what is wrong. A
    // trailing ';' is allowed.
    static ScriptDeclaration parse(const QString& text);
};

} // namespace platform
