#pragma once

#include <QByteArray>
#include <QString>

namespace legacy {

// Text of the legacy tables in a DOS or Windows code page, converted with iconv.
class CodepageDecoder {
public:
    // Raises EToolError when the system cannot convert from the code page.
    explicit CodepageDecoder(int codepage);
    ~CodepageDecoder();
    CodepageDecoder(const CodepageDecoder&) = delete;
    CodepageDecoder& operator=(const CodepageDecoder&) = delete;

    int Codepage() const { return codepage_; }
    // Bytes that do not belong to the code page become U+FFFD and are counted.
    QString Decode(const QByteArray& bytes);
    qint64 BadBytes() const { return badBytes_; }

    // True when the system can convert from this code page.
    static bool IsSupported(int codepage);

private:
    int codepage_;
    void* cd_;
    qint64 badBytes_ = 0;
};

} // namespace legacy
