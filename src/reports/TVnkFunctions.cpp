/*
 * Gives report scripts four helper functions: a text dialog, a time formatter, a file-name
 * extractor and a line picker. The constructor declares them on a script engine, all bound to one
 * static dispatcher, which picks the function by name, converts the script values and wraps the
 * result. RegisterVnkFunctions() hands the script registry a lambda that does this for an engine.
 * The module object has no state, so calls do not depend on one another.
 */
#include "reports/TVnkFunctions.h"

#include "platform/script/ScriptRegistry.h"
#include "platform/text/Conversions.h"
#include "platform/widgets/DialogProvider.h"
#include "reports/TF_Multiline_Dialog.h"

#include <cmath>

using platform::ScriptError;
using platform::ScriptValue;

namespace {

const char* const kCategory = "VNK Functions";

// One script function: the signature the engine is given, and the help text that goes with it.
struct Declaration {
    const char* text;
    const char* description;
};

const Declaration kDeclarations[] = {
    {"function Msg_Dialogs(aPromt:string;aText:string):string", "Show dialogs form"},
    {"function Vnk_TimeFormat(Timemillisec: Cardinal; TypeFormat: String): string;",
     "Time format (h=hour n=minute s=seconds z=millisec) Ex: hh:nn:ss"},
    {"function Vnk_Filename(aFile:string; akeepMask:boolean): string;",
     "Get file name (aFile=complete path;aKeepMask= TRUE if you want to keep the file mask)"},
    {"function Vnk_GetLineN(aData:string; aLine:integer): string;",
     "Returns the requested line, of a list of strings separated by line terminator."},
};

} // namespace

TVnkFunctions::TVnkFunctions(platform::ScriptEngine& AScript) {
    for (const Declaration& d : kDeclarations)
        AScript.addMethod(QString::fromLatin1(d.text), &TVnkFunctions::DispatchScriptFunction,
                          QString::fromLatin1(kCategory), QString::fromLatin1(d.description));
}

// Names are compared exactly, so the engine has to pass them in upper case, whatever the case in
// the declaration.
ScriptValue TVnkFunctions::DispatchScriptFunction(const QString& MethodName, std::span<ScriptValue> Params) {
    const bool known =
        MethodName == QLatin1String("MSG_DIALOGS") || MethodName == QLatin1String("VNK_TIMEFORMAT") ||
        MethodName == QLatin1String("VNK_FILENAME") || MethodName == QLatin1String("VNK_GETLINEN");
    // Checked before any branch reads Params[0] and Params[1]. Arguments beyond the second are
    // ignored.
    if (known && Params.size() < 2)
        throw ScriptError(ScriptError::Kind::Runtime,
                          QStringLiteral("Wrong number of arguments to '%1': %2 given, 2 expected")
                              .arg(MethodName)
                              .arg(Params.size()));
    if (MethodName == QLatin1String("MSG_DIALOGS"))
        return ScriptValue(ShowTextDialog(Params[0].toString(), Params[1].toString()));
    if (MethodName == QLatin1String("VNK_TIMEFORMAT"))
        return ScriptValue(FormatMilliseconds(Params[0], Params[1].toString()));
    if (MethodName == QLatin1String("VNK_FILENAME"))
        return ScriptValue(FileNameOnly(Params[0].toString(), Params[1].toBool()));
    if (MethodName == QLatin1String("VNK_GETLINEN"))
        return ScriptValue(GetTextLine(Params[0].toString(), Params[1].toInt64()));
    return ScriptValue();
}

// Cancel returns aText exactly as given, whereas OK returns the memo's text with its breaks turned
// into CR LF, even if nothing was edited.
QString TVnkFunctions::ShowTextDialog(const QString& aPromt, const QString& aText) {
    TF_Multiline_Dialog dialog;
    dialog.SetPrompt(aPromt);
    dialog.SetMemoText(aText);
    if (platform::dialogProvider().exec(&dialog) == QDialog::Accepted)
        return dialog.MemoText();
    return aText;
}

TDateTime TVnkFunctions::MillisecondsToDateTime(quint32 milliseconds) {
    const quint32 m = milliseconds;
    // Seconds within the day; whole days are added back as the integer part of the result. For
    // 90061001 ms this is 90061 % 86400 = 3661, so the time is 01:01:01.001 and the day count is
    // 1.
    const quint32 s = (m / 1000) % 86400;
    const TDateTime time = EncodeTime(int(s / 3600), int((s % 3600) / 60), int(s % 60), int(m % 1000));
    return double(m / 86400000) + time;
}

QString TVnkFunctions::FormatMilliseconds(const ScriptValue& milliseconds, const QString& TypeFormat) {
    const double value = std::trunc(milliseconds.toDouble());
    // The limit lies just below 2^63 (about 9.22e18), so the cast to qint64 below stays defined.
    // NaN and infinities are refused here too.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw ScriptError(ScriptError::Kind::Runtime, QStringLiteral("Invalid floating point operation"));
    // The count wraps modulo 2^32: 4294967296 becomes 0 and -1 becomes 4294967295, which is 49
    // days and a part.
    const quint32 m = quint32(qint64(value)); // taken as an unsigned 32-bit count
    return FormatDateTime(TypeFormat, MillisecondsToDateTime(m));
}

// Cuts after the last backslash, slash or colon, so "C:a.txt" gives "a.txt" and a path ending in a
// separator gives an empty name.
QString TVnkFunctions::FileNameOnly(const QString& aFile, bool akeepMask) {
    qsizetype start = 0;
    for (qsizetype i = aFile.size() - 1; i >= 0; --i) {
        const QChar c = aFile[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':')) {
            start = i + 1;
            break;
        }
    }
    QString name = aFile.mid(start);
    if (!akeepMask) {
        // Searched in the name alone, so a dot in a folder name does no harm. Only the last
        // extension goes: "a.b.txt" gives "a.b", and ".cfg" gives an empty text.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.truncate(dot);
    }
    return name;
}

QString TVnkFunctions::GetTextLine(const QString& aData, qint64 aLine) {
    if (aLine < 0)
        return QString();
    qint64 line = 0;
    qsizetype start = 0;
    const qsizetype n = aData.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && aData[end] != QLatin1Char('\r') && aData[end] != QLatin1Char('\n'))
            ++end;
        if (line == aLine)
            return aData.mid(start, end - start);
        ++line;
        // A CR LF pair is stepped over as one break; taken singly it would add an empty line and
        // shift the later numbers. For a last line without a break, end becomes n + 1, which ends
        // the loop.
        if (end < n && aData[end] == QLatin1Char('\r') && end + 1 < n && aData[end + 1] == QLatin1Char('\n'))
            end += 2;
        else
            end += 1;
        start = end;
    }
    return QString();
}

void RegisterVnkFunctions() {
    // The module object dies as soon as its constructor returns. That works because the callback
    // it declares is a static member that needs no object.
    platform::ScriptRegistry::addModule(QStringLiteral("TVnkFunctions"),
                                        [](platform::ScriptEngine& script) { TVnkFunctions module(script); });
}
