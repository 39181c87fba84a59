// One test executable for the administration tool; each suite runs in turn.
#include "tests/tools/RunSuite.h"

#include <QCoreApplication>
#include <QObject>

std::unique_ptr<QObject> MakeLegacyReaderTests();
std::unique_ptr<QObject> MakeImportTests();
std::unique_ptr<QObject> MakeAdminCliTests();
std::unique_ptr<QObject> MakeStoreSafetyTests();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> suites;
    for (auto make : {MakeLegacyReaderTests, MakeImportTests, MakeAdminCliTests, MakeStoreSafetyTests})
        suites.push_back(make());
    return RunSuites(suites, argc, argv) == 0 ? 0 : 1;
}
