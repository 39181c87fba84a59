// Leaves a hot rollback journal beside a store, as a writer killed in the middle of a
// transaction does: usage hot_journal STORE. The store's pages are changed on disk (a
// one-page cache spills them) and the process kills itself before the commit.
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hot_journal STORE\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    const std::string filler(3000, 'x');
    std::string sql = "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN;";
    for (int i = 0; i < 200; ++i)
        sql += "INSERT INTO Woprosi (Komu, Wopros) VALUES ('hot', '" + filler + "');";
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    std::raise(SIGKILL);
    return 1;
}
