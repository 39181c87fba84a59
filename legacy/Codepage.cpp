/*
 * Converts bytes of one DOS or Windows code page to QString through an iconv descriptor that
 * produces UTF-8. The constructor opens the descriptor or throws, Decode reuses it on each call
 * and the destructor closes it. Decode changes both the descriptor's state and the count of bad
 * bytes, so one decoder must not be used by two threads at once.
 */
#include "legacy/Codepage.h"

#include "command/ToolError.h"
#include "legacy/ParadoxLayout.h"

#include <cerrno>
#include <iconv.h>

namespace legacy {

namespace {
QByteArray IconvName(int codepage)
{
    return "CP" + QByteArray::number(codepage);
}
} // namespace

CodepageDecoder::CodepageDecoder(int codepage) : codepage_(codepage)
{
    iconv_t cd = iconv_open("UTF-8", IconvName(codepage).constData());
    // iconv_open reports failure as -1, not as null. A throw here keeps the destructor from
    // running, so the destructor can close cd_ without a test.
    if (cd == iconv_t(-1))
        throw EToolError(LegacyTables::tr("Code page %1 is not known to this system; give one such as "
                                          "1251 or 866 with --codepage.")
                             .arg(codepage));
    cd_ = cd;
}

CodepageDecoder::~CodepageDecoder()
{
    iconv_close(iconv_t(cd_));
}

bool CodepageDecoder::IsSupported(int codepage)
{
    if (codepage <= 0)
        return false;
    iconv_t cd = iconv_open("UTF-8", IconvName(codepage).constData());
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
}

QString CodepageDecoder::Decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    // Puts the descriptor back into its initial state, so that nothing left from an earlier call
    // affects this text.
    iconv(iconv_t(cd_), nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
    // A single-byte code page never needs more than four UTF-8 bytes per byte.
    out.resize(bytes.size() * 4 + 4);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        const size_t r = iconv(iconv_t(cd_), &in, &inLeft, &o, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // One byte that the code page does not define: replace it and go on.
            ++badBytes_;
            // iconv stops with in at the offending byte; without this step the loop would meet it
            // again forever.
            ++in;
            --inLeft;
            if (outLeft < 3)
                break;
            *o++ = char(0xEF);
            *o++ = char(0xBF);
            *o++ = char(0xBD);
            outLeft -= 3;
        } else {
            break; // E2BIG cannot happen with the reserve above
        }
    }
    out.resize(qsizetype(o - out.data()));
    return QString::fromUtf8(out);
}

} // namespace legacy
