/*
 * Runs the admin tool inside the test process, with in-memory buffers as its standard streams, and
 * returns its exit code, its output and how much input it consumed.
 */
#include "tests/support/AdminRun.h"

#include "admin/AdminTool.h"

#include <QBuffer>

AdminResult RunAdmin(const QStringList& args, const QByteArray& input)
{
    QByteArray inBytes = input, outBytes, errBytes;
    QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    AdminIo io;
    io.in = &in;
    io.out = &out;
    io.err = &err;
    AdminResult r;
    r.code = RunAdminTool(args, io);
    r.out = QString::fromUtf8(outBytes);
    r.outBytes = outBytes;
    r.err = QString::fromUtf8(errBytes);
    // The read position stays short of the input's size if the tool stops early.
    r.inputRead = in.pos();
    return r;
}
