#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class CopyStore {
    Q_DECLARE_TR_FUNCTIONS(CopyStore)
};

struct CopiedTable {
    QString table;
    int rows = 0;
};

struct CopyReport {
    QString server; // where the rows went, for messages
    QList<CopiedTable> tables;
    QStringList keysLoaded;  // the otwet.txt files whose keys went to the server
    QStringList keysMissing; // tests that got no key, one line each
};

// Copies the workstation store of `dir` into an empty server database: schema, every row
// with its row key, the password salt and cost (so the old passwords still sign in), the
// student role's rights; one transaction, committed only when every table holds as many
// rows as the source. Raises EToolError or EDatabaseError; nothing stays on failure.
CopyReport CopyStoreToServer(const QString& dir, const QString& server);
