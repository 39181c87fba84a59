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

    // The stored form of a password (text). Empty passwords are never stored. Hash and
    // LookupValue touch nothing but the hasher's own values: any thread may call them.
    QString Hash(const QString& password) const;
    // What the sign-in binds: the hash, or a null variant for an empty password, which
    // matches nobody.
    QVariant LookupValue(const QString& password) const;

    // New hashes are made only with at least Argon2id t >= 2, m >= 19 MiB; raises
    // EDatabaseError naming the store's values when they are lower. Hashes made earlier
    // are still checked with whatever the store holds.
    void RequireAcceptedStrength() const;
    static constexpr unsigned long long MinOpsLimit = 2;
    static constexpr size_t MinMemLimit = size_t(19) * 1024 * 1024;

private:
    QByteArray salt_;
    unsigned long long opsLimit_ = 0;
    size_t memLimit_ = 0;
};
