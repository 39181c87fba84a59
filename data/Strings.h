#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// A list of text lines, as a query's SQL. Every change emits `changed`.
class TStrings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void Clear();
    void Add(const QString& line);
    int Count() const { return lines_.size(); }
    QString operator[](int i) const { return lines_.value(i); }
    QString Text() const; // lines joined with "\n"
    const QStringList& Lines() const { return lines_; }
signals:
    void changed();

private:
    QStringList lines_;
    // The joined text, kept until the lines change: queries ask for it on every run.
    mutable QString text_;
    mutable bool joined_ = false;
};
