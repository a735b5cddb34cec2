#pragma once
// Where the program's files are found and kept: beside the program for a portable copy, in the
// installed data folder and the user's own folders of the desktop for an installed one.
#include <functional>
#include <string>

// The name of the program's own folder under share/ and in the per-user folders.
inline constexpr const char* ProgramFolderName = "wyrbuilder";

// Every folder ends with '/'.
struct TFileLocations
{
    // The shipped, read-only data: "wyrbuild.dat", the preview pictures gifs/, the sample site.
    std::string DataDir;
    // True when the user's files are kept beside the program, as a portable copy does.
    bool Portable = true;
    // "uploader.dat", "uploaders.dat" and the preview page "check.htm".
    std::string UserDataDir;
    // "settings.ini".
    std::string UserConfigDir;
};

// What the decision looks at, replaceable in tests.
struct TLocationProbe
{
    std::function<bool(const std::string& file)> IsFile;
    std::function<bool(const std::string& dir)> CanWrite;
    std::function<std::string(const char* name)> Env; // "" when unset
};

// The probe of the real file system and environment.
TLocationProbe SystemProbe();

// The rule, from the program's folder (ending with '/'):
// 1. When the program's folder holds "wyrbuild.dat", the data is read from there, and when the
//    user may also write to that folder, his files are kept there too (a portable copy).
// 2. Otherwise, when "wyrbuild.dat" is in the installed data folder found from the program's
//    folder (bin/../share/wyrbuilder/), the data is read from there.
// 3. Otherwise nothing is installed: the data is looked for beside the program, as in 1.
// In every other case than the portable one the user's files live in the per-user folders:
// $XDG_DATA_HOME/wyrbuilder (default ~/.local/share/wyrbuilder) and $XDG_CONFIG_HOME/wyrbuilder
// (default ~/.config/wyrbuilder). An installed bin/ never holds "wyrbuild.dat", so an installed
// copy is never taken for a portable one, even by root, who may write everywhere.
TFileLocations DecideFileLocations(const std::string& programDir, const TLocationProbe& probe);

// The decision for the running program, made afresh on every call (two look-ups), so that it
// follows the files as they are.
TFileLocations FileLocations();

// The reference data file: beside the program, or in the installed data folder.
std::string ReferenceFileName();

// The per-user folders of the desktop for this program, by the XDG rule (relative values of the
// variables are ignored, as that rule says).
std::string UserDataFolder(const TLocationProbe& probe);
std::string UserConfigFolder(const TLocationProbe& probe);

// Where a user file is read (forWriting false) or written. Normally in where.UserDataDir; but a
// copy whose own folder holds the data and cannot be written (a read-only medium, a shared
// folder) may still hold the user's files beside the program, as an earlier portable use left
// them: such a file is read there and, while it can be written, written there too. A copy in the
// per-user folder wins for reading only while the one beside the program cannot be written.
std::string UserFilePath(const TFileLocations& where, const std::string& programDir,
                         const std::string& name, bool forWriting, const TLocationProbe& probe);

// A user file's full name: "uploader.dat", "uploaders.dat", "check.htm" in the user data folder
// (UserFilePath).
std::string UserDataFile(const std::string& name);
// The same, creating the folder first when it is missing: for writing.
// Throws EVTNError("Unable to write to " + the file's full name) when the folder cannot be made.
std::string UserDataFileForWriting(const std::string& name);

// The preview page's full name, in a folder where the pictures it names (gifs/) are found: for
// an installed copy a link gifs -> the installed pictures is made beside the page when missing.
// Throws EVTNError("Unable to write to " + the page's full name) when the folder cannot be made.
std::string PreparePreviewPage();
