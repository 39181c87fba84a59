#pragma once

#include <QString>
#include <QStringList>

// Files and folders a command makes; removed again unless the command keeps them.
class FileJournal {
public:
    FileJournal() = default;
    ~FileJournal();
    FileJournal(const FileJournal&) = delete;
    FileJournal& operator=(const FileJournal&) = delete;

    void Keep() { kept_ = true; }
    int copied() const { return int(files_.size()); }

    void MakePath(const QString& dir);
    // Copies a file to a new name; a partial copy is removed.
    void Copy(const QString& from, const QString& to);

private:
    QStringList files_;
    QStringList dirs_;
    bool kept_ = false;
};
