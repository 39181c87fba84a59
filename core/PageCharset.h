#pragma once

#include <QByteArray>

// How a lesson page's bytes are read: the page view and the course check both ask this,
// so that the check warns about exactly the pages the student would see as garbage.
namespace pagecharset {

enum class Source {
    ByteOrderMark, // the mark decides, whatever the page declares
    Declared,      // <meta charset> or <meta http-equiv="Content-Type" content="...; charset=...">
    Ascii,         // no declaration, no byte above 127
    Utf8,          // no declaration, valid UTF-8
    Legacy,        // no declaration, not UTF-8: read as kLegacy
};

struct Charset {
    QByteArray name;               // upper case, as iconv and the engine know it
    Source source = Source::Ascii;
    qsizetype declarationEnd = -1; // Declared: the offset just past the declaring tag
};

// Undeclared pages that are not UTF-8 are windows-1251: the course pages of the lessons
// were written so.
inline constexpr const char* kLegacy = "WINDOWS-1251";

// The whole page is looked at: a declaration anywhere outside comments, scripts and style
// sheets counts, the first one wins.
Charset OfPage(const QByteArray& bytes);

} // namespace pagecharset
