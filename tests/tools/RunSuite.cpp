#include "tests/tools/RunSuite.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

bool IsTestFunction(const QMetaMethod& m)
{
    static const QByteArrayList special{"init", "cleanup", "initTestCase", "cleanupTestCase"};
    return m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private && m.parameterCount() == 0
           && !m.name().endsWith("_data") && !special.contains(m.name());
}

bool HasTestFunction(const QObject* test, const QByteArray& name)
{
    const QMetaObject* mo = test->metaObject();
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        if (IsTestFunction(mo->method(i)) && mo->method(i).name() == name)
            return true;
    }
    return false;
}

int Exec(QObject* test, const std::vector<char*>& args)
{
    std::vector<char*> copy = args;
    return QTest::qExec(test, int(copy.size()), copy.data());
}

} // namespace

int RunSuites(const std::vector<std::unique_ptr<QObject>>& suites, int argc, char** argv)
{
    // QtTest options that take a value.
    static const QByteArrayList withValue{"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay",
                                          "-seed", "-platform", "-maxduration", "-repeat"};
    std::vector<char*> options{argv[0]};
    std::vector<std::vector<char*>> named(suites.size());
    std::vector<char*> unknown;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-functions") {
            // QtTest would list the first class only and end the process.
            for (const auto& s : suites) {
                const QMetaObject* mo = s->metaObject();
                for (int m = mo->methodOffset(); m < mo->methodCount(); ++m) {
                    if (IsTestFunction(mo->method(m)))
                        std::printf("%s()\n", mo->method(m).name().constData());
                }
            }
            return 0;
        }
        if (a.startsWith('-')) {
            options.push_back(argv[i]);
            if (withValue.contains(a) && i + 1 < argc)
                options.push_back(argv[++i]);
            continue;
        }
        // "name", "name()" or "name:tag".
        const qsizetype colon = a.indexOf(':');
        const QByteArray function = QByteArray(colon < 0 ? a : a.left(colon)).replace("()", "");
        bool owned = false;
        for (size_t s = 0; s < suites.size(); ++s) {
            if (HasTestFunction(suites[s].get(), function)) {
                named[s].push_back(argv[i]);
                owned = true;
            }
        }
        if (!owned)
            unknown.push_back(argv[i]);
    }
    if (!unknown.empty()) {
        // QtTest's own message ("Unknown test function") and a failing status.
        std::vector<char*> args = options;
        args.insert(args.end(), unknown.begin(), unknown.end());
        Exec(suites.front().get(), args);
        return 1;
    }
    const bool anyNamed = std::any_of(named.begin(), named.end(), [](const auto& n) { return !n.empty(); });
    int failed = 0;
    for (size_t s = 0; s < suites.size(); ++s) {
        if (anyNamed && named[s].empty())
            continue;
        std::vector<char*> args = options;
        args.insert(args.end(), named[s].begin(), named[s].end());
        failed += Exec(suites[s].get(), args) != 0;
    }
    return failed;
}
