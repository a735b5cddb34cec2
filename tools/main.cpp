// wyrtool: reads, checks, converts and previews upload descriptions from the command line, with
// the reference data and settings found where the wizard finds them (see FileLocations.h).
#include "Check.h"
#include "CommandLine.h"
#include "Export.h"
#include "Json.h"
#include "Post.h"
#include "Terminal.h"

#include "AppFiles.h"
#include "Codec.h"
#include "DescriptionRules.h"
#include "FileLocations.h"
#include "InfoClass.h"
#include "IniFile.h"
#include "Preview.h"
#include "PreviewDate.h"
#include "ReferenceData.h"
#include "Settings.h"
#include "VTNErrors.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// These match the statuses the Usage text lists. Wrong usage gets its own status from usage().
constexpr int ExitOk = 0;
constexpr int ExitError = 1;
// Given by main only when a loading step stopped without a message and loadStep turned that into
// TAborted.
constexpr int ExitAbort = 2;

const char* const Usage =
    "usage: wyrtool COMMAND ARGUMENTS | --help | --version\n"
    "  dump FILE                     print a .wyr description as JSON\n"
    "  import-inf FILE               print a legacy .inf description as JSON\n"
    "  authors FILE                  print the authors of an author file as JSON\n"
    "  reference                     print the reference data in use as JSON\n"
    "  rewrite IN OUT                read a .wyr description and write it again to OUT\n"
    "  convert IN OUT                import a legacy .inf description and write it to OUT as .wyr\n"
    "  preview IN OUT [--date TEXT]  write the HTML preview page of a .wyr description to OUT\n"
    "  check FILE... [--site [ALIAS-OR-PATH-OR-URI]]\n"
    "                                list what the wizard or the reference data would refuse;\n"
    "                                with --site, what the wizard or the site would refuse (the\n"
    "                                site named by the next argument unless that ends in .wyr)\n"
    "  export [--site ALIAS-OR-PATH-OR-URI] [--out DIR] [FILEID|FILENAME...]\n"
    "                                write one .wyr per upload of the site (all when none is\n"
    "                                named) into DIR (default: the current folder), as the\n"
    "                                wizard saves an imported upload; no file is replaced\n"
    "  post FILE... [--site ALIAS-OR-PATH-OR-URI] [--dry-run] [--json]\n"
    "                                post descriptions into the site database, each in one\n"
    "                                transaction (the alias Vantorin of settings.ini unless\n"
    "                                --site names another alias, a file or a postgresql://\n"
    "                                address); --dry-run writes nothing and says what it would\n"
    "                                do\n"
    "Exit status: 0 done, 1 an error, a failed check or a refused post, 2 a silent abort,\n"
    "64 wrong usage.\n"
    "Files: wyrbuild.dat and settings.ini beside the program in a portable copy (a folder that\n"
    "holds wyrbuild.dat and can be written); in an installed copy wyrbuild.dat in its data\n"
    "folder (../share/wyrbuilder from the program's folder) and settings.ini in\n"
    "$XDG_CONFIG_HOME/wyrbuilder (~/.config/wyrbuilder).\n";

// An abort carries no text of its own; the tool says what it was loading when it came.
struct TAborted
{
    // The step loadStep was given, for example "the description FILE" or "the platforms (section
    // [...]) from FILE". main prints it after "while loading".
    std::string What;
};

std::string utf8(const std::string& bytes)
{
    // Goes through QString with ToQ, so text kept in the files' code page comes out as UTF-8 for
    // the JSON output.
    return ToQ(bytes).toUtf8().toStdString();
}

// Messages are UTF-8 (file names as the shell gave them, the files' text converted where the
// message was made).
std::string forTerminal(const std::string& message)
{
    std::string text = message;
    // Each "\r\n" becomes "\n" before escaping, so a Windows line break prints as a plain break
    // and not as "\r" plus a break. For example "a\r\nb" prints as "a", a break, then "b".
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, "\n");
    return EscapeControls(text);
}

