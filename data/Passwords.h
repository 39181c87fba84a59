#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// `pas` holds an Argon2id hash (libsodium crypto_pwhash) of the password, never the
// password. The sign-in finds a student by password alone, so the salt is one random
// value per store, kept in the store's meta table with the cost parameters.
class PasswordHasher {
public:
    // Reads salt and parameters from the store; raises EDatabaseError when missing.
    static PasswordHasher ForStore(const QSqlDatabase& db);
    // Creates new salt and parameters in a store (schema creation calls this).
    static void InitStore(QSqlDatabase& db);
    // The empty meta table (a copied store brings its own salt).
    static void CreateMetaTable(QSqlDatabase& db);

    // The stored form of a password (text). Empty passwords are never stored.
    QString Hash(const QString& password) const;
    // What the sign-in binds: the hash, or a null variant for an empty password, which
    // matches nobody.
    QVariant LookupValue(const QString& password) const;

private:
    QByteArray salt_;
    unsigned long long opsLimit_ = 0;
    size_t memLimit_ = 0;
};
