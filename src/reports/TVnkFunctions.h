#pragma once

#include "platform/script/ScriptEngine.h"
#include "platform/text/DateTime.h"

#include <QString>
#include <span>

// The program's own script functions, known to every script the engine creates after
// RegisterVnkFunctions() ran (the reports of the document panels and of the designer), listed by
// the designer under "VNK Functions":
//   Msg_Dialogs(aPromt, aText)            the multi-line dialog; OK gives the memo's text
//   Vnk_TimeFormat(Timemillisec, TypeFormat)   milliseconds formatted as a date-time pattern
//   Vnk_Filename(aFile, akeepMask)        the file-name part of a path, with or without extension
//   Vnk_GetLineN(aData, aLine)            line aLine (from 0) of a text
class TVnkFunctions {
public:
    // Declares the four functions on a script (the module's constructor).
    explicit TVnkFunctions(platform::ScriptEngine& AScript);

    // Answers the four functions by their upper-case names; other names give Empty.
    static platform::ScriptValue DispatchScriptFunction(const QString& MethodName,
                                                        std::span<platform::ScriptValue> Params);

    static QString ShowTextDialog(const QString& aPromt, const QString& aText);
    static TDateTime MillisecondsToDateTime(quint32 milliseconds);
    // Throws platform::ScriptError when the value is not a number or out of the 64-bit range.
    static QString FormatMilliseconds(const platform::ScriptValue& milliseconds, const QString& TypeFormat);
    static QString FileNameOnly(const QString& aFile, bool akeepMask);
    static QString GetTextLine(const QString& aData, qint64 aLine);
};

// Adds the module to the script registry; called once by the start-up call list.
void RegisterVnkFunctions();