void showError(const EVTNError& e)
{
    // Error texts carry no final stop; it is added here, with the control characters escaped.
    std::cerr << forTerminal(e.what()) << ".\n";
}

// Text from the command line (the locale's encoding) in the files' code page.
std::string fromArgument(const std::string& arg)
{
    // The explicit length keeps every byte of the argument. FromQ then brings the text into the
    // code page of the files, so it can be compared with or written beside their text.
    return FromQ(QString::fromLocal8Bit(arg.data(), static_cast<qsizetype>(arg.size())));
}

TJson authorJson(const TVTNAuthor& a)
{
    // Every text field goes through utf8; the flag and the ID are copied as they are. The keys
    // come out in the order they are set.
    TJson details = TJson::Array();
    for (const auto& line : a.Details)
        details.Append(TJson::Text(utf8(line)));
    TJson o = TJson::Object();
    o.Set("Name", TJson::Text(utf8(a.Name)));
    o.Set("Contact", TJson::Text(utf8(a.Contact)));
    o.Set("EMail", TJson::Text(utf8(a.EMail)));
    o.Set("URL", TJson::Text(utf8(a.URL)));
    o.Set("Details", std::move(details));
    o.Set("Section", TJson::Text(utf8(a.Section)));
    o.Set("UpdateVTN", TJson::Bool(a.UpdateVTN));
    o.Set("AuthorID", TJson::Number(a.AuthorID));
    return o;
}

TJson authorsJson(const TVTNAuthorList& list)
{
    TJson authors = TJson::Array();
    for (int i = 0; i < list.Count(); ++i)
        authors.Append(authorJson(list.Items(i)));
    return authors;
}

TJson recordJson(const TVTNInfoBaseClass& info)
{
    TJson description = TJson::Array();
    for (const auto& line : info.Description)
        description.Append(TJson::Text(utf8(line)));
    TJson compilers = TJson::Array();
    // Compilers and Authors are reached through pointers and dereferenced without a check, so both
    // must be set on any record passed here.
    for (int i = 0; i < info.Compilers->Count(); ++i) {
        const auto& c = info.Compilers->Items(i);
        TJson o = TJson::Object();
        o.Set("Name", TJson::Text(utf8(c.Name)));
        o.Set("ID", TJson::Text(utf8(c.ID)));
        // Compatible and OtherVersion come from the entry's own methods, not from stored fields.
        o.Set("Compatible", TJson::Bool(c.IsCompatible()));
        o.Set("OtherVersion", TJson::Text(utf8(c.GetOtherVersion())));
        compilers.Append(std::move(o));
    }
    TJson o = TJson::Object();
    o.Set("FileName", TJson::Text(utf8(info.FileName)));
    o.Set("ReplaceFile", TJson::Text(utf8(info.ReplaceFile)));
    o.Set("Description", std::move(description));
    o.Set("Note", TJson::Text(utf8(info.Note)));
    o.Set("AdditionalInfo", TJson::Text(utf8(info.AdditionalInfo)));
    o.Set("Freeware", TJson::Bool(info.Freeware));
    o.Set("FullSource", TJson::Bool(info.FullSource));
    o.Set("Support", TJson::Bool(info.Support));
    o.Set("Category", TJson::Text(utf8(info.Category)));
    o.Set("Version", TJson::Text(utf8(info.Version)));
    o.Set("Group", TJson::Text(utf8(info.Group)));
    o.Set("Platform", TJson::Text(utf8(info.Platform)));
    o.Set("SiteDir", TJson::Text(utf8(info.SiteDir)));
    o.Set("Authors", authorsJson(*info.Authors));
    o.Set("Compilers", std::move(compilers));
    return o;
}

