#pragma once

#include <QtGlobal>

// The kind of a column of a test-file block, judged from one of its cells.
enum TvalueFormat : quint8 {
    VF_Null = 0,     // not judged yet
    VF_Numeric = 1,  // numbers
    VF_DateTime = 2, // dates and times
    VF_Text = 3,     // anything else
};
