#include "data/Dialect.h"

#include "data/DateText.h"
#include "data/Schema.h"
#include "data/SqlTokens.h"

#include <QSet>

using sqltok::IsPunct;
using sqltok::IsWord;
using sqltok::Kind;
using sqltok::Token;

namespace {

// Words that end a table reference instead of naming its alias.
bool IsClauseWord(const Token& t)
{
    static const char* const words[] = {"where", "on", "using", "join", "inner", "left", "right", "full", "outer",
                                        "cross", "natural", "order", "group", "having", "limit", "offset", "union",
                                        "except", "intersect", "values", "select", "set", "default", "window",
                                        "returning", "indexed", "not", "as", "from"};
    for (const char* w : words)
        if (IsWord(t, w))
            return true;
    return false;
}

bool IsComparison(const Token& t)
{
    static const char* const ops[] = {"=", "==", "<>", "!=", "<", ">", "<=", ">="};
    for (const char* op : ops)
        if (IsPunct(t, op))
            return true;
    return false;
}

bool IsName(const Token& t)
{
    return t.kind == Kind::Ident || t.kind == Kind::QuotedIdent;
}

QString NameOf(const Token& t)
{
    return t.kind == Kind::QuotedIdent ? sqltok::Unquote(t) : t.text;
}

struct TableRef {
    QString table; // as written, without ".db"
    QString alias; // empty when none
    QString qualifier() const { return alias.isEmpty() ? table : alias; }
};

class Translator {
public:
    explicit Translator(const QString& sql) : tokens_(sqltok::Tokenize(sql))
    {
        for (int i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].kind != Kind::Space && tokens_[i].kind != Kind::Comment)
                sig_.append(i);
    }

    QString run()
    {
        findTables();
        convertInsertDates();
        convertComparedDates();
        qualifySharedFields();
        dropFinalSemicolon();
        QString out;
        for (int i = 0; i < tokens_.size(); ++i)
            if (!dropped_.contains(i))
                out += tokens_[i].text;
        return out;
    }

private:
    const Token& at(int k) const
    {
        static const Token none{Kind::Space, QString()};
        return k >= 0 && k < sig_.size() ? tokens_[sig_[k]] : none;
    }
    Token& mut(int k) { return tokens_[sig_[k]]; }
    bool adjacent(int k) const { return k > 0 && k < sig_.size() && sig_[k] == sig_[k - 1] + 1; }

    // Reads one table reference at significant index k; returns the index after it.
    int tableRef(int k, bool allowAlias)
    {
        if (!IsName(at(k)) || IsClauseWord(at(k)))
            return k;
        int nameAt = k;
        ++k;
        // schema.table, and the ".db" of a table file name
        while (IsPunct(at(k), ".") && adjacent(k) && IsName(at(k + 1)) && adjacent(k + 1)) {
            if (IsWord(at(k + 1), "db") && !(IsPunct(at(k + 2), ".") && adjacent(k + 2))) {
                dropped_.insert(sig_[k]);
                dropped_.insert(sig_[k + 1]);
                k += 2;
                break;
            }
            nameAt = k + 1;
            k += 2;
        }
        Token& name = mut(nameAt);
        if (name.kind == Kind::QuotedIdent) {
            const QString inner = sqltok::Unquote(name);
            if (inner.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) {
                QString bare = inner.left(inner.size() - 3);
                bare.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                name.text = QLatin1Char('"') + bare + QLatin1Char('"');
            }
        }
        TableRef ref{NameOf(name), QString()};
        tableTokens_.insert(sig_[nameAt]);
        if (allowAlias) {
            if (IsWord(at(k), "as") && IsName(at(k + 1))) {
                ref.alias = NameOf(at(k + 1));
                tableTokens_.insert(sig_[k + 1]);
                k += 2;
            } else if (IsName(at(k)) && !IsClauseWord(at(k))) {
                ref.alias = NameOf(at(k));
                tableTokens_.insert(sig_[k]);
                ++k;
            }
        }
        tables_.append(ref);
        return k;
    }

