#pragma once

// Process settings that must be made before the QApplication exists. Shared by the
// program and the GUI tests so both run the same stack.
void PrepareProcess();
