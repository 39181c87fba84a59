/*
 * Parses a filter text once into a tree of comparisons and logical nodes, then evaluates that tree
 * against one row after another. The parser is a recursive descent over the token list: orExpr
 * calls andExpr, which calls notExpr, which reaches comparison, so the call depth gives the
 * precedence. Field names become indexes during parsing, so a row given to Matches must hold its
 * values in the order of the field list given to the constructor. Syntax errors and unknown fields
 * surface at construction, not while rows are tested.
 */
#include "data/Filter.h"

#include "core/Errors.h"
#include "data/DateText.h"
#include "data/SqlTokens.h"
#include "data/Variant.h"

#include <QDate>

using sqltok::IsPunct;
using sqltok::IsWord;
using sqltok::Kind;
using sqltok::Token;

// And and Or use both children, Not only left, Compare neither. Children are pointers to const, so
// copies of a filter can share one tree.
struct TableFilter::Node {
    enum class Type { And, Or, Not, Compare } type;
    std::shared_ptr<const Node> left, right;
    // Compare: a field (index) against a literal
    int field = -1;
    QString op;
    bool stringLiteral = false;
    QString literal;
};

namespace {

using Node = TableFilter::Node;
using NodePtr = std::shared_ptr<const Node>;

// The operator seen from the other side: 'x' < f is f > 'x'.
QString Mirror(const QString& op)
{
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    return op;
}

class Parser {
public:
    Parser(const QString& text, const QStringList& fields) : text_(text), fields_(fields)
    {
        // With spaces dropped, comparison() can address its three tokens by position.
        for (const Token& t : sqltok::Tokenize(text))
            if (t.kind != Kind::Space)
                tokens_.append(t);
    }

    NodePtr parse()
    {
        if (tokens_.isEmpty())
            return nullptr;
        NodePtr n = orExpr();
        // A complete expression may still leave tokens behind, as in "a=1 b=2"; the text is then
        // refused rather than cut short.
        if (pos_ != tokens_.size())
            malformed();
        return n;
    }

private:
    [[noreturn]] void malformed() const
    {
        throw EDatabaseError(QStringLiteral("Filter expression incorrectly formed: %1").arg(text_));
    }
    // Null at the end of the text makes word() and punct() false, which ends the loops in orExpr
    // and andExpr without a bounds check of their own.
    const Token* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
    bool word(const char* w) const { return peek() && IsWord(*peek(), w); }
    bool punct(const char* p) const { return peek() && IsPunct(*peek(), p); }

    NodePtr orExpr()
    {
        NodePtr n = andExpr();
        // The tree built so far becomes the left child, so three terms group as (a or b) or c.
        while (word("or")) {
            ++pos_;
            auto m = std::make_shared<Node>();
            m->type = Node::Type::Or;
            m->left = n;
            m->right = andExpr();
            n = m;
        }
        return n;
    }

    NodePtr andExpr()
    {
        NodePtr n = notExpr();
        while (word("and")) {
            ++pos_;
            auto m = std::make_shared<Node>();
            m->type = Node::Type::And;
            m->left = n;
            m->right = notExpr();
            n = m;
        }
        return n;
    }

    // Not binds tighter than and: "not a=1 and b=2" reads as (not a=1) and b=2. The recursion
    // accepts a repeated not, and a parenthesis starts again at orExpr, the loosest level.
    NodePtr notExpr()
    {
        if (word("not")) {
            ++pos_;
            auto m = std::make_shared<Node>();
            m->type = Node::Type::Not;
            m->left = notExpr();
            return m;
        }
        if (punct("(")) {
            ++pos_;
            NodePtr n = orExpr();
            if (!punct(")"))
                malformed();
            ++pos_;
            return n;
        }
        return comparison();
    }

    bool isFieldToken(const Token& t) const
    {
        // The three keywords come as plain identifiers, so a field with such a name has to be
        // quoted in the filter.
        return (t.kind == Kind::Ident && !IsWord(t, "and") && !IsWord(t, "or") && !IsWord(t, "not"))
            || t.kind == Kind::QuotedIdent;
    }

    int fieldIndex(const Token& t) const
    {
        const QString name = t.kind == Kind::QuotedIdent ? sqltok::Unquote(t) : t.text;
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    }

    bool isLiteral(const Token& t) const { return t.kind == Kind::String || t.kind == Kind::Number; }