// The model reads a missing file as an empty one, as the wizard wants; on the command line a
// mistyped name must not pass for an empty description.
void requireInput(const std::string& file)
{
    // fail throws an EVTNError of the form "FILE: reason", so each failed test below ends the
    // function.
    auto fail = [&file](const std::string& reason) { throw EVTNError(file + ": " + reason); };
    // The first letter is made lower case so the system text reads on after "FILE: ". "Permission
    // denied" becomes "permission denied"; adding 32 turns an ASCII capital into its small letter.
    auto systemReason = [](int error) {
        std::string text = std::strerror(error);
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
            text[0] = static_cast<char>(text[0] + 32);
        return text;
    };
    struct stat st = {};
    // A missing file gets its own wording; any other stat failure uses the system text for errno.
    if (::stat(file.c_str(), &st) != 0)
        fail(errno == ENOENT ? "no such file" : systemReason(errno));
    // A folder is tested before the regular-file test so it gets the system's "is a directory"
    // reason and not the generic one.
    if (S_ISDIR(st.st_mode))
        fail(systemReason(EISDIR));
    if (!S_ISREG(st.st_mode))
        fail("not a regular file");
    // stat does not show whether the file can be read, so it is opened read-only and closed at
    // once. A permission failure surfaces here, before any loading starts.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(systemReason(errno));
    ::close(fd);
}

// Runs one loading step; a silent abort becomes TAborted naming the step.
template <typename F> void loadStep(const std::string& what, F step)
{
    // Only EVTNAbort is translated. Any EVTNError from the step passes to the caller unchanged,
    // with its own text.
    try {
        step();
    } catch (const EVTNAbort&) {
        throw TAborted{what};
    }
}

// The author categories as the wizard fills its combo box: a zero count aborts silently.
std::vector<std::string> loadAuthorSections()
{
    return ReadReferenceList(AuthorCategorySection, TEmptyList::Aborts);
}

// The reference lists, in the wizard's start-up order. Only `reference` asks for the author
// categories; `authors` loads nothing.
void loadReference(TVTNInfoBaseClass& info, std::vector<std::string>* authorSections = nullptr)
{
    // from builds the suffix of each step's name, for example " (section [S]) from F", where S is
    // the section and F the reference file, so an abort names both.
    const std::string file = ReferenceFileName();
    const auto from = [&file](const char* section) {
        return " (section [" + std::string(section) + "]) from " + file;
    };
    // The order matters twice: it follows the wizard's start-up, and an abort names the first list
    // that failed, since the later steps are not run.
    loadStep("the compiler list" + from(CompilerSection),
             [&] { info.Compilers->LoadFromReferenceFile(); });
    loadStep("the file groups" + from(GroupSection), [&] { info.Groups.LoadFromReferenceFile(); });
    if (authorSections)
        loadStep("the author categories" + from(AuthorCategorySection),
                 [&] { *authorSections = loadAuthorSections(); });
    loadStep("the platforms" + from(PlatformSection),
             [&] { info.Platforms.LoadFromReferenceFile(); });
}

int reference()
{
    // Only this command passes a vector, so only here are the author categories loaded and an
    // empty category list can abort.
    TVTNInfoClass info;
    std::vector<std::string> sections;
    loadReference(info, &sections);

    TJson compilers = TJson::Array();
    for (int i = 0; i < info.Compilers->Count(); ++i) {
        const auto& c = info.Compilers->Items(i);
        compilers.Append(TJson::Object()
                             .Set("Name", TJson::Text(utf8(c.Name)))
                             .Set("ID", TJson::Text(utf8(c.ID))));
    }
    TJson groups = TJson::Array();
    for (int i = 0; i < info.Groups.Count(); ++i) {
        const auto& g = info.Groups.Items(i);
        groups.Append(TJson::Object()
                          .Set("Name", TJson::Text(utf8(g.Name)))
                          .Set("Directory", TJson::Text(utf8(g.Directory)))
                          .Set("ID", TJson::Number(g.ID)));
    }
    TJson platforms = TJson::Array();
    for (int i = 0; i < info.Platforms.Count(); ++i) {
        const auto& p = info.Platforms.Items(i);
        platforms.Append(
            TJson::Object().Set("Name", TJson::Text(utf8(p.Name))).Set("ID", TJson::Number(p.ID)));
    }
    TJson authorSections = TJson::Array();
    for (const auto& s : sections)
        authorSections.Append(TJson::Text(utf8(s)));
    TJson o = TJson::Object();
    o.Set("Compilers", std::move(compilers));
    o.Set("Groups", std::move(groups));
    o.Set("Platforms", std::move(platforms));
    o.Set("AuthorSections", std::move(authorSections));
    // Output is built completely before it is printed, so an abort in any loading step leaves
    // standard output empty.
    std::cout << o.Render();
    return ExitOk;
}

