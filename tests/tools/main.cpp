// One test executable for the administration tool; each suite runs in turn.
#include <QCoreApplication>

int RunLegacyReaderTests(int argc, char** argv);
int RunImportTests(int argc, char** argv);
int RunAdminCliTests(int argc, char** argv);
int RunStoreSafetyTests(int argc, char** argv);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    failed += RunLegacyReaderTests(argc, argv);
    failed += RunImportTests(argc, argv);
    failed += RunAdminCliTests(argc, argv);
    failed += RunStoreSafetyTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