    void findTables()
    {
        for (int k = 0; k < sig_.size(); ++k) {
            const Token& t = at(k);
            if (IsWord(t, "from")) {
                int j = tableRef(k + 1, true);
                while (IsPunct(at(j), ","))
                    j = tableRef(j + 1, true);
                k = j - 1;
            } else if (IsWord(t, "join")) {
                k = tableRef(k + 1, true) - 1;
            } else if (IsWord(t, "into")) {
                if (insertTable_ < 0) {
                    insertTable_ = int(tables_.size());
                    insertAt_ = k + 1;
                }
                k = tableRef(k + 1, false) - 1;
            } else if (IsWord(t, "update") && k == 0) {
                int j = k + 1;
                if (IsWord(at(j), "or"))
                    j += 2;
                k = tableRef(j, true) - 1;
            }
        }
    }

    const TableRef* tableFor(const QString& qualifier) const
    {
        for (const TableRef& r : tables_)
            if (r.alias.compare(qualifier, Qt::CaseInsensitive) == 0)
                return &r;
        for (const TableRef& r : tables_)
            if (r.alias.isEmpty() && r.table.compare(qualifier, Qt::CaseInsensitive) == 0)
                return &r;
        return nullptr;
    }

    bool isDateColumn(const QString& qualifier, const QString& field) const
    {
        if (!qualifier.isEmpty()) {
            const TableRef* r = tableFor(qualifier);
            return r && schema::IsDateField(r->table, field);
        }
        bool known = false;
        for (const TableRef& r : tables_) {
            if (schema::FindTable(r.table))
                known = true;
            if (schema::IsDateField(r.table, field))
                return true;
        }
        return !known && schema::IsDateFieldName(field);
    }

    // Date text in a literal becomes the engine's date form; other text stays as it is.
    void convertDate(int k)
    {
        Token& t = mut(k);
        if (t.kind != Kind::String || converted_.contains(k))
            return;
        const QDate d = ParseDateText(sqltok::Unquote(t));
        if (d.isValid())
            t.text = QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        converted_.insert(k);
    }

    void convertInsertDates()
    {
        if (insertTable_ < 0)
            return;
        const QString table = tables_[insertTable_].table;
        int k = insertAt_;
        while (k < sig_.size() && !IsPunct(at(k), "(") && !IsWord(at(k), "values") && !IsWord(at(k), "select"))
            ++k;
        if (!IsPunct(at(k), "("))
            return;
        QStringList columns;
        for (++k; k < sig_.size() && !IsPunct(at(k), ")"); ++k)
            if (IsName(at(k)))
                columns << NameOf(at(k));
        ++k;
        if (!IsWord(at(k), "values"))
            return;
        ++k;
        while (IsPunct(at(k), "(")) {
            int depth = 0, column = 0, start = k + 1;
            for (++k; k < sig_.size(); ++k) {
                const Token& t = at(k);
                if (IsPunct(t, "("))
                    ++depth;
                else if (IsPunct(t, ")") && depth > 0)
                    --depth;
                else if (depth == 0 && (IsPunct(t, ",") || IsPunct(t, ")"))) {
                    if (k - start == 1 && column < columns.size() && schema::IsDateField(table, columns[column]))
                        convertDate(start);
                    ++column;
                    start = k + 1;
                    if (IsPunct(t, ")"))
                        break;
                }
            }
            ++k;
            if (!IsPunct(at(k), ","))
                break;
            ++k;
        }
    }

    // The column reference that ends at k (name, or qualifier "." name); false if none.
    bool columnEndingAt(int k, QString& qualifier, QString& field) const
    {
        if (!IsName(at(k)) || tableTokens_.contains(sig_.value(k, -1)))
            return false;
        field = NameOf(at(k));
        qualifier.clear();
        if (IsPunct(at(k - 1), ".") && IsName(at(k - 2)))
            qualifier = NameOf(at(k - 2));
        return true;
    }