// dump and import-inf: the record is printed also after an error, as far as it was read.
int show(const std::string& file, bool legacy)
{
    // The input is checked before the reference file is read, so a mistyped name is reported as
    // such and not hidden behind a reference-data failure.
    requireInput(file);
    TVTNInfoClass info;
    loadReference(info);
    // The record is cleared after the reference lists load and before the description is read;
    // every command that reads a description keeps this order.
    info.Clear();
    try {
        loadStep("the description " + file, [&] {
            if (legacy)
                info.ImportInfFile(file);
            else
                info.LoadFromFile(file);
        });
    } catch (const EVTNError& e) {
        // Only EVTNError lands here. A silent abort became TAborted in loadStep and goes on to
        // main, so then no JSON is printed at all.
        std::cout << recordJson(info).Render();
        showError(e);
        return ExitError;
    }
    std::cout << recordJson(info).Render();
    return ExitOk;
}

int authors(const std::string& file)
{
    requireInput(file);
    TVTNAuthorList list;
    // This command loads no reference data, only the author file itself.
    loadStep("the author file " + file, [&] { list.LoadFromFile(file); });
    std::cout << authorsJson(list).Render();
    return ExitOk;
}

int rewrite(const std::string& in, const std::string& out, bool legacy)
{
    requireInput(in);
    // A file whose save was cut off may be a mix of two texts: not a thing to pass on.
    for (const TUnfinishedSave& save : FindUnfinishedSaves(in))
        throw EVTNError(in + ": " + UnfinishedSaveText(save) + "; nothing was written");
    // Both refusals of unfinished saves above happen before anything is loaded.
    TVTNInfoClass info;
    loadReference(info);
    info.Clear();
    loadStep("the description " + in, [&] {
        if (legacy)
            info.ImportInfFile(in);
        else
            info.LoadFromFile(in);
    });
    // Nothing is written that reading cut or dropped, nor what would not read back whole.
    const std::string lost = ReadLossesText(info, in);
    // An empty text means reading cut or dropped nothing.
    if (!lost.empty())
        throw EVTNError(lost + "; nothing was written");
    // SaveRefusal gives a refusal when the record would not read back whole. Its text is thrown as
    // is.
    if (const std::optional<TRefusal> refused = SaveRefusal(info, in))
        throw EVTNError(refused->Text);
    // Every author with a name is written, the uploader included.
    info.Authors->ExcludeName.clear();
    // OUT is touched only after every test above passed, so a refused rewrite leaves OUT as it
    // was.
    info.SaveToFile(out);
    return ExitOk;
}

// Today as the wizard's preview shows it, with the separator of the locale the environment names
// (Qt's own locale data: no system locale needs to be installed).
std::string todayText()
{
    const QDate today = QDate::currentDate();
    return PreviewDateText(today.year(), today.month(), today.day(),
                           FromQ(QLocale::system().dateFormat(QLocale::ShortFormat)));
}

