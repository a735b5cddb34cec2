-- A sample site for trying the program in database mode and for the tests: every group,
-- category, platform and compiler is used; some Component/Code files point at other files'
-- versions through their compiler text columns.
BEGIN;
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('d10', 'Delphi 1.0', 1);
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('d20', 'Delphi 2.0', 2);
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('d30', 'Delphi 3.0', 3);
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('c10', 'C++Builder 1.0', 4);
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('d40', 'Delphi 4.0', 5);
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('c30', 'C++Builder 3.0', 6);
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('j10', 'JBuilder 1.0', 7);
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('d50', 'Delphi 5.0', 8);
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('c40', 'C++Builder 4.0', 9);
INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('k10', 'Kylix 1.0', 10);
INSERT INTO FILESGRP (FileGrpID, FileGrpName, VTNDir) VALUES (1, 'Component/Code', '');
INSERT INTO FILESGRP (FileGrpID, FileGrpName, VTNDir) VALUES (2, 'Tools', 'tools');
INSERT INTO FILESGRP (FileGrpID, FileGrpName, VTNDir) VALUES (3, 'Applications', 'apps');
INSERT INTO FILESGRP (FileGrpID, FileGrpName, VTNDir) VALUES (4, 'Documents', 'docs');
INSERT INTO FILESGRP (FileGrpID, FileGrpName, VTNDir) VALUES (5, 'Demos', 'demos');
INSERT INTO FILESGRP (FileGrpID, FileGrpName, VTNDir) VALUES (6, 'Database Utilities', 'dbutil');
INSERT INTO FILESPLT (PlatformID, PlatformName) VALUES (1, 'Win 3.1');
INSERT INTO FILESPLT (PlatformID, PlatformName) VALUES (2, 'Win 95/98');
INSERT INTO FILESPLT (PlatformID, PlatformName) VALUES (3, 'Win NT');
INSERT INTO FILESPLT (PlatformID, PlatformName) VALUES (4, 'Win 95/98/NT');
INSERT INTO FILESPLT (PlatformID, PlatformName) VALUES (5, 'Linux');
INSERT INTO FILESPLT (PlatformID, PlatformName) VALUES (6, 'Any');
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (1, 'Buttons', 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (2, 'Grids', 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (3, 'Dialogs', 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (4, 'Database-aware', 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (5, 'Internet', 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (6, 'Graphics', 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (7, 'System', 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (8, 'Editors', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (9, 'Installers', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (10, 'Debuggers', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (11, 'Games', 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (12, 'Utilities', 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (13, 'Tutorials', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (14, 'Articles', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (15, 'Samples', 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (16, 'BDE Tools', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO FILESCAT (FileCatID, FileCatName, FileGrpID, d10, d20, d30, c10, d40, c30, j10, d50, c40, k10) VALUES (17, 'Converters', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO SITESCAT (SiteCatID, Description) VALUES (1, 'Freelance');
INSERT INTO SITESCAT (SiteCatID, Description) VALUES (2, 'Company');
INSERT INTO SITESCAT (SiteCatID, Description) VALUES (3, 'Student');
INSERT INTO SITESCAT (SiteCatID, Description) VALUES (4, 'Shareware author');
INSERT INTO SITESCAT (SiteCatID, Description) VALUES (5, 'Site staff');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (100, 'Anna Novak', 'Novak Software, Lyon', 'anna.0@example.org', 'http://www.example.org/~0', 1, 'Writes components since 1990.
Answers mail in English and Czech.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (101, 'Boris Berg', NULL, 'boris.1@example.org', 'http://www.example.org/~1', 2, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (102, 'Carl Lindqvist', 'Lindqvist Software, Oslo', NULL, NULL, 3, 'Writes components since 1992.
Answers mail in English.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (103, 'Dana O''Brien', 'O''Brien Software, Graz', 'dana.3@example.org', 'http://www.example.org/~3', NULL, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (104, 'Erik Keller', 'Keller Software, Gdansk', 'erik.4@example.org', 'http://www.example.org/~4', 5, 'Writes components since 1994.
Answers mail in English and Czech.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (105, 'Fiona Moreau', NULL, 'fiona.5@example.org', NULL, 1, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (106, 'Gerd Hansen', 'Hansen Software, Prague', 'gerd.6@example.org', 'http://www.example.org/~6', 2, 'Writes components since 1996.
Answers mail in English.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (107, 'Hanne Dvořák', 'Dvořák Software, Prague', NULL, 'http://www.example.org/~7', 3, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (108, 'Ivan Schmidt', 'Schmidt Software, Porto', 'ivan.8@example.org', NULL, 99, 'Writes components since 1998.
Answers mail in English and Czech.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (109, 'Jana Rossi', NULL, 'jana.9@example.org', 'http://www.example.org/~9', NULL, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (110, 'Klaus Kowalski', 'Kowalski Software, Turin', 'klaus.10@example.org', 'http://www.example.org/~10', 1, 'Writes components since 1991.
Answers mail in English.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (111, 'Lena Ferreira', 'Ferreira Software, Prague', 'lena.11@example.org', NULL, 2, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (112, 'Marek Müller', 'Müller Software, Lyon', NULL, 'http://www.example.org/~12', 3, 'Writes components since 1993.
Answers mail in English and Czech.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (113, 'Nina Janssen', NULL, 'nina.13@example.org', 'http://www.example.org/~13', 4, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (114, 'Olaf Petrov', 'Petrov Software, Turin', 'olaf.14@example.org', NULL, 5, 'Writes components since 1995.
Answers mail in English.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (115, 'Petra Haas', 'Haas Software, Prague', 'petra.15@example.org', 'http://www.example.org/~15', NULL, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (116, 'Quentin Weiss', 'Weiss Software, Turin', 'quentin.16@example.org', 'http://www.example.org/~16', 2, 'Writes components since 1997.
Answers mail in English and Czech.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (117, 'Rosa Costa', NULL, NULL, NULL, 3, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (118, 'Sven Nilsson', 'Nilsson Software, Oslo', 'sven.18@example.org', 'http://www.example.org/~18', 4, 'Writes components since 1990.
Answers mail in English.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (119, 'Tereza Horák', 'Horák Software, Prague', 'tereza.19@example.org', 'http://www.example.org/~19', 5, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (120, 'Uwe Meyer', 'Meyer Software, Prague', 'uwe.20@example.org', NULL, 1, 'Writes components since 1992.
Answers mail in English and Czech.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (121, 'Vera Bauer', NULL, 'vera.21@example.org', 'http://www.example.org/~21', NULL, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (122, 'Walter Laurent', 'Laurent Software, Graz', NULL, 'http://www.example.org/~22', 3, 'Writes components since 1994.
Answers mail in English.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (123, 'Xenia Svoboda', 'Svoboda Software, Graz', 'xenia.23@example.org', NULL, 4, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (124, 'Yorick Ricci', 'Ricci Software, Prague', 'yorick.24@example.org', 'http://www.example.org/~24', 5, 'Writes components since 1996.
Answers mail in English and Czech.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (125, 'Zofia Fischer', NULL, 'zofia.25@example.org', 'http://www.example.org/~25', 1, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (126, 'Andrés Núñez', 'Núñez Software, Oslo', 'andrs.26@example.org', NULL, 2, 'Writes components since 1998.
Answers mail in English.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (127, 'Joël Lefèvre', 'Lefèvre Software, Prague', NULL, 'http://www.example.org/~27', NULL, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (128, 'Søren Jørgensen', 'Jørgensen Software, Turin', 'sren.28@example.org', 'http://www.example.org/~28', 4, 'Writes components since 1991.
Answers mail in English and Czech.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (129, 'François Dubois', NULL, 'franois.29@example.org', NULL, 5, NULL);
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (130, 'Björn Ström', 'Ström Software, Graz', 'bjrn.30@example.org', 'http://www.example.org/~30', 1, 'Writes components since 1993.
Answers mail in English.');
INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) VALUES (131, 'Mikaël Garnier', 'Garnier Software, Prague', 'mikal.31@example.org', 'http://www.example.org/~31', 2, NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1001, 'rxbuttons.zip', '', 1, 1, 1, 0, 1, 'RxButtons: a buttons component.
With demo and help file.', 'Shareware', '1.0', 'rxbuttons.txt', 1, '', 0, '', 1, '', 1, '', 0, '1008', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1002, 'fastgrid.zip', '', 1, 2, 2, 1, 0, 'FastGrid: a grids component.
With demo and help file.', 'Freeware', '2.1', NULL, 0, '', 1, '', 1, '', 0, '1008', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1003, 'treecombo.zip', '', 1, 3, 3, 0, 1, 'TreeCombo: a dialogs component.
With demo and help file.', 'Shareware', '3.2', NULL, 1, '', 1, '', 0, '1008', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1004, 'maskdialogs.zip', '', 1, 4, NULL, 1, 0, 'MaskDialogs: a database-aware component.
With demo and help file.', 'Freeware', '4.3', NULL, 1, '', 0, '1008', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1005, 'dbnavplus.zip', '', 1, 5, 5, 0, 1, 'DBNavPlus: a internet component.
With demo and help file.', 'Shareware', '1.4', NULL, 0, '1008', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1046');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1006, 'httpget.zip', '', 1, 6, 6, 1, 0, 'HttpGet: a graphics component.
With demo and help file.', 'Freeware', '2.5', 'httpget.txt', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1007, 'imagelib.zip', '', 1, 7, 1, 0, 1, 'ImageLib: a system component.
With demo and help file.', 'Shareware', '3.6', NULL, 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1008, 'systray.zip', '', 1, 1, 2, 1, 0, 'SysTray: a buttons component.
With demo and help file.', 'Freeware', '4.7', NULL, 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1020');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1009, 'richmemo.zip', '', 1, 2, 3, 0, 1, 'RichMemo: a grids component.
With demo and help file.', 'Shareware', '1.8', NULL, 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1020', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1010, 'colorpicker.zip', '', 1, 3, 4, 1, 0, 'ColorPicker: a dialogs component.
With demo and help file.', 'Freeware', '2.9', NULL, 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1020', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1011, 'tabsetex.zip', '', 1, 4, NULL, 0, 1, 'TabSetEx: a database-aware component.
With demo and help file.', 'Shareware', '3.0', 'tabsetex.txt', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1020', 1, '', 1, '', 0, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1012, 'calcedit.zip', '', 1, 5, 6, 1, 0, 'CalcEdit: a internet component.
With demo and help file.', 'Freeware', '4.1', NULL, 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1020', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1013, 'splitterpro.zip', '', 1, 6, 1, 0, 1, 'SplitterPro: a graphics component.
With demo and help file.', 'Shareware', '1.2', NULL, 1, '', 0, '', 1, '', 1, '', 0, '1020', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1014, 'ledlabel.zip', '', 1, 7, 2, 1, 0, 'LedLabel: a system component.
With demo and help file.', 'Freeware', '2.3', NULL, 0, '', 1, '', 1, '', 0, '1020', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1015, 'dblookuptree.zip', '', 1, 1, 3, 0, 1, 'DBLookupTree: a buttons component.
With demo and help file.', 'Shareware', '3.4', NULL, 1, '', 1, '', 0, '1020', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1016, 'ftpclient.zip', '', 1, 2, 4, 1, 0, 'FtpClient: a grids component.
With demo and help file.', 'Freeware', '4.5', 'ftpclient.txt', 1, '', 0, '1020', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1017, 'gifimage.zip', '', 1, 3, 5, 0, 1, 'GifImage: a dialogs component.
With demo and help file.', 'Shareware', '1.6', NULL, 0, '1020', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1054');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1018, 'hotkeys.zip', '', 1, 4, NULL, 1, 0, 'Hotkeys: a database-aware component.
With demo and help file.', 'Freeware', '2.7', NULL, 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1019, 'regeditor.zip', '', 1, 5, 1, 0, 1, 'RegEditor: a internet component.
With demo and help file.', 'Shareware', '3.8', NULL, 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1020, 'shapebutton.zip', '', 1, 6, 2, 1, 0, 'ShapeButton: a graphics component.
With demo and help file.', 'Freeware', '4.9', NULL, 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1032');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1021, 'statusbarex.zip', '', 1, 7, 3, 0, 1, 'StatusBarEx: a system component.
With demo and help file.', 'Shareware', '1.0', 'statusbarex.txt', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1032', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1022, 'toolpanel.zip', '', 1, 1, 4, 1, 0, 'ToolPanel: a buttons component.
With demo and help file.', 'Freeware', '2.1', NULL, 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1032', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1023, 'dirtree.zip', '', 1, 2, 5, 0, 1, 'DirTree: a grids component.
With demo and help file.', 'Shareware', '3.2', NULL, 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1032', 1, '', 1, '', 0, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1024, 'csvgrid.zip', '', 1, 3, 6, 1, 0, 'CsvGrid: a dialogs component.
With demo and help file.', 'Freeware', '4.3', NULL, 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1032', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1025, 'printpreview.zip', '', 1, 4, NULL, 0, 1, 'PrintPreview: a database-aware component.
With demo and help file.', 'Shareware', '1.4', NULL, 1, '', 0, '', 1, '', 1, '', 0, '1032', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1026, 'mailsender.zip', '', 1, 5, 2, 1, 0, 'MailSender: a internet component.
With demo and help file.', 'Freeware', '2.5', 'mailsender.txt', 0, '', 1, '', 1, '', 0, '1032', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1027, 'gauges.zip', '', 1, 6, 3, 0, 1, 'Gauges: a graphics component.
With demo and help file.', 'Shareware', '3.6', NULL, 1, '', 1, '', 0, '1032', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1028, 'smtplite.zip', '', 1, 7, 4, 1, 0, 'SmtpLite: a system component.
With demo and help file.', 'Freeware', '4.7', NULL, 1, '', 0, '1032', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1029, 'zipstream.zip', '', 1, 1, 5, 0, 1, 'ZipStream: a buttons component.
With demo and help file.', 'Shareware', '1.8', NULL, 0, '1032', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1062');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1030, 'spineditex.zip', '', 1, 2, 6, 1, 0, 'SpinEditEx: a grids component.
With demo and help file.', 'Freeware', '2.9', NULL, 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1031, 'inistore.zip', '', 1, 3, 1, 0, 1, 'IniStore: a dialogs component.
With demo and help file.', 'Shareware', '3.0', 'inistore.txt', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1032, 'ticker.zip', '', 1, 4, NULL, 1, 0, 'Ticker: a database-aware component.
With demo and help file.', 'Freeware', '4.1', NULL, 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1004');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1033, 'dbchart.zip', '', 1, 5, 3, 0, 1, 'DbChart: a internet component.
With demo and help file.', 'Shareware', '1.2', NULL, 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1004', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1034, 'scrolltext.zip', '', 1, 6, 4, 1, 0, 'ScrollText: a graphics component.
With demo and help file.', 'Freeware', '2.3', NULL, 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1004', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1035, 'fontbox.zip', '', 1, 7, 5, 0, 1, 'FontBox: a system component.
With demo and help file.', 'Shareware', '3.4', NULL, 0, '', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1004', 1, '', 1, '', 0, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1036, 'outline98.zip', '', 1, 1, 6, 1, 0, 'Outline98: a buttons component.
With demo and help file.', 'Freeware', '4.5', 'outline98.txt', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '1004', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1037, 'querybuilder.zip', '', 1, 2, 1, 0, 1, 'QueryBuilder: a grids component.
With demo and help file.', 'Shareware', '1.6', NULL, 1, '', 0, '', 1, '', 1, '', 0, '1004', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1038, 'paneldock.zip', '', 1, 3, 2, 1, 0, 'PanelDock: a dialogs component.
With demo and help file.', 'Freeware', '2.7', NULL, 0, '', 1, '', 1, '', 0, '1004', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1039, 'bitbtnplus.zip', '', 1, 4, NULL, 0, 1, 'BitBtnPlus: a database-aware component.
With demo and help file.', 'Shareware', '3.8', NULL, 1, '', 1, '', 0, '1004', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a, d50, d50a, c40, c40a, k10, k10a) VALUES (1040, 'pathedit.zip', '', 1, 5, 4, 1, 0, 'PathEdit: a internet component.
With demo and help file.', 'Freeware', '4.9', NULL, 1, '', 0, '1004', 1, '', 1, '', 0, '', 1, '', 1, '', 0, '', 1, '', 1, '');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1041, 'resource.zip', 'tools', 2, 8, 3, 0, 0, 'Resource Workshop Plus.', 'Shareware', '1.0', 'resource.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1042, 'formconv.zip', 'tools', 2, 9, 4, 1, 1, 'Form Converter.', 'Freeware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1043, 'unitdepe.zip', 'tools', 2, 10, NULL, 0, 0, 'Unit Dependency Viewer.', 'Shareware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1044, 'codeform.zip', 'tools', 2, 8, 6, 1, 1, 'Code Formatter.', 'Freeware', '1.0', 'codeform.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1045, 'setupbui.zip', 'tools', 2, 9, 1, 0, 0, 'Setup Builder.', 'Shareware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1046, 'http://www.example.com/breakpoi.zip', 'tools', 2, 10, 2, 1, 1, 'Breakpoint Manager.', 'Freeware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1047, 'versions.zip', 'tools', 2, 8, 3, 0, 0, 'Version Stamper.', 'Shareware', '1.0', 'versions.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1048, 'helpcomp.zip', 'tools', 2, 9, 4, 1, 1, 'Help Compiler Front-end.', 'Freeware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1049, 'mineswee.zip', 'apps', 3, 11, 4, 1, 0, 'Mine Sweeper 3D.', 'Freeware', '1.0', 'mineswee.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1050, 'diskclea.zip', 'apps', 3, 12, 5, 0, 1, 'Disk Cleaner.', 'Shareware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1051, 'textstat.zip', 'apps', 3, 11, NULL, 1, 0, 'Text Stats.', 'Freeware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1052, 'clipboar.zip', 'apps', 3, 12, 1, 0, 1, 'Clipboard Keeper.', 'Shareware', '1.0', 'clipboar.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1053, 'backupno.zip', 'apps', 3, 11, 2, 1, 0, 'Backup Now.', 'Freeware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1054, 'http://www.example.com/tinymail.zip', 'apps', 3, 12, 3, 0, 1, 'Tiny Mailer.', 'Shareware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1055, 'photoalb.zip', 'apps', 3, 11, 4, 1, 0, 'Photo Album.', 'Freeware', '1.0', 'photoalb.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1056, 'calendar.zip', 'apps', 3, 12, 5, 0, 1, 'Calendar Pro.', 'Shareware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1057, 'componen.zip', 'docs', 4, 13, 5, 0, 0, 'Component Writing Guide.', 'Shareware', '1.0', 'componen.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1058, 'threadsi.zip', 'docs', 4, 14, 6, 1, 1, 'Threads in Practice.', 'Freeware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1059, 'bdetips.zip', 'docs', 4, 13, NULL, 0, 0, 'BDE Tips.', 'Shareware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1060, 'optimizi.zip', 'docs', 4, 14, 2, 1, 1, 'Optimizing Pascal.', 'Freeware', '1.0', 'optimizi.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1061, 'packages.zip', 'docs', 4, 13, 3, 0, 0, 'Packages Explained.', 'Shareware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1062, 'http://www.example.com/debuggin.zip', 'docs', 4, 14, 4, 1, 1, 'Debugging Tricks.', 'Freeware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1063, 'thevclin.zip', 'docs', 4, 13, 5, 0, 0, 'The VCL Inside.', 'Shareware', '1.0', 'thevclin.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1064, 'sqlforbe.zip', 'docs', 4, 14, 6, 1, 1, 'SQL for Beginners.', 'Freeware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1065, 'raytrace.zip', 'demos', 5, 15, 6, 1, 0, 'Ray Tracer Demo.', 'Freeware', '1.0', 'raytrace.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1066, 'spritede.zip', 'demos', 5, 15, 1, 0, 1, 'Sprite Demo.', 'Shareware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1067, 'socketch.zip', 'demos', 5, 15, NULL, 1, 0, 'Socket Chat Demo.', 'Freeware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1068, 'oleautom.zip', 'demos', 5, 15, 3, 0, 1, 'OLE Automation Demo.', 'Shareware', '1.0', 'oleautom.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1069, 'dragandd.zip', 'demos', 5, 15, 4, 1, 0, 'Drag and Drop Demo.', 'Freeware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1070, 'http://www.example.com/ownerdra.zip', 'demos', 5, 15, 5, 0, 1, 'Owner Draw Demo.', 'Shareware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1071, 'printing.zip', 'demos', 5, 15, 6, 1, 0, 'Printing Demo.', 'Freeware', '1.0', 'printing.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1072, 'threadpo.zip', 'demos', 5, 15, 1, 0, 1, 'Thread Pool Demo.', 'Shareware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1073, 'tablerep.zip', 'dbutil', 6, 16, 1, 0, 0, 'Table Repair.', 'Shareware', '1.0', 'tablerep.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1074, 'aliasman.zip', 'dbutil', 6, 17, 2, 1, 1, 'Alias Manager.', 'Freeware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1075, 'paradoxt.zip', 'dbutil', 6, 16, NULL, 0, 0, 'Paradox to CSV.', 'Shareware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1076, 'dbfviewe.zip', 'dbutil', 6, 17, 4, 1, 1, 'DBF Viewer.', 'Freeware', '1.0', 'dbfviewe.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1077, 'indexreb.zip', 'dbutil', 6, 16, 5, 0, 0, 'Index Rebuilder.', 'Shareware', '2.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1078, 'http://www.example.com/sqlmonit.zip', 'dbutil', 6, 17, 6, 1, 1, 'SQL Monitor.', 'Freeware', '3.0', NULL);
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1079, 'schemadu.zip', 'dbutil', 6, 16, 1, 0, 0, 'Schema Dumper.', 'Shareware', '1.0', 'schemadu.txt');
INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, WithSource, Description, Condition, FileVersion, ExtDescFile) VALUES (1080, 'password.zip', 'dbutil', 6, 17, 2, 1, 1, 'Password Remover.', 'Freeware', '2.0', NULL);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1001, 100);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1002, 107);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1002, 112);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1003, 114);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1003, 119);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1003, 124);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1004, 121);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1005, 101);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1005, 128);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1006, 103);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1006, 108);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1006, 113);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1007, 110);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1008, 117);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1008, 122);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1009, 102);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1009, 124);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1009, 129);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1010, 131);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1011, 106);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1011, 111);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1012, 113);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1012, 118);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1012, 123);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1013, 120);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1014, 100);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1014, 127);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1015, 102);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1015, 107);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1015, 112);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1016, 109);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1017, 116);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1017, 121);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1018, 101);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1018, 123);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1018, 128);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1019, 130);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1020, 105);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1020, 110);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1021, 112);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1021, 117);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1021, 122);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1022, 119);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1023, 126);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1023, 131);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1024, 101);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1024, 106);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1024, 111);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1025, 108);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1026, 115);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1026, 120);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1027, 100);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1027, 122);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1027, 127);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1028, 129);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1029, 104);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1029, 109);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1030, 111);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1030, 116);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1030, 121);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1031, 118);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1032, 125);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1032, 130);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1033, 100);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1033, 105);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1033, 110);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1034, 107);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1035, 114);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1035, 119);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1036, 121);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1036, 126);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1036, 131);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1037, 128);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1038, 103);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1038, 108);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1039, 110);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1039, 115);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1039, 120);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1040, 117);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1041, 124);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1041, 129);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1042, 104);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1042, 109);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1042, 131);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1043, 106);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1044, 113);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1044, 118);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1045, 120);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1045, 125);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1045, 130);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1046, 127);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1047, 102);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1047, 107);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1048, 109);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1048, 114);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1048, 119);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1049, 116);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1050, 123);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1050, 128);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1051, 103);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1051, 108);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1051, 130);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1052, 105);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1053, 112);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1053, 117);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1054, 119);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1054, 124);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1054, 129);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1055, 126);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1056, 101);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1056, 106);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1057, 108);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1057, 113);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1057, 118);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1058, 115);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1059, 122);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1059, 127);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1060, 102);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1060, 107);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1060, 129);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1061, 104);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1062, 111);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1062, 116);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1063, 118);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1063, 123);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1063, 128);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1064, 125);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1065, 100);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1065, 105);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1066, 107);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1066, 112);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1066, 117);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1067, 114);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1068, 121);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1068, 126);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1069, 101);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1069, 106);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1069, 128);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1070, 103);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1071, 110);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1071, 115);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1072, 117);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1072, 122);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1072, 127);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1073, 124);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1074, 104);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1074, 131);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1075, 106);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1075, 111);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1075, 116);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1076, 113);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1077, 120);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1077, 125);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1078, 100);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1078, 105);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1078, 127);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1079, 102);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1080, 109);
INSERT INTO FILESAUT (FileID, AuthorID) VALUES (1080, 114);
COMMIT;
