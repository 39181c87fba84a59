#pragma once

class QObject;

// Runs one of the executable's test classes with QtTest's arguments. Test functions named
// on the command line that belong to another class are left out, and a class none of
// whose functions is named does not run, so `test_tools someTest` runs that test alone.
int RunSuite(QObject* test, int argc, char** argv);