int preview(const std::string& in, const std::string& out, const std::optional<std::string>& date)
{
    requireInput(in);
    TVTNInfoClass info;
    loadReference(info);
    // The settings are read before the description; their DownloadBaseUrl goes into the preview
    // page.
    const TWyrSettings settings = LoadSettings();
    info.Clear();
    loadStep("the description " + in, [&] { info.LoadFromFile(in); });
    // A --date text is converted to the files' code page and used unchanged, not parsed as a date;
    // without it today's date is shown.
    WritePreviewPage(info, out, date ? fromArgument(*date) : todayText(), settings.DownloadBaseUrl);
    return ExitOk;
}

int check(const std::vector<std::string>& files)
{
    TVTNInfoClass info;
    loadReference(info);
    // The reference file is opened once and shared by the checks of every file.
    const TIniFile referenceFile(ReferenceFileName());
    // The status becomes ExitError as soon as any file has a problem and never goes back. An
    // EVTNError from any file ends the command before the report is printed.
    int status = ExitOk;
    // Held back until every file is read: an abort prints nothing on standard output.
    std::string report;
    for (const auto& file : files) {
        std::vector<std::string> problems;
        loadStep("the description " + file,
                 [&] { problems = CheckDescription(info, file, &referenceFile); });
        for (const TUnfinishedSave& save : FindUnfinishedSaves(file))
            problems.insert(problems.begin(), UnfinishedSaveText(save));
        for (const auto& p : problems)
            report += file + ": " + forTerminal(p) + "\n";
        if (!problems.empty())
            status = ExitError;
    }
    std::cout << report;
    return status;
}

int usage(const std::string& problem = std::string())
{
    // The problem line goes first, then the whole usage text, both on standard error.
    if (!problem.empty())
        std::cerr << "wyrtool: " << problem << "\n";
    std::cerr << Usage;
    return ExitUsage;
}

// check's site is optional: the word after --site names it unless that is a description.
bool namesASite(const std::string& next)
{
    // endsWith compares the end of the word. Only ".wyr" and ".WYR" count as descriptions, so a
    // mixed case such as ".Wyr" is taken as a site.
    const auto endsWith = [&next](const char* tail) {
        const std::size_t n = std::strlen(tail);
        return next.size() >= n && next.compare(next.size() - n, n, tail) == 0;
    };
    // "--site main" names the site "main". "--site a.wyr" leaves "a.wyr" as a file to check and
    // the site empty, and "--site -x" does the same with "-x".
    return !next.empty() && next[0] != '-' && !endsWith(".wyr") && !endsWith(".WYR");
}

// One entry per command: its name, what its arguments may be and what runs it.
struct TToolCommand
{
    const char* Name;
    TCommandSyntax Syntax;
    // Each entry's lambda unpacks the parsed operands and options into the plain function that
    // does the work.
    int (*Run)(const TParsedArguments&);
};

using TArgs = const TParsedArguments&;
// Any lifts the upper limit on operands, for commands that take any number of files.
constexpr std::size_t Any = TCommandSyntax::Unbounded;

