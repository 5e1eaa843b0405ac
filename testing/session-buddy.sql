-- Session Buddy's tables as the extension creates them, with its seed row.
-- Read by the tests and by scripts/make-demo-home.py.
CREATE TABLE __WebKitDatabaseInfoTable__ (key TEXT NOT NULL ON CONFLICT FAIL UNIQUE ON CONFLICT REPLACE,value TEXT NOT NULL ON CONFLICT FAIL);
INSERT INTO __WebKitDatabaseInfoTable__ VALUES('WebKitDatabaseVersionKey','1.0');
CREATE TABLE Settings (key TEXT PRIMARY KEY, value NUMERIC);
INSERT INTO Settings VALUES('dbSetupStatus', 20);
CREATE TABLE UserSettings (key TEXT PRIMARY KEY, value NUMERIC);
CREATE TABLE Undo (id INTEGER PRIMARY KEY AUTOINCREMENT, creationDateTime NUMERIC, tabIdentifier TEXT, action TEXT, description TEXT, register1 TEXT, register2 TEXT, register3 TEXT, register4 TEXT, register5 TEXT);
CREATE TABLE SavedSessions (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, generationDateTime NUMERIC, creationDateTime NUMERIC, modificationDateTime NUMERIC, tags TEXT, users TEXT, deleted TEXT, thumbnail TEXT, windows TEXT, unfilteredWindowCount INTEGER, filteredWindowCount INTEGER, unfilteredTabCount INTEGER, filteredTabCount INTEGER);
CREATE TABLE PreviousSessions (id INTEGER PRIMARY KEY AUTOINCREMENT, recordingDateTime NUMERIC, creationDateTime NUMERIC, users TEXT, deleted TEXT, thumbnail TEXT, windows TEXT, unfilteredWindowCount INTEGER, filteredWindowCount INTEGER, unfilteredTabCount INTEGER, filteredTabCount INTEGER);
INSERT INTO SavedSessions VALUES(NULL,'Session Buddy','2021-03-19T02:48:39.620Z','2021-03-19T02:48:39.620Z','2021-03-19T02:48:39.620Z','',NULL,'false','0123456789abcdef0123456789abcdef','[{"nx_title":"Session Buddy","state":"normal","type":"normal","tabs":[{"favIconUrl":"","pinned":false,"title":"Session Buddy","url":"https://sessionbuddy.com/"}]}]',1,0,1,0);
