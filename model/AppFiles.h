#pragma once
#include <functional>
#include <string>
#include <string_view>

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
// Throws EVTNError("Unable to write to " + fileName) and removes the temporary file on failure.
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
