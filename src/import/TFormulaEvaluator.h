#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TFormulaChn;

// Evaluates the computed channels of one import run. A formula is an expression of the script
// language that sees only the language's own library and the filter's three functions:
//   CHN(AIndex)             the data field at AIndex (from 0) of the current record, as a number
//   INDEX_RECORD            the records handled so far in the run (0 for the first)
//   MIF(COND, VTRUE, VFALSE) VTRUE when COND is true, else VFALSE (all three evaluated)
// No report functions, no file, process or user-interface access. A formula that fails gives "0" in
// its cell; its message "Exception raised with message..." is shown once per channel and run.
class TFormulaEvaluator {
public:
    // `values` and `recordCounter` are the filter's current record and counter; they must outlive
    // the evaluator.
    TFormulaEvaluator(const QList<TFormulaChn*>& channels, const std::vector<double>& values,
                      const int& recordCounter);
    ~TFormulaEvaluator();
    TFormulaEvaluator(const TFormulaEvaluator&) = delete;
    TFormulaEvaluator& operator=(const TFormulaEvaluator&) = delete;

    int count() const;
    // The text of channel `index` for the current record.
    QString evaluate(int index);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
