/*
 * Rewrites SQL written for the old local engine so that the chosen database accepts it and gives
 * matching results. The text is split into tokens once; a first pass records the tables, and later
 * passes edit token texts in place or note what to drop or append. As tokens are not inserted or
 * removed, the recorded indices stay valid until run joins the pieces, with blanks and comments
 * kept. Both engines get date conversion and qualified field names; the remaining rewrites serve
 * the server.
 */
#include "data/Dialect.h"

#include "data/DateText.h"
#include "data/Schema.h"
#include "data/SqlTokens.h"

#include <QHash>
#include <algorithm>
#include <QSet>

using sqltok::IsPunct;
using sqltok::IsWord;
using sqltok::Kind;
using sqltok::Token;

namespace {

// Words that end a table reference instead of naming its alias.
bool IsClauseWord(const Token& t)
{
    // Without this list, "from tema where" would take where as the alias of tema, and "update tema
    // set" would take set.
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

// Gives quoted and plain names in one form, so that later lookups need not care how a name was
// written.
QString NameOf(const Token& t)
{
    return t.kind == Kind::QuotedIdent ? sqltok::Unquote(t) : t.text;
}

// One table of the statement. qualifier() gives the name by which its columns must be addressed:
// the alias if it has one, since SQL then hides the table's own name.
struct TableRef {
    QString table; // as written, without ".db"
    QString alias; // empty when none
    int nameAt = -1; // significant index of the name token
    QString qualifier() const { return alias.isEmpty() ? table : alias; }
};

bool IsTextType(schema::FieldType t)
{
    return t == schema::FieldType::Text || t == schema::FieldType::Memo;
}

// Null when either the table or the field is not in the schema; callers treat both as nothing
// known about the column.
const schema::Field* FieldOf(const QString& table, const QString& field)
{
    const schema::Table* t = schema::FindTable(table);
    if (!t)
        return nullptr;
    for (const schema::Field& f : t->fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Covers table names and the fields of all schema tables. A quoted name found in neither, such as
// a heading chosen by the query, is left in its own case.
bool IsKnownName(const QString& name)
{
    if (schema::FindTable(name))
        return true;
    for (const schema::Table& t : schema::Tables())
        for (const schema::Field& f : t.fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

class Translator {
public:
    // sig_ lists the meaningful tokens, so the passes can look at neighbours such as k - 1 without
    // stepping over blanks and comments.
    Translator(const QString& sql, db::Engine engine) : tokens_(sqltok::Tokenize(sql)), engine_(engine)
    {
        for (int i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].kind != Kind::Space && tokens_[i].kind != Kind::Comment)
                sig_.append(i);
    }

    QString run()
    {
        // The order matters. Tables must be known first, as the later passes look up columns
        // through them. Names are folded before the sign-in rewrite puts a function call into a
        // name token, and stars are expanded after it because columnsOf looks for that call.
        // qualifySharedFields follows the passes that look up columns, since it puts qualifier,
        // dot and name into a single token.
        findTables();
        convertInsertDates();
        convertComparedDates();
        if (engine_ == db::Engine::Server) {
            foldQuotedNames();
            signInThroughFunction();
            expandStars();
            numbersAgainstText();
            likeIgnoresCase();
            orderAsEmbedded();
        }
        qualifySharedFields();
        dropFinalSemicolon();
        QString out;
        for (int i = 0; i < tokens_.size(); ++i)
            if (!dropped_.contains(i))
                out += tokens_[i].text + suffix_.value(i);
        return out;
    }

private:
    // An index outside the statement gives a blank token that matches nothing, so patterns may
    // look back or ahead freely. mut has no such guard and needs a valid index.
    const Token& at(int k) const
    {
        static const Token none{Kind::Space, QString()};
        return k >= 0 && k < sig_.size() ? tokens_[sig_[k]] : none;
    }
    Token& mut(int k) { return tokens_[sig_[k]]; }
    // True when nothing, not even a blank or comment, stands between this token and the previous
    // one; parts of a dotted table name must touch.
    bool adjacent(int k) const { return k > 0 && k < sig_.size() && sig_[k] == sig_[k - 1] + 1; }

    // Reads one table reference at significant index k; returns the index after it.
    int tableRef(int k, bool allowAlias)
    {
        // Returning k unchanged means no table was read, as with a subquery in parentheses.
        // Callers then carry on scanning from there and find the tables inside it.
        if (!IsName(at(k)) || IsClauseWord(at(k)))
            return k;
        int nameAt = k;
        ++k;
        // schema.table, and the ".db" of a table file name
        while (IsPunct(at(k), ".") && adjacent(k) && IsName(at(k + 1)) && adjacent(k + 1)) {
            // In main.tema.db the name moves on to tema, and the final dot and db are dropped. A
            // db followed by another dot is a qualifier and is kept.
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
            // A quoted "tema.db" loses its last three characters. Quotes within the name are
            // doubled again because Unquote returned the plain text.
            if (inner.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) {
                QString bare = inner.left(inner.size() - 3);
                bare.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                name.text = QLatin1Char('"') + bare + QLatin1Char('"');
            }
        }
        TableRef ref{NameOf(name), QString(), nameAt};
        // Table names and aliases are marked so that they are not taken for columns. This matters
        // for tema, which is both a table and a field in it.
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
                // The helper returns the index after the reference and the loop adds one, hence
                // the step back. The inner loop follows comma-separated tables. Tables of
                // subqueries land in the same list as those of the outer query.
                int j = tableRef(k + 1, true);
                while (IsPunct(at(j), ","))
                    j = tableRef(j + 1, true);
                k = j - 1;
            } else if (IsWord(t, "join")) {
                k = tableRef(k + 1, true) - 1;
            } else if (IsWord(t, "into")) {
                const int before = int(tables_.size());
                const int nameAt = k + 1;
                k = tableRef(nameAt, false) - 1;
                // "into" without a table name after it names no table to insert into.
                if (insertTable_ < 0 && tables_.size() > before) {
                    insertTable_ = before;
                    insertAt_ = nameAt;
                }
            } else if (IsWord(t, "update") && k == 0) {
                // Skips the two words of a form such as "update or replace" to reach the table
                // name.
                int j = k + 1;
                if (IsWord(at(j), "or"))
                    j += 2;
                k = tableRef(j, true) - 1;
            }
        }
    }

    const TableRef* tableFor(const QString& qualifier) const
    {
        // Aliases are tried before bare table names, and a table with an alias does not answer to
        // its own name, as in SQL.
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
        // Without a qualifier, a date field of that name in any listed table is enough. If none of
        // the tables is in the schema, the field name alone decides; if at least one is known, the
        // answer is no.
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
        // With a day.month.year locale, '05.03.2024' becomes '2024-03-05'. Text that does not
        // parse stays, and the literal is marked either way so it is not parsed a second time.
        const QDate d = ParseDateText(sqltok::Unquote(t));
        if (d.isValid())
            t.text = QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        converted_.insert(k);
    }

    // Pairs the values of an insert with its column list by position and converts literals meant
    // for date columns. It needs an explicit column list followed by values; an insert from a
    // select is left alone.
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
        // One turn for each row of values. The depth counter keeps commas inside function calls
        // from being counted as column separators.
        while (IsPunct(at(k), "(")) {
            int depth = 0, column = 0, start = k + 1;
            for (++k; k < sig_.size(); ++k) {
                const Token& t = at(k);
                if (IsPunct(t, "("))
                    ++depth;
                else if (IsPunct(t, ")") && depth > 0)
                    --depth;
                else if (depth == 0 && (IsPunct(t, ",") || IsPunct(t, ")"))) {
                    // start is the first token of the current value, so a difference of 1 means
                    // the value is a single token. In (7, '05.03.2024') the second value has
                    // column 1 and is tested against the second name; an expression is skipped.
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
        // The default -1 is not a token index, so a k out of range is simply not found among the
        // table names.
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
        // A name followed by a parenthesis is a function call. The output strings may have been
        // filled even when the result is false, so callers must test the result first.
        return !IsPunct(at(k + 1), "(");
    }

    void convertComparedDates()
    {
        QString q, f;
        for (int k = 0; k < sig_.size(); ++k) {
            if (at(k).kind != Kind::String)
                continue;
            bool date = false;
            // Recognises a literal after a comparison, one before it, and both bounds of between.
            // For the upper bound in "d between 'x' and 'y'", the column lies four tokens back
            // from 'y'.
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

    // The table a column reference reads, or null when it is not a course table's field.
    const TableRef* ownerOf(const QString& qualifier, const QString& field) const
    {
        if (!qualifier.isEmpty()) {
            const TableRef* r = tableFor(qualifier);
            return r && FieldOf(r->table, field) ? r : nullptr;
        }
        // For an unqualified field the first table that has it wins, the same choice
        // qualifySharedFields makes. The pointer refers into tables_, which does not change after
        // findTables, so it can be compared by address.
        for (const TableRef& r : tables_)
            if (FieldOf(r.table, field))
                return &r;
        return nullptr;
    }

    bool isTextColumn(const QString& qualifier, const QString& field) const
    {
        const TableRef* r = ownerOf(qualifier, field);
        const schema::Field* f = r ? FieldOf(r->table, field) : nullptr;
        return f && IsTextType(f->type);
    }

    // "Woprosi", "tema.db", "Komu": the server keeps a quoted name's case, its names are
    // lower case.
    void foldQuotedNames()
    {
        for (int k = 0; k < sig_.size(); ++k) {
            Token& t = mut(k);
            if (t.kind != Kind::QuotedIdent)
                continue;
            // Fields and tables of the schema are written in lower case here; the quotes remain,
            // so a name that needs them still works.
            const QString inner = sqltok::Unquote(t);
            if (IsKnownName(inner))
                t.text = QLatin1Char('"') + inner.toLower() + QLatin1Char('"');
        }
    }

    // The student role may not read pas: a look-up by "pas = :param" reads the student's
    // row through the sign-in function instead of the table.
    void signInThroughFunction()
    {
        for (const TableRef& r : tables_) {
            if (r.table.compare(QLatin1String("fio_student"), Qt::CaseInsensitive) != 0)
                continue;
            QString param;
            QString q, f;
            for (int k = 0; k < sig_.size() && param.isEmpty(); ++k) {
                // Positional ? parameters are passed over: the parameter is repeated inside the
                // function call, and a second ? would be a separate parameter to bind.
                if (at(k).kind != Kind::Param || at(k).text.startsWith(QLatin1Char('?')))
                    continue;
                if (IsPunct(at(k - 1), "=") && columnEndingAt(k - 2, q, f))
                    ;
                else if (IsPunct(at(k + 1), "=") && columnStartingAt(k + 2, q, f))
                    ;
                else
                    continue;
                // The field must belong to this very reference, so a pas of another table in the
                // join does not trigger the rewrite.
                if (f.compare(QLatin1String("pas"), Qt::CaseInsensitive) == 0 && ownerOf(q, f) == &r)
                    param = at(k).text;
            }
            if (param.isEmpty())
                continue;
            Token& name = mut(r.nameAt);
            // With F for the function, "from fio_student where pas = :p" becomes "from F(:p)
            // fio_student where pas = :p". The table name is added as alias when there was none,
            // so qualified columns still resolve.
            name.text = QStringLiteral("%1(%2)").arg(QLatin1String(schema::SignInFunction), param);
            if (r.alias.isEmpty())
                name.text += QLatin1Char(' ') + r.table;
        }
    }

    // The columns of a course table as "*" gives them on the embedded store: no hidden
    // key, and no password hashes (the sign-in function returns the caller's own hash).
    QString columnsOf(const TableRef& r) const
    {
        const schema::Table* st = schema::FindTable(r.table);
        const QString q = r.qualifier();
        if (!st)
            return q + QStringLiteral(".*");
        // The name token's text shows whether the table has been replaced by the function, so this
        // works just after signInThroughFunction has run.
        const bool viaFunction = tokens_[sig_[r.nameAt]].text.startsWith(QLatin1String(schema::SignInFunction));
        QStringList cols;
        for (const schema::Field& f : st->fields) {
            // The column stays in its place with a null value, so readers that expect a pas field
            // still find one.
            if (st->name == QLatin1String("fio_student") && f.name == QLatin1String("pas") && !viaFunction)
                cols << QStringLiteral("cast(null as text) as pas");
            else
                cols << q + QLatin1Char('.') + f.name;
        }
        return cols.join(QStringLiteral(", "));
    }

    void expandStars()
    {
        int selects = 0;
        for (int k = 0; k < sig_.size(); ++k)
            selects += IsWord(at(k), "select") ? 1 : 0;
        const bool known = std::any_of(tables_.begin(), tables_.end(),
                                       [](const TableRef& r) { return schema::FindTable(r.table) != nullptr; });
        // Tables are kept in one flat list, so with several selects it would be unclear whose
        // columns a star means. Such statements and those without a schema table keep their stars.
        if (selects != 1 || !known)
            return;
        for (int k = 0; k < sig_.size(); ++k) {
            if (!IsPunct(at(k), "*"))
                continue;
            if (IsPunct(at(k - 1), ".") && IsName(at(k - 2))) {
                const TableRef* r = tableFor(NameOf(at(k - 2)));
                if (!r || !schema::FindTable(r->table))
                    continue;
                // "q.*" becomes "q.a, q.b": the qualifier and dot stay in front.
                QString cols = columnsOf(*r);
                const QString prefix = r->qualifier() + QLatin1Char('.');
                // The query already has the qualifier and dot, so the first prefix is cut: "t.a,
                // t.b" is written as "a, t.b" after "t.". If the first column is the null pas
                // instead, the written qualifier and dot are blanked.
                if (cols.startsWith(prefix))
                    cols = cols.mid(prefix.size());
                else {
                    mut(k - 2).text.clear();
                    mut(k - 1).text.clear();
                }
                mut(k).text = cols;
                continue;
            }
            // A star counts as a column list when it stands alone between select or a comma and
            // from or a comma. This leaves out count(*) and the multiplication a * b.
            const bool listStart = IsWord(at(k - 1), "select") || IsWord(at(k - 1), "distinct")
                                || IsWord(at(k - 1), "all") || IsPunct(at(k - 1), ",");
            const bool listEnd = IsWord(at(k + 1), "from") || IsPunct(at(k + 1), ",");
            if (!listStart || !listEnd)
                continue;
            QStringList all;
            for (const TableRef& r : tables_)
                all << columnsOf(r);
            mut(k).text = all.join(QStringLiteral(", "));
        }
    }

    // The embedded store compares a text field with a number as text; the server refuses
    // the comparison.
    void numbersAgainstText()
    {
        QString q, f;
        for (int k = 0; k < sig_.size(); ++k) {
            if (at(k).kind != Kind::Number)
                continue;
            bool text = false;
            if (IsComparison(at(k - 1)) && columnEndingAt(k - 2, q, f))
                text = isTextColumn(q, f);
            else if (IsComparison(at(k + 1)) && columnStartingAt(k + 2, q, f))
                text = isTextColumn(q, f);
            // For a text field f, "f = 7" becomes "f = '7'". Comparisons with numeric fields keep
            // the plain number.
            if (text)
                mut(k).text = QLatin1Char('\'') + at(k).text + QLatin1Char('\'');
        }
    }

    // SQLite's like ignores the case of ASCII letters by default, while PostgreSQL's does not;
    // ilike is its form that ignores case.
    void likeIgnoresCase()
    {
        for (int k = 0; k < sig_.size(); ++k)
            if (IsWord(at(k), "like"))
                mut(k).text = QStringLiteral("ilike");
    }

    // The embedded store orders text by code point and puts empty values first.
    void orderAsEmbedded()
    {
        // Names given by as may hold computed values, so a sort by such a name must not be judged
        // by a table field that happens to share it.
        QSet<QString> outputAliases;
        for (int k = 0; k + 1 < sig_.size(); ++k)
            if (IsWord(at(k), "as") && IsName(at(k + 1)))
                outputAliases.insert(NameOf(at(k + 1)).toLower());
        int depth = 0;
        for (int k = 0; k + 1 < sig_.size(); ++k) {
            if (IsPunct(at(k), "("))
                ++depth;
            else if (IsPunct(at(k), ")"))
                --depth;
            // Handles the first order by outside parentheses and then stops; one inside a subquery
            // or function call is left as written.
            if (depth != 0 || !IsWord(at(k), "order") || !IsWord(at(k + 1), "by"))
                continue;
            int start = k + 2, d = 0;
            for (int j = start;; ++j) {
                // An item ends at a comma, at limit or offset, at a semicolon, or at the end of
                // the statement. Commas within parentheses have d above 0 and belong to the item.
                const bool end = j >= sig_.size() || (d == 0 && (IsPunct(at(j), ",") || IsPunct(at(j), ";")
                                                                 || IsPunct(at(j), ")") || IsWord(at(j), "limit")
                                                                 || IsWord(at(j), "offset")));
                if (end) {
                    orderItem(start, j - 1, outputAliases);
                    if (j >= sig_.size() || !IsPunct(at(j), ","))
                        break;
                    start = j + 1;
                    continue;
                }
                if (IsPunct(at(j), "("))
                    ++d;
                else if (IsPunct(at(j), ")"))
                    --d;
            }
            break;
        }
    }

    // Adds the sort rules to one item through suffix_, leaving its tokens alone. For a text field,
    // "f desc, n" becomes "f collate "C" desc nulls last, n nulls first".
    void orderItem(int first, int last, const QSet<QString>& outputAliases)
    {
        if (last < first)
            return;
        bool desc = false, nulls = false;
        int exprLast = last;
        if (IsWord(at(exprLast), "desc") || IsWord(at(exprLast), "asc")) {
            desc = IsWord(at(exprLast), "desc");
            --exprLast;
        }
        for (int j = first; j <= last; ++j)
            nulls = nulls || IsWord(at(j), "nulls") || IsWord(at(j), "collate");
        // An item that states its own null order or collation is taken as deliberate and gets
        // nothing added.
        if (nulls)
            return;
        QString q, f;
        // A collation is added just to a plain column, optionally with a qualifier. Expressions
        // receive the null order alone, as their type is not known here.
        const bool single = (exprLast == first && IsName(at(first)))
                         || (exprLast == first + 2 && IsPunct(at(first + 1), ".") && IsName(at(first)));
        if (single && columnEndingAt(exprLast, q, f) && !(q.isEmpty() && outputAliases.contains(f.toLower()))
            && isTextColumn(q, f))
            suffix_[sig_[exprLast]] += QStringLiteral(" collate \"C\"");
        // SQLite treats null as smaller than any value, so it comes first ascending and last
        // descending; PostgreSQL's default is the reverse. Without asc or desc, this is appended
        // after the collation on the same token, the order the syntax requires.
        suffix_[sig_[last]] += desc ? QStringLiteral(" nulls last") : QStringLiteral(" nulls first");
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
            // Skips names that are already qualified, serve as a qualifier, call a function or are
            // output names. Prefixing any of these would change their meaning or break the syntax.
            if (IsPunct(at(k - 1), ".") || IsPunct(at(k + 1), ".") || IsPunct(at(k + 1), "(")
                || IsWord(at(k - 1), "as") || outputAliases.contains(t.text.toLower()))
                continue;
            const TableRef* first = nullptr;
            int owners = 0;
            for (const TableRef& r : tables_) {
                const schema::Table* st = schema::FindTable(r.table);
                if (!st)
                    continue;
                // The break counts a table once, so owners is the number of table references with
                // the field; a table joined to itself counts twice.
                for (const schema::Field& fd : st->fields) {
                    if (fd.name.compare(t.text, Qt::CaseInsensitive) == 0) {
                        if (!first)
                            first = &r;
                        ++owners;
                        break;
                    }
                }
            }
            // If both tema and urok have kod_tema, then in "from tema, urok" a bare kod_tema
            // becomes tema.kod_tema.
            if (owners > 1)
                mut(k).text = first->qualifier() + QLatin1Char('.') + t.text;
        }
    }

    void dropFinalSemicolon()
    {
        // Working on significant tokens finds the semicolon even with a comment after it, and
        // removes several in a row.
        for (int k = int(sig_.size()) - 1; k >= 0 && IsPunct(at(k), ";"); --k)
            dropped_.insert(sig_[k]);
    }

    // Kept whole, blanks and comments included, so that parts no pass touches come out as written.
    QList<Token> tokens_;
    QList<int> sig_; // indices of the tokens that are neither blanks nor comments
    QList<TableRef> tables_;
    // Holds indices into tokens_, as do tableTokens_ and suffix_, whereas converted_ uses
    // positions in sig_. Mixing the two would mark the wrong token.
    QSet<int> dropped_;     // token indices left out of the output
    QSet<int> tableTokens_; // token indices of table names and aliases
    QSet<int> converted_;   // significant indices of literals already looked at
    QHash<int, QString> suffix_; // text written after a token
    // Index into tables_, not a token; -1 means the statement inserts into no table.
    int insertTable_ = -1;
    int insertAt_ = -1;
    db::Engine engine_;
};

} // namespace

QString TranslateLocalSql(const QString& localSql, db::Engine engine)
{
    return Translator(localSql, engine).run();
}

// Lists named parameters without their leading mark, in order of first appearance. Names differing
// in case count as one and keep the first spelling: :Kod and :kod give Kod. It reads the local
// text, so a parameter repeated by the translation does not matter here.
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
