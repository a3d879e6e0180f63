#include "documents/TFileProp.h"

#include "documents/TDBBox.h"
#include "documents/TDatabrowser.h"

#include <exception>
#include <limits>
#include <utility>

QStringList TFileProp::ListTipi() const {
    if (!FListTipiFromFile)
        return FListTipi.toStringList();
    try {
        TDatabrowser test;
        test.SetJumpColumns(FListTipiJumpColumns);
        if (!test.BeginLoad(FfilenameComplete))
            return {};
        TDBBox::DistinctCells groups;
        TDBBox stretch;
        while (test.ReadData(stretch, qsizetype(8) << 20))
            groups.addFirstColumn(stretch, FListTipiBlockHasColumns, std::numeric_limits<qsizetype>::max());
        return groups.take();
    } catch (const std::exception&) {
        return {};
    }
}

void TFileProp::setListTipi(PackedTexts values) {
    FListTipi = std::move(values);
    FListTipiFromFile = false;
}

void TFileProp::setListTipiFromFile(int jumpColumns, bool blockHasColumns) {
    FListTipi.clear();
    FListTipiFromFile = true;
    FListTipiJumpColumns = jumpColumns;
    FListTipiBlockHasColumns = blockHasColumns;
}
