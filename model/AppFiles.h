#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The running program's folder, ending with the path separator. Every file kept beside the
// program is found as ApplicationDir() + its name.
std::string ApplicationDir();

// Deletes the file; says nothing when it is missing or cannot be deleted.
void EraseFile(const std::string& fileName);

// Writes the bytes to a temporary file in the target's folder that then replaces the target in
// one step, so a failed save never leaves a half-written file or loses the old one.
// - A symbolic link is followed: the file it leads to is replaced, the link stays.
// - The replaced file's permission bits are kept, its owner and group and its extended
//   attributes (an ACL among them) where the saving user may set them. Other hard links to the
//   replaced file keep its old bytes: the save makes a new file.
// - Where the folder takes no new file but the file is writable, the file is written in place:
//   its new size is reserved first, and a copy of its old bytes is kept in
//   $XDG_STATE_HOME/wyrbuilder until the new bytes are on the disk (the error names the copy).
// - Something that exists and is no regular file (a pipe, a device) is written into, not replaced;
//   a pipe that no program reads is refused ("no program is reading from it").
// - A temporary file left by a save of the same file that was killed is removed.
// Throws EVTNError("Unable to write to " + fileName + ": " + the system's reason) and removes the
// temporary file on failure.
void WriteFileAtomically(const std::string& fileName, const std::string& bytes);

// Takes a file's bytes in pieces, in order, as they are made.
class TByteSink
{
public:
    virtual ~TByteSink() = default;
    virtual void Write(std::string_view bytes) = 0;
};

// The same save for a file made in pieces: `produce` hands every byte to the sink in order, and
// the pieces go to the temporary file as they come, so a large file is never held whole. Where
// the file is written in place (see above) the pieces are gathered first. Should `produce` throw,
// the temporary file is removed, the target is left as it was, and the exception goes on.
void WriteFileAtomically(const std::string& fileName,
                         const std::function<void(TByteSink&)>& produce);

// The system's reason for a failed file operation, in the words the messages use: "permission
// denied", "no such folder", "no space left on the device", ...
std::string SystemReason(int error);
// "Unable to write to FILE: REASON"; without the reason when error is 0.
std::string UnableToWriteMessage(const std::string& fileName, int error);

// The per-user folder for the program's state: copies of files being written over, the
// description being worked on. $XDG_STATE_HOME/wyrbuilder, by default ~/.local/state/wyrbuilder;
// made (private to the user) when missing. Empty when there is no such folder to be had.
std::string StateFolder();

// A copy of the file's present bytes beside it, named FILE.old-YYYYMMDD-HHMMSS; its name.
// Throws EVTNError when no copy can be made.
std::string KeepCopyBeside(const std::string& fileName);

// Keeps the program's running copies from writing one file at the same time: an exclusive lock
// on a hidden file ".NAME.lock" beside the file (on the file itself where its folder takes no new
// file), held until destroyed. Waits up to waitMs for another copy to finish, then throws
// EVTNError("Unable to write to FILE: another copy of the program is writing it; ...").
class TFileLock
{
public:
    explicit TFileLock(const std::string& fileName, int waitMs = 10000);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    int m_fd = -1;
};

// An in-place save (see WriteFileAtomically) that did not finish: killed or cut off between
// writing the new bytes and cutting the file to their length. FileName may hold a mix of the new
// text and the old; Copy holds exactly the old bytes; Note is the save's note beside the copy.
struct TUnfinishedSave
{
    std::string FileName;
    std::string Copy;
    std::string Note;
};
// The unfinished saves found in the state folder, of the named file only or of every file when
// the name is empty. Saves still running (another copy of the program) are not among them, and
// the notes and copies of saves that finished after all (the file holds what was written, or
// still its old bytes) are removed on the way.
std::vector<TUnfinishedSave> FindUnfinishedSaves(const std::string& fileName = std::string());
// "the save of this file did not finish: it may hold a mix of the new text and the old; its
// earlier content is kept in COPY (cp COPY FILE puts it back)".
std::string UnfinishedSaveText(const TUnfinishedSave& save);
// Puts the old bytes back into the file, then removes the copy and the note.
void RestoreUnfinishedSave(const TUnfinishedSave& save);
// Removes the copy and the note, leaving the file as it is.
void ForgetUnfinishedSave(const TUnfinishedSave& save);

// For tests of interrupted saves only: WriteInPlace makes every save of an existing regular file
// take the in-place way (which root, who may write everywhere, would otherwise never take), and
// AtStep is called at the named steps of a save; it may end the process there.
struct TSaveTestHooks
{
    bool WriteInPlace = false;
    std::function<void(const char* step)> AtStep;
};
TSaveTestHooks& SaveTestHooks();