const std::vector<TToolCommand>& commands()
{
    // Built once, on the first call, and shared by every later lookup.
    static const std::vector<TToolCommand> list = {
        {"dump",
         {.MinOperands = 1, .MaxOperands = 1},
         [](TArgs a) { return show(a.Operands[0], false); }},
        {"import-inf",
         {.MinOperands = 1, .MaxOperands = 1},
         [](TArgs a) { return show(a.Operands[0], true); }},
        {"authors",
         {.MinOperands = 1, .MaxOperands = 1},
         [](TArgs a) { return authors(a.Operands[0]); }},
        {"reference", {}, [](TArgs) { return reference(); }},
        {"rewrite",
         {.MinOperands = 2, .MaxOperands = 2},
         [](TArgs a) { return rewrite(a.Operands[0], a.Operands[1], false); }},
        {"convert",
         {.MinOperands = 2, .MaxOperands = 2},
         [](TArgs a) { return rewrite(a.Operands[0], a.Operands[1], true); }},
        {"preview",
         {.Options = {{.Name = "--date", .TakesValue = true}}, .MinOperands = 2, .MaxOperands = 2},
         [](TArgs a) { return preview(a.Operands[0], a.Operands[1], a.Value("--date")); }},
        {"check",
         {.Options = {{.Name = "--site", .OptionalValue = namesASite}},
          .MinOperands = 1,
          .MaxOperands = Any},
         [](TArgs a) {
             // Without --site only the wizard and reference-data checks run.
             if (!a.Has("--site"))
                 return check(a.Operands);
             const std::optional<std::string> site = a.Value("--site");
             // When --site took no word, its value is empty. nullopt then lets CheckFilesOnSite
             // fall back to the alias Vantorin.
             return CheckFilesOnSite(a.Operands, site->empty() ? std::nullopt : site);
         }},
        {"post",
         {.Options = {{.Name = "--site", .TakesValue = true},
                      {.Name = "--dry-run"},
                      {.Name = "--json"}},
          .MinOperands = 1,
          .MaxOperands = Any},
         [](TArgs a) {
             // A missing --site gives nullopt, and PostFiles then uses the alias Vantorin.
             // --dry-run and --json are plain flags.
             return PostFiles(a.Operands, a.Value("--site"), a.Has("--dry-run"), a.Has("--json"));
         }},
        {"export",
         {.Options = {{.Name = "--site", .TakesValue = true},
                      {.Name = "--out", .TakesValue = true}},
          .MaxOperands = Any},
         [](TArgs a) { return ExportUploads(a.Operands, a.Value("--site"), a.Value("--out")); }},
    };
    return list;
}

int run(const std::vector<std::string>& args)
{
    // With no arguments, usage is printed with no problem line before it.
    if (args.empty())
        return usage();
    const std::string& command = args[0];
    // Help is recognised only when given alone. "wyrtool help dump" is reported as the unknown
    // command "help".
    if (args.size() == 1 && (command == "--help" || command == "-h" || command == "help")) {
        std::cout << Usage;
        return ExitOk;
    }
    if (args.size() == 1 && command == "--version") {
        std::cout << "wyrtool " << WYR_VERSION << "\n";
        return ExitOk;
    }
    for (const TToolCommand& c : commands()) {
        if (command != c.Name)
            continue;
        TParsedArguments parsed;
        try {
            // The command name is left out of the parse. A TUsageError becomes a usage message
            // with the command name in front of the problem.
            parsed = ParseArguments({args.begin() + 1, args.end()}, c.Syntax);
        } catch (const TUsageError& e) {
            return usage(command + ": " + e.Problem);
        }
        // Exceptions from the command are not caught here; main turns each into one line and a
        // status.
        return c.Run(parsed);
    }
    // Reached only when no entry has this name.
    return usage("unknown command " + command);
}

} // namespace

int main(int argc, char** argv)
{
    // Output goes through cout and cerr only, so they need not stay in step with C stdio.
    std::ios::sync_with_stdio(false);
    // The program name is dropped; args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // run's own result is kept unless an exception replaces it with ExitAbort or ExitError.
    int status = ExitOk;
    try {
        status = run(args);
    } catch (const TAborted& a) {
        // a.What is escaped because it may hold file names and text from the reference file.
        std::cerr << "wyrtool: stopped without a message while loading " << forTerminal(a.What)
                  << "\n";
        status = ExitAbort;
    } catch (const EVTNError& e) {
        showError(e);
        status = ExitError;
    } catch (const std::exception& e) {
        // Out of memory or a failing file system: still one line and a failure status.
        std::cerr << "wyrtool: " << e.what() << ".\n";
        status = ExitError;
    }
    // Standard output is flushed before the status is returned, so everything printed is out on
    // every path, the failure paths included.
    std::cout.flush();
    return status;
}
