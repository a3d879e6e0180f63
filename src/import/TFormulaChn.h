#pragma once

#include <QIODevice>
#include <QString>

// One computed channel of the Access filter: a name that heads its column, a unit written in the
// second header row, and a formula evaluated once per loaded record.
//
// Stored as: int32 record version (written 0, skipped on reading), LP name, LP unit, LP formula.
class TFormulaChn {
public:
    QString name() const { return FName; }
    void setName(const QString& v) { FName = v; }
    QString Formula() const { return FFormula; }
    void setFormula(const QString& v) { FFormula = v; }
    QString Umis() const { return FUmis; }
    void setUmis(const QString& v) { FUmis = v; }

    void SaveToStream(QIODevice& astream) const;
    // Raises platform::StreamReadError on a short or damaged record.
    void LoadFromStream(QIODevice& astream);
    // Copies asource through its stored form.
    void Assign(const TFormulaChn& asource);

private:
    QString FName;
    QString FFormula;
    QString FUmis;
};
