-- The site database of the Vantorin. Each table keeps the name the site's tools know it by
-- (FILES for FILES.DB, ...); a view named like the table's file ("FILES.DB") lets the maintainer's
-- queries, such as SELECT * FROM "Files.db" WHERE FileGrpID = 1, run as typed. The views are
-- needed because Qt's SQLite driver cannot open a table whose name holds a dot.
--
-- Booleans are stored as 0 and 1. Every named order is an index called <table>_<order>; the
-- program looks an order up by the part after the underscore, without regard to letter case.
-- Names sort without regard to letter case. Columns that an order walks are NOT NULL, so the
-- walk can resume after any row. Indexes that only keep a rule (unique names) are not named
-- after their table, so they are no orders.

CREATE TABLE FILESGRP (
    FileGrpID   INTEGER PRIMARY KEY,
    FileGrpName TEXT NOT NULL COLLATE NOCASE,
    VTNDir      TEXT NOT NULL DEFAULT ''
);
CREATE INDEX FILESGRP_ByFileGrpName ON FILESGRP (FileGrpName COLLATE NOCASE);

CREATE TABLE VTNCOMP (
    CompilerID   TEXT PRIMARY KEY NOT NULL,
    Compilername TEXT NOT NULL,
    SortOrder    INTEGER NOT NULL
);
CREATE INDEX VTNCOMP_byOrder ON VTNCOMP (SortOrder);
-- A .wyr file keeps a compiler's state under its name, letter case aside (not an order of
-- the table: its name lacks the table's prefix).
CREATE UNIQUE INDEX Unique_Compilername ON VTNCOMP (Compilername COLLATE NOCASE);

-- The compiler columns of a category say for which compilers' uploads it is offered: one for
-- every compiler of VTNCOMP.
CREATE TABLE FILESCAT (
    FileCatID   INTEGER PRIMARY KEY,
    FileCatName TEXT NOT NULL COLLATE NOCASE CONSTRAINT FileCatNameFilled
        CHECK (trim(FileCatName) <> ''),
    FileGrpID   INTEGER NOT NULL,
    d10 BOOLEAN NOT NULL DEFAULT 0,
    d20 BOOLEAN NOT NULL DEFAULT 0,
    d30 BOOLEAN NOT NULL DEFAULT 0,
    c10 BOOLEAN NOT NULL DEFAULT 0,
    d40 BOOLEAN NOT NULL DEFAULT 0,
    c30 BOOLEAN NOT NULL DEFAULT 0,
    j10 BOOLEAN NOT NULL DEFAULT 0,
    d50 BOOLEAN NOT NULL DEFAULT 0,
    c40 BOOLEAN NOT NULL DEFAULT 0,
    k10 BOOLEAN NOT NULL DEFAULT 0
);
CREATE INDEX FILESCAT_ByFileCatName ON FILESCAT (FileCatName COLLATE NOCASE);
CREATE INDEX FILESCAT_ByFileGrpID ON FILESCAT (FileGrpID);
-- Two maintainers adding the same category at once: the second one is refused.
CREATE UNIQUE INDEX UniqueFileCatName ON FILESCAT (FileGrpID, FileCatName COLLATE NOCASE);

CREATE TABLE FILESPLT (
    PlatformID   INTEGER PRIMARY KEY,
    PlatformName TEXT NOT NULL
);

CREATE TABLE SITESCAT (
    SiteCatID   INTEGER PRIMARY KEY,
    Description TEXT NOT NULL COLLATE NOCASE CONSTRAINT DescriptionFilled
        CHECK (trim(Description) <> '')
);
CREATE INDEX SITESCAT_byDescription ON SITESCAT (Description COLLATE NOCASE);
CREATE UNIQUE INDEX UniqueSiteCatDescription ON SITESCAT (Description COLLATE NOCASE);

CREATE TABLE AUTHORS (
    AuthorID   INTEGER PRIMARY KEY,
    AuthorName TEXT NOT NULL COLLATE NOCASE,
    Contact    TEXT,
    Email      TEXT,
    URL        TEXT,
    SiteCatID  INTEGER,
    Property   TEXT
);
CREATE INDEX AUTHORS_ByAuthorName ON AUTHORS (AuthorName COLLATE NOCASE);

-- For every compiler ID x of VTNCOMP: x says the file works with it, xa names where a version
-- for it is (the FileID of another file, or an address).
CREATE TABLE FILES (
    FileID      INTEGER PRIMARY KEY,
    FileName    TEXT NOT NULL,
    VTNDir      TEXT NOT NULL DEFAULT '',
    FileGrpID   INTEGER NOT NULL,
    FileCatID   INTEGER NOT NULL,
    PlatformID  INTEGER,
    Free        BOOLEAN NOT NULL DEFAULT 0,
    WithSource  BOOLEAN NOT NULL DEFAULT 0,
    Description TEXT NOT NULL DEFAULT '',
    Condition   TEXT NOT NULL DEFAULT '',
    FileVersion TEXT NOT NULL DEFAULT '',
    ExtDescFile TEXT,
    d10 BOOLEAN NOT NULL DEFAULT 0, d10a TEXT NOT NULL DEFAULT '',
    d20 BOOLEAN NOT NULL DEFAULT 0, d20a TEXT NOT NULL DEFAULT '',
    d30 BOOLEAN NOT NULL DEFAULT 0, d30a TEXT NOT NULL DEFAULT '',
    c10 BOOLEAN NOT NULL DEFAULT 0, c10a TEXT NOT NULL DEFAULT '',
    d40 BOOLEAN NOT NULL DEFAULT 0, d40a TEXT NOT NULL DEFAULT '',
    c30 BOOLEAN NOT NULL DEFAULT 0, c30a TEXT NOT NULL DEFAULT '',
    j10 BOOLEAN NOT NULL DEFAULT 0, j10a TEXT NOT NULL DEFAULT '',
    d50 BOOLEAN NOT NULL DEFAULT 0, d50a TEXT NOT NULL DEFAULT '',
    c40 BOOLEAN NOT NULL DEFAULT 0, c40a TEXT NOT NULL DEFAULT '',
    k10 BOOLEAN NOT NULL DEFAULT 0, k10a TEXT NOT NULL DEFAULT ''
);
CREATE INDEX FILES_ByFileID ON FILES (FileID);
CREATE INDEX FILES_ByFileGrpID ON FILES (FileGrpID);

-- One row per author of a file.
CREATE TABLE FILESAUT (
    FileID   INTEGER NOT NULL,
    AuthorID INTEGER NOT NULL,
    PRIMARY KEY (FileID, AuthorID)
);
CREATE INDEX FILESAUT_ByFileID ON FILESAUT (FileID);
CREATE INDEX FILESAUT_ByAuthorID ON FILESAUT (AuthorID);

CREATE VIEW "FILES.DB" AS SELECT * FROM FILES;
CREATE VIEW "FILESAUT.DB" AS SELECT * FROM FILESAUT;
CREATE VIEW "AUTHORS.DB" AS SELECT * FROM AUTHORS;
CREATE VIEW "SITESCAT.DB" AS SELECT * FROM SITESCAT;
CREATE VIEW "FILESGRP.DB" AS SELECT * FROM FILESGRP;
CREATE VIEW "FILESCAT.DB" AS SELECT * FROM FILESCAT;
CREATE VIEW "FILESPLT.DB" AS SELECT * FROM FILESPLT;
CREATE VIEW "VTNCOMP.DB" AS SELECT * FROM VTNCOMP;