    NodePtr comparison()
    {
        static const char* const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        if (pos_ + 3 > tokens_.size())
            malformed();
        const Token& a = tokens_[pos_];
        const Token& op = tokens_[pos_ + 1];
        const Token& b = tokens_[pos_ + 2];
        bool isOp = false;
        for (const char* o : ops)
            isOp = isOp || IsPunct(op, o);
        if (!isOp)
            malformed();
        auto n = std::make_shared<Node>();
        n->type = Node::Type::Compare;
        n->op = op.text == QLatin1String("!=") ? QStringLiteral("<>") : op.text;
        if (isFieldToken(a) && isLiteral(b)) {
            n->field = fieldIndex(a);
            n->stringLiteral = b.kind == Kind::String;
            n->literal = n->stringLiteral ? sqltok::Unquote(b) : b.text;
        } else if (isLiteral(a) && isFieldToken(b)) {
            n->field = fieldIndex(b);
            n->stringLiteral = a.kind == Kind::String;
            n->literal = n->stringLiteral ? sqltok::Unquote(a) : a.text;
            // Keeping the field on the left leaves Eval one shape to handle: 5 < a is stored as a
            // > 5.
            n->op = Mirror(n->op);
        } else {
            malformed();
        }
        pos_ += 3;
        return n;
    }

    QString text_;
    QStringList fields_;
    QList<Token> tokens_;
    int pos_ = 0;
};


bool Holds(const QString& op, int cmp)
{
    if (op == QLatin1String("="))
        return cmp == 0;
    if (op == QLatin1String("<>"))
        return cmp != 0;
    if (op == QLatin1String("<"))
        return cmp < 0;
    if (op == QLatin1String(">"))
        return cmp > 0;
    if (op == QLatin1String("<="))
        return cmp <= 0;
    return cmp >= 0;
}

// Gives -1, 0 or 1; Holds looks only at the sign, so it takes this result and that of
// QString::compare alike.
template <class T>
int Cmp(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

TableFilter::TableFilter(const QString& text, const QStringList& fields, bool caseInsensitive, bool partialCompare)
    : root_(Parser(text, fields).parse()), caseInsensitive_(caseInsensitive), partial_(partialCompare)
{
}

TableFilter::~TableFilter() = default;

namespace {

bool Eval(const Node* n, const QVector<QVariant>& row, bool ci, bool partial)
{
    switch (n->type) {
    case Node::Type::And:
        return Eval(n->left.get(), row, ci, partial) && Eval(n->right.get(), row, ci, partial);
    case Node::Type::Or:
        return Eval(n->left.get(), row, ci, partial) || Eval(n->right.get(), row, ci, partial);
    case Node::Type::Not:
        return !Eval(n->left.get(), row, ci, partial);
    case Node::Type::Compare:
        break;
    }
    const QVariant v = row.value(n->field);
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool eqOp = n->op == QLatin1String("=") || n->op == QLatin1String("<>");
    // Comes before the typed comparisons, so '12*' is tested against the text of a number or a
    // date too. With < or > the star is an ordinary character.
    if (n->stringLiteral && partial && eqOp && n->literal.endsWith(QLatin1Char('*'))) {
        const bool starts = VarToStr(v).startsWith(n->literal.left(n->literal.size() - 1), cs);
        return n->op == QLatin1String("=") ? starts : !starts;
    }
    if (v.typeId() == QMetaType::QDate) {
        // ParseDateText gets the first try, the ISO form the second. A literal that is neither
        // falls through to the text comparison at the end.
        QDate d = ParseDateText(n->literal);
        if (!d.isValid())
            d = QDate::fromString(n->literal, Qt::ISODate);
        if (d.isValid())
            return Holds(n->op, Cmp(v.toDate(), d));
    } else if (VarIsNumeric(v)) {
        // The kind of literal is not consulted: '10' in quotes against a field holding 9 compares
        // as numbers, so 9 < 10 holds, although as text "9" sorts after "10".
        bool ok = false;
        const double x = n->literal.toDouble(&ok);
        if (ok)
            return Holds(n->op, Cmp(v.toDouble(), x));
    }
    return Holds(n->op, VarToStr(v).compare(n->literal, cs));
}

} // namespace

bool TableFilter::Matches(const QVector<QVariant>& row) const
{
    // The parser returns null for a text with no tokens but spaces; testing the root first keeps
    // Eval from dereferencing it.
    return !root_ || Eval(root_.get(), row, caseInsensitive_, partial_);
}
