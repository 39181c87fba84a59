#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// A table filter such as  komu='Ив*' and Ot_kogo='O''Brien*' and Data='22.12.2026' :
// comparisons of a field with a literal (=, <>, <, >, <=, >=), joined by and / or, with
// not and parentheses. With partial compare, a string literal ending in "*" matches the
// values beginning with the text before it; a literal compared with a date field is read
// as date text.
class TableFilter {
public:
    // Parses `text` for a dataset with these fields; raises EDatabaseError when the text
    // is malformed or names an unknown field. An empty text matches every row.
    TableFilter(const QString& text, const QStringList& fields, bool caseInsensitive, bool partialCompare);
    ~TableFilter();
    bool Matches(const QVector<QVariant>& row) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
    bool caseInsensitive_;
    bool partial_;
};
