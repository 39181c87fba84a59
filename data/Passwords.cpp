/*
 * Turns passwords into salted Argon2id hashes whose salt and cost values live as text rows in the
 * store's meta table. InitStore writes those rows and ForStore later reads them back into a
 * hasher, so one store keeps giving the same hash for the same password. Because of that, a
 * sign-in can find a row by comparing hashes. Hash works from the loaded values alone, and a
 * database or library failure is raised as EDatabaseError.
 */
#include "data/Passwords.h"

#include "core/Errors.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <mutex>
#include <sodium.h>

namespace {

// Above the OWASP minimum for Argon2id (19 MiB, t=2) and still far under the sign-in
// budget of 0.3 s: about 65 ms for one hash here (bench_passwords).
constexpr unsigned long long kOpsLimit = 3;
// Used only when a store is initialised: a hasher takes its costs from the store, so changing
// these constants leaves existing stores and their hashes as they are.
constexpr size_t kMemLimit = size_t(32) * 1024 * 1024;
// 32 bytes become 64 hex digits; another length would make every new hash differ from those
// already stored.
constexpr size_t kHashBytes = 32;

void InitSodium()
{
    // A throw inside call_once leaves the flag unset, so the next caller tries the initialisation
    // again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw EDatabaseError(QCoreApplication::translate("Passwords", "The password library cannot be initialised"));
    });
}

QString MetaTable()
{
    return QString::fromLatin1(schema::MetaTable);
}

[[noreturn]] void Raise(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    throw EDatabaseError(e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

void Put(QSqlDatabase& db, const QString& key, const QString& value)
{
    // Both engines: replace by delete and insert (inside the schema's transaction).
    QSqlQuery d(db);
    // A table name cannot be a bound value, so it is put into the text; the key and value are
    // bound. Deleting first keeps the insert from breaking the primary key when the key already
    // exists.
    d.prepare(QStringLiteral("DELETE FROM \"%1\" WHERE \"key\" = ?").arg(MetaTable()));
    d.addBindValue(key);
    if (!d.exec())
        Raise(d);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO \"%1\" (\"key\", \"value\") VALUES (?, ?)").arg(MetaTable()));
    q.addBindValue(key);
    q.addBindValue(value);
    if (!q.exec())
        Raise(q);
}

} // namespace

void PasswordHasher::CreateMetaTable(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (\"key\" TEXT PRIMARY KEY, \"value\" TEXT)").arg(MetaTable())))
        Raise(q);
}

// Running this on a store that already holds hashes replaces its salt, and none of those hashes
// would match again.
void PasswordHasher::InitStore(QSqlDatabase& db)
{
    InitSodium();
    CreateMetaTable(db);
    QByteArray salt(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    randombytes_buf(salt.data(), size_t(salt.size()));
    Put(db, QStringLiteral("pwhash_alg"), QStringLiteral("argon2id13"));
    Put(db, QStringLiteral("pwhash_salt"), QString::fromLatin1(salt.toHex()));
    Put(db, QStringLiteral("pwhash_opslimit"), QString::number(kOpsLimit));
    Put(db, QStringLiteral("pwhash_memlimit"), QString::number(qulonglong(kMemLimit)));
}

PasswordHasher PasswordHasher::ForStore(const QSqlDatabase& db)
{
    InitSodium();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT \"key\", \"value\" FROM \"%1\"").arg(MetaTable())))
        Raise(q);
    QString alg, salt, ops, mem;
    while (q.next()) {
        const QString k = q.value(0).toString();
        const QString v = q.value(1).toString();
        if (k == QLatin1String("pwhash_alg"))
            alg = v;
        else if (k == QLatin1String("pwhash_salt"))
            salt = v;
        else if (k == QLatin1String("pwhash_opslimit"))
            ops = v;
        else if (k == QLatin1String("pwhash_memlimit"))
            mem = v;
    }
    // A missing row leaves its text empty: the number then fails to parse, and the salt has the
    // wrong size, so absent and damaged values end in the same error. The bounds here are the
    // library's own minimums; the stricter ones are in RequireAcceptedStrength.
    PasswordHasher h;
    h.salt_ = QByteArray::fromHex(salt.toLatin1());
    bool okOps = false, okMem = false;
    h.opsLimit_ = ops.toULongLong(&okOps);
    h.memLimit_ = size_t(mem.toULongLong(&okMem));
    if (alg != QLatin1String("argon2id13") || h.salt_.size() != crypto_pwhash_SALTBYTES || !okOps || !okMem
        || h.opsLimit_ < crypto_pwhash_OPSLIMIT_MIN || h.memLimit_ < crypto_pwhash_MEMLIMIT_MIN)
        throw EDatabaseError(QCoreApplication::translate("Passwords", "The store %1 has no valid password salt in table %2")
                                 .arg(db.databaseName(), MetaTable()));
    return h;
}

QString PasswordHasher::Hash(const QString& password) const
{
    if (password.isEmpty())
        throw EDatabaseError(QCoreApplication::translate("Passwords", "An empty password is never stored"));
    // Catches a hasher that did not come from ForStore, whose salt is still empty.
    if (salt_.size() != crypto_pwhash_SALTBYTES)
        throw EDatabaseError(QCoreApplication::translate("Passwords", "The password hasher has no salt"));
    InitSodium();
    QByteArray utf8 = password.toUtf8();
    unsigned char out[kHashBytes];
    const int rc = crypto_pwhash(out, sizeof out, utf8.constData(), qulonglong(utf8.size()),
                                 reinterpret_cast<const unsigned char*>(salt_.constData()), opsLimit_, memLimit_,
                                 crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before the result is checked, so the password's bytes are cleared on failure too.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        throw EDatabaseError(QCoreApplication::translate("Passwords", "Not enough memory to check the password"));
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
    sodium_memzero(out, sizeof out);
    return hex;
}

// Hash does not call this, so code that stores a new password must call it first. Both limits have
// to hold: t=3 with 16 MiB is refused.
void PasswordHasher::RequireAcceptedStrength() const
{
    if (opsLimit_ >= MinOpsLimit && memLimit_ >= MinMemLimit)
        return;
    // Kept fractional so that a value just under the limit shows as such: 19000000 bytes print as
    // 18.1198, not 19.
    const QString mib = QString::number(double(memLimit_) / (1024.0 * 1024.0), 'g', 6);
    throw EDatabaseError(QCoreApplication::translate("Passwords", "The store's password hash parameters (Argon2id t=%1, m=%2 MiB) are below "
                                        "the accepted minimum (t >= %3, m >= %4 MiB); no new password is hashed "
                                        "with them. Passwords set earlier still sign in; a store made anew with "
                                        "\"uchebnik-admin init\" or \"import\" has sound values")
                             .arg(opsLimit_)
                             .arg(mib)
                             .arg(MinOpsLimit)
                             .arg(MinMemLimit / (1024 * 1024)));
}

QVariant PasswordHasher::LookupValue(const QString& password) const
{
    // Returns before Hash, which would raise an error on an empty password.
    if (password.isEmpty())
        return QVariant(); // binds NULL: "pas = NULL" matches no row
    return Hash(password);
}
