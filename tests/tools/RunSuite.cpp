#include "tests/tools/RunSuite.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QtTest>
#include <vector>

namespace {

bool HasTestFunction(const QMetaObject* mo, const QByteArray& name)
{
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private && m.name() == name)
            return true;
    }
    return false;
}

} // namespace

int RunSuite(QObject* test, int argc, char** argv)
{
    // QtTest options that take a value.
    static const QByteArrayList withValue{"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay",
                                          "-seed", "-platform", "-maxduration", "-repeat"};
    std::vector<char*> args{argv[0]};
    bool named = false, mine = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith('-')) {
            args.push_back(argv[i]);
            if (withValue.contains(a) && i + 1 < argc)
                args.push_back(argv[++i]);
            continue;
        }
        named = true;
        const QByteArray function = a.left(a.indexOf(':')).replace("()", "");
        if (HasTestFunction(test->metaObject(), function)) {
            mine = true;
            args.push_back(argv[i]);
        }
    }
    if (named && !mine)
        return 0;
    return QTest::qExec(test, int(args.size()), args.data());
}
