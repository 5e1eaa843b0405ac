#pragma once

#include <string>

// True when the file at path (UTF-8) opens read-only as an SQLite database
// and counting the rows of SavedSessions yields a row. Never creates a file.
bool HasSavedSessionsTable(const std::string& path);
