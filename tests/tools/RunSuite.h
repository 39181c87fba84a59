#pragma once

#include <memory>
#include <vector>

class QObject;

// Runs the executable's test classes in turn with QtTest's arguments. A test function
// named on the command line runs in the class that has it (`test_tools someTest` runs that
// test alone); a name no class has fails as QtTest fails it. -functions lists every class's.
// Returns the number of classes that failed.
int RunSuites(const std::vector<std::unique_ptr<QObject>>& suites, int argc, char** argv);
