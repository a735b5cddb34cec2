#pragma once
// The folder in which a description was last opened or saved through a file dialog, kept in the
// section "Folders" of "settings.ini" so that the next dialog, in this run or the next, starts
// there.
#include <QString>

// The folder kept, or an empty text when none is kept or it is no longer a folder (the dialog
// then starts where it would anyway).
QString LastDescriptionFolder();
// Keeps the folder of the chosen file. A "settings.ini" that cannot be written only means the
// next dialog starts elsewhere.
void KeepDescriptionFolder(const QString& chosenFile);
