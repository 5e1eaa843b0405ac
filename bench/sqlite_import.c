/* The benchmark's SQLite-alone importer: the database work of vandrel-cli
 * import and nothing else. The rows are taken ready-made from a store that
 * vandrel-cli imported into (those from FIRST_ID on), then each is written
 * into TARGET as the Python importer writes it: open, INSERT, close, in
 * autocommit, so that each row is a transaction of its own.
 *
 * Usage: sqlite_import SOURCE_DB FIRST_ID TARGET_DB
 */
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>

static const char kInsert[] =
    "INSERT INTO SavedSessions (id, name, generationDateTime, creationDateTime, "
    "modificationDateTime, tags, users, deleted, thumbnail, windows, unfilteredWindowCount, "
    "filteredWindowCount, unfilteredTabCount, filteredTabCount) "
    "VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

/* Writes the current row of rows (its 13 columns after the id) into the
 * database at target; 0 on success. */
static int InsertRow(sqlite3_stmt* rows, const char* target)
{
    sqlite3* database = NULL;
    sqlite3_stmt* insert = NULL;
    int result = sqlite3_open_v2(target, &database, SQLITE_OPEN_READWRITE, NULL);
    if (result == SQLITE_OK)
        result = sqlite3_prepare_v2(database, kInsert, -1, &insert, NULL);
    for (int column = 0; result == SQLITE_OK && column < 13; ++column)
        result = sqlite3_bind_value(insert, column + 1, sqlite3_column_value(rows, column));
    if (result == SQLITE_OK)
        result = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    if (result != SQLITE_OK)
        fprintf(stderr, "sqlite_import: %s\n", sqlite3_errmsg(database));
    sqlite3_finalize(insert);
    sqlite3_close(database);
    return result;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s SOURCE_DB FIRST_ID TARGET_DB\n", argv[0]);
        return 2;
    }
    sqlite3* source = NULL;
    sqlite3_stmt* rows = NULL;
    if (sqlite3_open_v2(argv[1], &source, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK
        || sqlite3_prepare_v2(source,
                              "SELECT name, generationDateTime, creationDateTime, "
                              "modificationDateTime, tags, users, deleted, thumbnail, windows, "
                              "unfilteredWindowCount, filteredWindowCount, unfilteredTabCount, "
                              "filteredTabCount FROM SavedSessions WHERE id >= ? ORDER BY id",
                              -1, &rows, NULL)
            != SQLITE_OK) {
        fprintf(stderr, "sqlite_import: %s\n", sqlite3_errmsg(source));
        sqlite3_close(source);
        return 1;
    }
    sqlite3_bind_int64(rows, 1, strtoll(argv[2], NULL, 10));
    int imported = 0;
    int failed = 0;
    while (!failed && sqlite3_step(rows) == SQLITE_ROW) {
        failed = InsertRow(rows, argv[3]) != SQLITE_OK;
        imported += !failed;
    }
    sqlite3_finalize(rows);
    sqlite3_close(source);
    printf("%d imported\n", imported);
    return failed || imported == 0;
}
