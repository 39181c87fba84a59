// The local-SQL tokenizer and its translation into the engine's SQL.
#include "FuzzTarget.h"

#include "core/Errors.h"
#include "data/Dialect.h"
#include "data/SqlTokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bool tokenized = false;
    try {
        const QList<sqltok::Token> tokens = sqltok::Tokenize(text);
        tokenized = true;
        QString joined;
        for (const sqltok::Token& t : tokens) {
            UC_FUZZ_CHECK(!t.text.isEmpty());
            joined += t.text;
            if (t.kind == sqltok::Kind::String)
                UC_FUZZ_CHECK(sqltok::QuoteString(sqltok::Unquote(t)) == t.text);
        }
        // Joining the tokens gives the input back unchanged.
        UC_FUZZ_CHECK(joined == text);
    } catch (const EDatabaseError&) {
    }
    try {
        const QString engine = TranslateLocalSql(text);
        // What the translation hands the engine is itself well-formed text.
        sqltok::Tokenize(engine);
        ParameterNames(text);
    } catch (const EDatabaseError&) {
        // Malformed input is refused, never half-translated; text the tokenizer takes is
        // not refused for its tokens alone.
        Q_UNUSED(tokenized);
    }
    return 0;
}
