#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

// A file a command writes (--output): written under a new name in the target's folder and
// renamed over the target at Commit, so a reader never sees half a file and a symlink
// planted at the target is replaced, never followed. Without Commit nothing stays.
class OutputFile {
    Q_DECLARE_TR_FUNCTIONS(OutputFile)

public:
    // Raises EToolError naming the file when its folder cannot be written.
    explicit OutputFile(const QString& target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    QIODevice& Device() { return file_; }
    // Flushes to the disk and gives the file its name; raises EToolError on failure.
    void Commit();

private:
    [[noreturn]] void Fail(const QString& reason);

    QString target_;
    QString temp_;
    QFile file_;
    bool committed_ = false;
};
