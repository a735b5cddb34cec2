// The user's author files between runs: writes that merge what several running copies changed,
// files read with losses that are never written back cut down, and in-place saves cut off.
#include "AppFiles.h"
#include "Authors.h"

#include "TestSupport.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class AuthorFileTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The state folder of the in-place saves, private to the test.
        const char* old = std::getenv("XDG_STATE_HOME");
        m_oldState = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_STATE_HOME", path("state").c_str(), 1);
    }
    void TearDown() override
    {
        SaveTestHooks() = TSaveTestHooks();
        if (m_oldState)
            ::setenv("XDG_STATE_HOME", m_oldState->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        TempDirTest::TearDown();
    }
    std::string coAuthors() const { return path("uploaders.dat"); }

private:
    std::optional<std::string> m_oldState;
};

std::string section(int n, const std::string& name, const std::string& extra = "count=0")
{
    return crlf({"[Uploader_" + std::to_string(n) + "]", "Author name=" + name,
                 "Author E-mail=" + name + "@example.org", extra, "UpdateVTN=Y"}) +
           "\r\n";
}

std::vector<std::string> namesIn(const std::string& fileName)
{
    TVTNAuthorList list;
    list.LoadFromFile(fileName);
    std::vector<std::string> names;
    for (const auto& a : list.ItemList)
        names.push_back(a->Name);
    return names;
}

std::string mailOf(const std::string& fileName, const std::string& name)
{
    TVTNAuthorList list;
    list.LoadFromFile(fileName);
    const int at = list.IndexOf(name);
    return at < 0 ? std::string("(none)") : list.Items(at).EMail;
}

const TAuthorFile::TAsk NeverAsked = [](const std::string& question) {
    ADD_FAILURE() << "unexpected question: " << question;
    return false;
};

// One copy adds C and changes A, the other adds D and deletes B: whichever closes first, the
// file ends with both copies' changes.
class AuthorFileMergeTest : public AuthorFileTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AuthorFileMergeTest, TwoCopiesKeepEachOthersChanges)
{
    writeFile(coAuthors(), section(1, "A") + section(2, "B"));
    TAuthorFile fileOne(coAuthors());
    TAuthorFile fileTwo(coAuthors());
    TVTNAuthorList one;
    TVTNAuthorList two;
    fileOne.LoadList(one);
    fileTwo.LoadList(two);
    one.Items(one.Add()).Name = "C";
    one.Items(one.IndexOf("A")).EMail = "new@example.org";
    two.Items(two.Add()).Name = "D";
    two.ItemList.erase(two.ItemList.begin() + two.IndexOf("B"));

    const bool oneFirst = GetParam();
    EXPECT_EQ((oneFirst ? fileOne : fileTwo).SaveList(oneFirst ? one : two, NeverAsked),
              TAuthorFile::TResult::Written);
    EXPECT_EQ((oneFirst ? fileTwo : fileOne).SaveList(oneFirst ? two : one, NeverAsked),
              TAuthorFile::TResult::Written);

