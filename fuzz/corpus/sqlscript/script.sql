-- A comment; with a semicolon
CREATE TABLE "FILES.DB" (FileID INTEGER PRIMARY KEY, [File Name] TEXT, Note TEXT);
INSERT INTO "FILES.DB" VALUES (1, 'it''s; quoted', 'two -- dashes');
INSERT INTO [FILES.DB] VALUES (2, 'Zürich', NULL) ;;
SELECT * FROM "FILES.DB" WHERE Note = 'unterminated;
