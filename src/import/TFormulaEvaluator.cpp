/*
 * Compiles the formulas of an import run once and evaluates them for each record. The constructor
 * registers CHN, INDEX_RECORD and MIF with a script engine and compiles each formula; evaluate
 * then runs one compiled expression against whatever the caller's values and counter hold at that
 * moment. A failure in compiling or running becomes the cell text "0" and a single message per
 * channel.
 */
#include "import/TFormulaEvaluator.h"

#include "import/TFormulaChn.h"
#include "platform/script/ScriptEngine.h"
#include "platform/widgets/MessageSink.h"

namespace {

// A formula is one expression; this bounds what a pathological one may cost per record.
constexpr qint64 kStepBudget = 1000000;

} // namespace

struct TFormulaEvaluator::Private {
    platform::ScriptEngine engine{nullptr, false}; // the library only: no modules, no global script
    struct Channel {
        platform::CompiledExpression expression;
        QString compileError;
        bool reported = false;
    };
    // Declared after the engine, so the compiled expressions are destroyed before the engine that
    // made them.
    std::vector<Channel> channels;
};

TFormulaEvaluator::TFormulaEvaluator(const QList<TFormulaChn*>& channels, const std::vector<double>& values,
                                     const int& recordCounter)
    : d(std::make_unique<Private>()) {
    using platform::ScriptValue;
    d->engine.setStepBudget(kStepBudget);
    d->engine.addMethod(QStringLiteral("Function CHN(AIndex:integer):Variant"),
                        [&values](const QString&, std::span<ScriptValue> args) {
                            // The size is read at each call, as the caller refills the vector
                            // between records. With three values, 0 to 2 are valid and CHN(3)
                            // throws with the text "between 0 and 2".
                            const qint64 i = args[0].toInt64();
                            if (i < 0 || i >= static_cast<qint64>(values.size()))
                                throw platform::ScriptError(
                                    platform::ScriptError::Kind::Runtime,
                                    QStringLiteral("CHN(%1): the index must lie between 0 and %2")
                                        .arg(i)
                                        .arg(static_cast<qint64>(values.size()) - 1));
                            return ScriptValue(values[static_cast<std::size_t>(i)]);
                        });
    d->engine.addMethod(
        QStringLiteral("Function INDEX_RECORD:integer"),
        [&recordCounter](const QString&, std::span<ScriptValue>) { return ScriptValue(recordCounter); });
    d->engine.addMethod(
        QStringLiteral("Function MIF(COND:Variant;VTRUE:VARIANT;VFalse:Variant):Variant"),
        [](const QString&, std::span<ScriptValue> args) { return args[0].toBool() ? args[1] : args[2]; });
    for (const TFormulaChn* c : channels) {
        Private::Channel ch;
        try {
            ch.expression = d->engine.compileExpression(c->Formula());
        } catch (const std::exception& e) {
            // Kept instead of thrown, so that one bad formula does not stop the import; evaluate
            // reports it when the channel is first used.
            ch.compileError = QString::fromUtf8(e.what());
        }
        // Added even when compiling failed: positions must match those of the channel list.
        d->channels.push_back(std::move(ch));
    }
}

TFormulaEvaluator::~TFormulaEvaluator() = default;

int TFormulaEvaluator::count() const {
    return static_cast<int>(d->channels.size());
}

QString TFormulaEvaluator::evaluate(int index) {
    Private::Channel& ch = d->channels[static_cast<std::size_t>(index)];
    QString error = ch.compileError;
    if (error.isEmpty()) {
        try {
            return ch.expression.evaluate().toString();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    // A formula that fails on 500 records shows one message and gives 500 cells of "0".
    if (!ch.reported) {
        ch.reported = true;
        platform::showMessage(QStringLiteral("Exception raised with message") + error,
                              platform::MessageKind::Error);
    }
    return QStringLiteral("0");
}
