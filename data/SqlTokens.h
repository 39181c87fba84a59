#pragma once

#include <QList>
#include <QString>

// The tokenizer shared by the local-SQL dialect and table filters. Joining the texts of
// all tokens gives the input back unchanged.
namespace sqltok {

enum class Kind { Space, Comment, Ident, QuotedIdent, Number, String, Param, Punct };

struct Token {
    Kind kind;
    QString text; // as written, quotes included
};

// Raises EDatabaseError for an unterminated string literal or quoted name.
QList<Token> Tokenize(const QString& text);

// The value of a string literal or quoted name without its quotes, doubled quotes undone.
QString Unquote(const Token& token);
// A string literal for `value`, quotes doubled.
QString QuoteString(const QString& value);

bool IsWord(const Token& token, const char* word); // an identifier, any case
bool IsPunct(const Token& token, const char* punct);

} // namespace sqltok