    std::vector<std::string> names = namesIn(coAuthors());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(mailOf(coAuthors(), "A"), "new@example.org");
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, AuthorFileMergeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OneFirst" : "TwoFirst"; });

// A copy that changed nothing writes nothing, and an author deleted here but changed by another
// copy meanwhile keeps that copy's change.
TEST_F(AuthorFileTest, UnchangedCopyWritesNothingAndAnotherCopysChangeOutlivesADelete)
{
    writeFile(coAuthors(), section(1, "A") + section(2, "B"));
    TAuthorFile idle(coAuthors());
    TVTNAuthorList idleList;
    idle.LoadList(idleList);
    TAuthorFile deleting(coAuthors());
    TVTNAuthorList deletingList;
    deleting.LoadList(deletingList);

    const std::string other = section(1, "A") + section(2, "B", "count=1\r\n1=changed elsewhere");
    writeFile(coAuthors(), other);
    EXPECT_EQ(idle.SaveList(idleList, NeverAsked), TAuthorFile::TResult::Unchanged);
    EXPECT_EQ(readFile(coAuthors()), other);

    deletingList.ItemList.erase(deletingList.ItemList.begin() + 1);
    EXPECT_EQ(deleting.SaveList(deletingList, NeverAsked), TAuthorFile::TResult::Written);
    EXPECT_EQ(namesIn(coAuthors()), (std::vector<std::string>{"A", "B"}));
}

// Deleting every author removes the file, as the whole-list write did.
TEST_F(AuthorFileTest, EmptiedListRemovesTheFile)
{
    writeFile(coAuthors(), section(1, "A"));
    TAuthorFile file(coAuthors());
    TVTNAuthorList list;
    file.LoadList(list);
    list.Clear();
    EXPECT_EQ(file.SaveList(list, NeverAsked), TAuthorFile::TResult::Written);
    EXPECT_FALSE(std::filesystem::exists(coAuthors()));
}

// Two real processes that read the file at the same time and write it at the same time.
TEST_F(AuthorFileTest, TwoProcessesWritingAtOnceKeepBothAdditions)
{
    writeFile(coAuthors(), section(1, "A"));
    int loaded[2];
    int go[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (const char* name : {"From one", "From two"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TAuthorFile file(coAuthors());
            TVTNAuthorList list;
            file.LoadList(list);
            list.Items(list.Add()).Name = name;
            char c = 'r';
            bool ok = ::write(loaded[1], &c, 1) == 1 && ::read(go[0], &c, 1) == 1;
            try {
                ok = ok && file.SaveList(list, [](const std::string&) { return false; }) ==
                               TAuthorFile::TResult::Written;
            } catch (...) {
                ok = false;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    char c = 0;
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(::read(loaded[0], &c, 1), 1);
    const char both[2] = {'g', 'g'};
    ASSERT_EQ(::write(go[1], both, 2), 2);
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const int fd : {loaded[0], loaded[1], go[0], go[1]})
        ::close(fd);
    std::vector<std::string> names = namesIn(coAuthors());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "From one", "From two"}));
}

struct TLossCase
{
    const char* Name;
    std::string SecondAuthorExtra; // the lines of the second of four authors
    const char* Loss;              // what the read says it lost
};

class AuthorFileLossTest : public AuthorFileTest, public ::testing::WithParamInterface<TLossCase>
{
};

// Each kind of loss: the authors after it are still read, the run says what was lost, a write
// asks first (No keeps the file byte for byte), and Yes keeps the old bytes beside the file.
TEST_P(AuthorFileLossTest, FileReadWithLossesIsNeverWrittenBackUnasked)
{
    const std::string original = section(1, "A") + section(2, "B", GetParam().SecondAuthorExtra) +
                                 section(3, "C") + section(4, "D");
    writeFile(coAuthors(), original);
    TAuthorFile file(coAuthors());
    TVTNAuthorList list;
    file.LoadList(list);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_NE(file.LossesText().find(coAuthors() + ": not read whole: "), std::string::npos)
        << file.LossesText();
    EXPECT_NE(file.LossesText().find(GetParam().Loss), std::string::npos) << file.LossesText();

    list.Items(list.Add()).Name = "E";
    std::vector<std::string> questions;
    EXPECT_EQ(file.SaveList(list,
                            [&](const std::string& q) {
                                questions.push_back(q);
                                return false;
                            }),
              TAuthorFile::TResult::Declined);
    EXPECT_EQ(questions.size(), 1U);
    EXPECT_EQ(readFile(coAuthors()), original);

    EXPECT_EQ(file.SaveList(list, [](const std::string&) { return true; }),
              TAuthorFile::TResult::Written);
    ASSERT_FALSE(file.KeptCopy().empty());
    EXPECT_EQ(file.KeptCopy().rfind(coAuthors() + ".old-", 0), 0U) << file.KeptCopy();
    EXPECT_EQ(readFile(file.KeptCopy()), original);
    EXPECT_EQ(namesIn(coAuthors()), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AuthorFileLossTest,
    ::testing::Values(
        TLossCase{"CountBeyondTheLines", "count=99999999", "Invalid count in section [Uploader_2]"},
        TLossCase{"CountNoNumber", "count=two\r\n1=one\r\n2=two",
                  "[Uploader_2] count=two: not a number of lines"},
        TLossCase{"LongUrl", "Author URL=http://example.org/" + std::string(2990, 'u'),
                  "Author URL: longer than 1023 characters, cut when read"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AuthorFileTest, UploaderFileReadWithLossesAsksBeforeItIsWritten)
{
    const std::string original = crlf({"[Uploader]", "Author name=Me",
                                       "Author URL=http://x/" + std::string(3000, 'x'), "count=0"});
    writeFile(path("uploader.dat"), original);
    TAuthorFile file(path("uploader.dat"));
    TVTNAuthor me;
    file.LoadUploader(me);
    EXPECT_EQ(me.Name, "Me");
    EXPECT_NE(file.LossesText().find("cut when read"), std::string::npos);
    me.EMail = "me@example.org";
    EXPECT_EQ(file.SaveUploader(me, [](const std::string&) { return false; }),
              TAuthorFile::TResult::Declined);
    EXPECT_EQ(readFile(path("uploader.dat")), original);
    EXPECT_EQ(file.SaveUploader(me, [](const std::string&) { return true; }),
              TAuthorFile::TResult::Written);
    EXPECT_EQ(readFile(file.KeptCopy()), original);
    TVTNAuthor back;
    back.LoadFromFile(path("uploader.dat"));
    EXPECT_EQ(back.EMail, "me@example.org");
}

// ---- The reason of a failed write ----

TEST_F(AuthorFileTest, FailedWriteSaysTheSystemsReason)
{
    EXPECT_EQ(SystemReason(EACCES), "permission denied");
    EXPECT_EQ(SystemReason(ENOENT), "no such folder");
    EXPECT_EQ(SystemReason(ENOSPC), "no space left on the device");
    // A device that is always full.
    if (std::filesystem::exists("/dev/full")) {
        try {
            WriteFileAtomically("/dev/full", "x");
            ADD_FAILURE() << "no error";
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Unable to write to /dev/full: no space left on the device");
        }
    }
    try {
        WriteFileAtomically(path("missing/a.wyr"), "x");
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + path("missing/a.wyr") + ": no such folder");
    }
    std::filesystem::create_directory(path("closed"));
    std::filesystem::permissions(path("closed"), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
    const std::string target = path("closed/a.wyr");
    const int rc = runUnprivileged([&]() {
        try {
            WriteFileAtomically(target, "x");
        } catch (const EVTNError& e) {
            return std::string(e.what()) == "Unable to write to " + target + ": permission denied"
                       ? 0
                       : 2;
        }
        return 1;
    });
    EXPECT_EQ(rc, 0);
}

// ---- In-place saves cut off ----

struct TCutCase
{
    const char* Name;
    std::string Old;
    std::string New;
};

class InPlaceCutTest : public AuthorFileTest, public ::testing::WithParamInterface<TCutCase>
{
};

// A save killed between writing the new bytes and cutting the file: the kept copy holds exactly
// the old bytes; when the file is left a mix of new text and old tail, the next look finds the
// save and names the file, and putting the copy back restores the file and forgets the save.
TEST_P(InPlaceCutTest, KilledSaveIsFoundAndCanBePutBack)
{
    const std::string file = path("a.wyr");
    writeFile(file, GetParam().Old);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SaveTestHooks().WriteInPlace = true;
        SaveTestHooks().AtStep = [](const char*) { ::_exit(9); };
        try {
            WriteFileAtomically(file, GetParam().New);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);

    // The copy holds exactly the old bytes, whatever the new text's length.
    const std::vector<std::string> kept = filesIn(path("state/wyrbuilder"));
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[1], kept[0] + ".saving");
    EXPECT_EQ(readFile(path("state/wyrbuilder/" + kept[0])), GetParam().Old);
    if (GetParam().New.size() >= GetParam().Old.size()) {
        // All the new bytes were written over a file already at their length: the save was
        // done but for the cut, nothing is mixed, and the copy goes without a word.
        EXPECT_EQ(readFile(file), GetParam().New);
        EXPECT_TRUE(FindUnfinishedSaves(file).empty());
        EXPECT_TRUE(filesIn(path("state/wyrbuilder")).empty());
        return;
    }
    const std::vector<TUnfinishedSave> saves = FindUnfinishedSaves(file);
    ASSERT_EQ(saves.size(), 1U);
    EXPECT_EQ(saves[0].FileName, file);
    EXPECT_EQ(readFile(saves[0].Copy), GetParam().Old);
    EXPECT_EQ(FindUnfinishedSaves().size(), 1U);
    EXPECT_TRUE(FindUnfinishedSaves(path("other.wyr")).empty());

    RestoreUnfinishedSave(saves[0]);
    EXPECT_EQ(readFile(file), GetParam().Old);
    EXPECT_TRUE(FindUnfinishedSaves().empty());
    EXPECT_TRUE(filesIn(path("state/wyrbuilder")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, InPlaceCutTest,
    ::testing::Values(TCutCase{"NewTextShorter", "old text, and a long old tail", "new"},
                      TCutCase{"NewTextLonger", "old", "new text, longer than the old one"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A save that finished leaves nothing in the state folder, and a note whose file holds what the
// save wrote (cut off after the cut) is forgotten without a word.
TEST_F(AuthorFileTest, FinishedInPlaceSavesLeaveNoCopies)
{
    const std::string file = path("a.wyr");
    writeFile(file, "old bytes");
    SaveTestHooks().WriteInPlace = true;
    WriteFileAtomically(file, "new bytes, finished");
    EXPECT_EQ(readFile(file), "new bytes, finished");
    EXPECT_TRUE(filesIn(path("state/wyrbuilder")).empty());

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SaveTestHooks().AtStep = [](const char*) { ::_exit(9); };
        WriteFileAtomically(file, "short");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The file reached its new text after all (as if the kill came just after the cut).
    writeFile(file, "short");
    EXPECT_TRUE(FindUnfinishedSaves(file).empty());
    EXPECT_TRUE(filesIn(path("state/wyrbuilder")).empty());
}

} // namespace