    bool columnStartingAt(int k, QString& qualifier, QString& field) const
    {
        if (!IsName(at(k)) || tableTokens_.contains(sig_.value(k, -1)))
            return false;
        if (IsPunct(at(k + 1), ".") && IsName(at(k + 2))) {
            qualifier = NameOf(at(k));
            field = NameOf(at(k + 2));
        } else {
            qualifier.clear();
            field = NameOf(at(k));
        }
        return !IsPunct(at(k + 1), "(");
    }

    void convertComparedDates()
    {
        QString q, f;
        for (int k = 0; k < sig_.size(); ++k) {
            if (at(k).kind != Kind::String)
                continue;
            bool date = false;
            if (IsComparison(at(k - 1)) && columnEndingAt(k - 2, q, f))
                date = isDateColumn(q, f);
            else if (IsComparison(at(k + 1)) && columnStartingAt(k + 2, q, f))
                date = isDateColumn(q, f);
            else if (IsWord(at(k - 1), "between") && columnEndingAt(k - 2, q, f))
                date = isDateColumn(q, f);
            else if (IsWord(at(k - 1), "and") && at(k - 2).kind == Kind::String && IsWord(at(k - 3), "between")
                     && columnEndingAt(k - 4, q, f))
                date = isDateColumn(q, f);
            if (date)
                convertDate(k);
        }
    }

    // SQLite refuses a field name that several joined tables share; the old engine took
    // the first table's, which the join conditions make equal anyway.
    void qualifySharedFields()
    {
        if (tables_.size() < 2)
            return;
        QSet<QString> outputAliases;
        for (int k = 0; k + 1 < sig_.size(); ++k)
            if (IsWord(at(k), "as") && IsName(at(k + 1)))
                outputAliases.insert(NameOf(at(k + 1)).toLower());
        for (int k = 0; k < sig_.size(); ++k) {
            const Token& t = at(k);
            if (t.kind != Kind::Ident || tableTokens_.contains(sig_[k]))
                continue;
            if (IsPunct(at(k - 1), ".") || IsPunct(at(k + 1), ".") || IsPunct(at(k + 1), "(")
                || IsWord(at(k - 1), "as") || outputAliases.contains(t.text.toLower()))
                continue;
            const TableRef* first = nullptr;
            int owners = 0;
            for (const TableRef& r : tables_) {
                const schema::Table* st = schema::FindTable(r.table);
                if (!st)
                    continue;
                for (const schema::Field& fd : st->fields) {
                    if (fd.name.compare(t.text, Qt::CaseInsensitive) == 0) {
                        if (!first)
                            first = &r;
                        ++owners;
                        break;
                    }
                }
            }
            if (owners > 1)
                mut(k).text = first->qualifier() + QLatin1Char('.') + t.text;
        }
    }

    void dropFinalSemicolon()
    {
        for (int k = int(sig_.size()) - 1; k >= 0 && IsPunct(at(k), ";"); --k)
            dropped_.insert(sig_[k]);
    }

    QList<Token> tokens_;
    QList<int> sig_; // indices of the tokens that are neither blanks nor comments
    QList<TableRef> tables_;
    QSet<int> dropped_;     // token indices left out of the output
    QSet<int> tableTokens_; // token indices of table names and aliases
    QSet<int> converted_;   // significant indices of literals already looked at
    int insertTable_ = -1;
    int insertAt_ = -1;
};

} // namespace

QString TranslateLocalSql(const QString& localSql)
{
    return Translator(localSql).run();
}

QStringList ParameterNames(const QString& localSql)
{
    QStringList names;
    for (const Token& t : sqltok::Tokenize(localSql)) {
        if (t.kind != Kind::Param || t.text.size() < 2 || t.text.front() == QLatin1Char('?'))
            continue;
        const QString name = t.text.mid(1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}
