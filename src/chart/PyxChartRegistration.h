#pragma once

// Start-up registration of the chart with the report engine: the report object class
// "TfrxPX_Chart" (tool-bar bitmap "PyxChartIcon", hint "Chart VNK"), the script module that
// makes the class known to report scripts, and the cursor read-out for the preview.
// UnregisterPyxChart takes the object class and the read-out away again.
void RegisterPyxChart();
void UnregisterPyxChart();
