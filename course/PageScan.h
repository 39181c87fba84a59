#pragma once

#include "core/PageCharset.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a lesson page holds as the page view will read it: its charset (decided as the page
// view decides it, core/PageCharset) and the local files it names, found with libxml2's HTML
// parser; what an undeclared legacy page really is, uchardet guesses. Thread-safe: pages are
// scanned in parallel.
struct PageScan {
    bool read = false;
    QString readError;          // why the file cannot be read (not a regular file, too large, ...)
    bool tooLarge = false;      // refused for being larger than kMaxPageBytes
    QByteArray declared;        // charset named by the page (meta or byte order mark)
    bool legacy = false;        // no declaration, not UTF-8: the page view reads windows-1251
    QByteArray detected;        // for a legacy page: what uchardet calls it (may be empty)

    struct Reference {
        QString what;           // "picture", "style sheet", "frame", "link", ...
        QString target;         // the reference as written, fragment and query removed
    };
    QList<Reference> references; // relative references only, each target once
};

// Readies the parser once for the process; call before scanning in several threads.
void InitPageScan();

// True for the files the page checks apply to (.htm, .html).
bool IsPageFile(const QString& path);

// The most of a page that the check reads: larger pages are reported, not scanned.
inline constexpr qint64 kMaxPageBytes = qint64(16) << 20;

// Reads the page by the rule for course files (a regular file, without blocking, at most
// kMaxPageBytes) and scans it.
PageScan ScanPage(const QString& localPath);

// The scan of a page's bytes as read.
PageScan ScanPageBytes(QByteArray bytes);

// The charset the page view reads an undeclared page with that is not UTF-8.
inline constexpr const char* kLegacyCharset = pagecharset::kLegacy;
