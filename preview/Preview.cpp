/*
 * Builds the HTML preview of one info record in the site's download-page layout and writes it to a
 * file. BuildPreviewPage appends every line through a TPageWriter, while fileLink, compilerMarks,
 * authorLine and authorBox each fill one part of the page. The file size and download counts are
 * fixed placeholder figures, and both dates show today. A FileName containing "://" is treated as
 * an outside address: it is linked as given, and the download counts and the detailed-description
 * link are left out.
 */
#include "Preview.h"

#include "AppFiles.h"
#include "InfoClass.h"
#include "ReferenceData.h"

#include <vector>

namespace {

// An author whose Section equals this text gets no Site Category row in its box.
const std::string NoAuthorPage = "_Do Not Create Author Page!";

class TPageWriter
{
public:
    // Every line, an empty one too, ends with CR LF, so Line("") adds just a line break.
    void Line(const std::string& text)
    {
        m_page += text;
        m_page += "\r\n";
    }

    // "<TR>", A, L, "</TD>", B, V, "</TD>", "</TR>".
    void Row(const std::string& a, const std::string& label, const std::string& b,
             const std::string& value)
    {
        Line("<TR>");
        Line(a);
        Line(label);
        Line("</TD>");
        Line(b);
        Line(value);
        Line("</TD>");
        Line("</TR>");
    }

    // Each line followed by a line break, then one more (so no lines give one empty line).
    void TextBlock(const std::vector<std::string>& lines)
    {
        for (const auto& l : lines)
            Line(l);
        Line("");
    }

    // Non-const so that BuildPreviewPage can move the finished text out instead of copying it.
    std::string& Page() { return m_page; }

private:
    std::string m_page;
};

std::string fileLink(const TVTNInfoBaseClass& info, const std::string& downloadBaseUrl)
{
    // An address is linked as given and labelled by the part after its last slash, so
    // "a/b/pkg.zip" shows "pkg.zip"; a plain name links under downloadBaseUrl and the record's
    // SiteDir.
    if (IsAddress(info.FileName))
        return "<IMG ALIGN=TOP SRC=\"gifs/link.gif\" ALT=\"LINK\"> <A HREF=\"" + info.FileName +
               "\"><B>" + UrlTail(info.FileName) + "</B></A>";
    return "<A HREF=\"" + downloadBaseUrl + info.SiteDir + "/" + info.FileName + "\"><B>" +
           info.FileName + "</B></A>";
}

std::string compilerMarks(const TVTNInfoBaseClass& info, const std::string& downloadBaseUrl)
{
    // Only records of ComponentGroup list compilers; any other group gets just a non-breaking
    // space.
    if (info.Group != ComponentGroup)
        return "&nbsp;";
    std::string line;
    const auto& compilers = *info.Compilers;
    for (int i = 0; i < compilers.Count(); ++i) {
        const auto& c = compilers.Items(i);
        // Each compiler gets one of three marks: its plain icon when compatible, its "n" icon when
        // it has no other version, and otherwise its "a" icon linked to that version.
        if (c.IsCompatible()) {
            line +=
                "<IMG SRC=\"gifs/" + c.ID + ".gif\" ALT=\"" + c.ID + " compatible\" ALIGN=MIDDLE>";
            continue;
        }
        const std::string other = c.GetOtherVersion();
        if (other.empty()) {
            line += "<IMG SRC=\"gifs/" + c.ID + "n.gif\" ALIGN=MIDDLE>";
            continue;
        }
        std::string target;
        // Where the other version lies: an address as it stands, a path with a slash under
        // downloadBaseUrl, and a bare file name in a folder of the compiler's ID plus "free" or
        // "share". ID "X" on freeware with "pkg.zip" gives downloadBaseUrl + "Xfree/pkg.zip".
        if (IsAddress(other))
            target = other;
        else if (other.find('/') != std::string::npos)
            target = downloadBaseUrl + other;
        else
            target = downloadBaseUrl + c.ID + (info.Freeware ? "free" : "share") + "/" + other;
        line += "<A HREF=\"" + target + "\"><IMG SRC=\"gifs/" + c.ID +
                "a.gif\" BORDER=0 ALIGN=MIDDLE ALT=\"Download " + c.ID +
                " compatible version\"></A>";
    }
    return line;
}

void authorLine(TPageWriter& w, const TVTNAuthor& a)
{
    w.Line("<TR>");
    w.Line("<TD WIDTH=\"10%\" ALIGN=RIGHT>");
    const std::string info = "<IMG SRC=\"gifs/ainfo.gif\" BORDER=0 ALIGN=MIDDLE>";
    // The home icon is linked only when the author has a URL; the info icon follows either way.
    if (!a.URL.empty())
        w.Line("<A HREF=\"" + a.URL + "\"><IMG SRC=\"gifs/home2.gif\" BORDER=0 ALIGN=MIDDLE></A>" +
               info);
    else
        w.Line(info);
    w.Line("</TD>");
    w.Line("<TD WIDTH=\"90%\" ALIGN=LEFT>");
    // With a contact, the bold text reads contact, then the name in parentheses; without one it is
    // just the name.
    w.Line("<b>" + (a.Contact.empty() ? a.Name : a.Contact + " ( " + a.Name + " )") + "</b>");
    w.Line("</TD>");
    w.Line("</TR>");
}

void authorBox(TPageWriter& w, const TVTNAuthor& a)
{
    const std::string A = "<TD WIDTH=\"20%\" ALIGN=RIGHT>";
    const std::string B = "<TD WIDTH=\"80%\" ALIGN=LEFT>";
    const std::string pad = "&nbsp;&nbsp;&nbsp;";
    w.Line("<P>");
    w.Line("<TABLE WIDTH=\"98%\" COLLSPAN=5 ALIGN=CENTER BORDER=1 BGCOLOR=\"#e8e8e8\">");
    // The name row is always written. Each later row appears only when its field is non-empty, or,
    // for the category, when it differs from the no-page marker.
    w.Row(A, "<b>Author/Company</b>" + pad, B, pad + a.Name);
    if (!a.Contact.empty())
        w.Row(A, "<b>Contact</b>" + pad, B, pad + a.Contact);
    if (!a.EMail.empty())
        w.Row(A, "<b>E-mail</b>" + pad, B,
              pad + "<a href=\"mailto:" + a.EMail + "\">" + a.EMail + "</A>");
    if (!a.URL.empty())
        w.Row(A, "<b>Home Site/Page</b>" + pad, B,
              pad + "<a href=\"" + a.URL + "\"><IMG ALIGN=MIDDLE BORDER=0 SRC=\"gifs/home.gif\">" +
                  a.URL + "</A>");
    if (a.Section != NoAuthorPage)
        w.Row(A, "<b>Site Category</b>" + pad, B, pad + a.Section);
    // Details sit in a borderless table of their own that spans both columns, each line followed
    // by a line break.
    if (!a.Details.empty()) {
        w.Line("<TR>");
        w.Line("<TD COLSPAN=2>");
        w.Line("<TABLE WIDTH=\"100%\" ALIGN=LEFT BORDER=0>");
        w.Line("<TR>");
        w.Line("<TD WIDTH=\"100%\">");
        w.TextBlock(a.Details);
        w.Line("</TD>");
        w.Line("</TR>");
        w.Line("</TABLE>");
        w.Line("</TD>");
        w.Line("</TR>");
    }
    w.Line("</TABLE>");
}

} // namespace

std::string UrlTail(const std::string& text)
{
    // Gives the part after the last slash: text with no slash comes back whole, and text ending in
    // a slash gives an empty string.
    const auto slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

bool IsAddress(const std::string& fileName)
{
    // Anything containing "://" counts as an address, whatever its scheme.
    return fileName.find("://") != std::string::npos;
}

std::string BuildPreviewPage(const TVTNInfoBaseClass& info, const std::string& today,
                             const std::string& downloadBaseUrl)
{
    const bool address = IsAddress(info.FileName);
    TPageWriter w;
    w.Line("<HTML>");
    w.Line("<HEAD>");
    w.Line("<TITLE>VTN upload test page</TITLE>");
    w.Line("</HEAD>");
    w.Line("<BODY BGCOLOR=\"#c0c0c0\">");
    w.Line("");
    w.Line("<TABLE WIDTH=\"98%\" ALIGN=CENTER BORDER=1 BGCOLOR=\"#e8e8e8\">");
    w.Line("<TR>");
    w.Line("<TD WIDTH=\"100%\">");
    w.Line("<TABLE WIDTH=\"100%\" BORDER=0>");
    w.Line("<TR>");
    w.Line("<TD WIDTH=\"20%\" ALIGN=CENTER>");
    w.Line(fileLink(info, downloadBaseUrl));
    w.Line("</TD>");
    w.Line("<TD WIDTH=\"20%\" ALIGN=CENTER>");
    w.Line("<B>9.999.999</B>&nbsp;<FONT SIZE=\"-1\"><i>bytes</i></FONT>");
    w.Line("</TD>");
    w.Line("<TD WIDTH=\"5%\" ALIGN=RIGHT>");
    w.Line(std::string("<IMG ALIGN=MIDDLE SRC=\"gifs/s_") +
           (info.Freeware ? "free.gif\" ALT=\"freeware\">" : "share.gif\" ALT=\"shareware\">"));
    w.Line("</TD>");
    w.Line("<TD WIDTH=\"5%\" ALIGN=CENTER>");
    w.Line(std::string("<IMG ALIGN=MIDDLE SRC=\"gifs/src_") +
           (info.FullSource ? "inc.gif\" ALT=\"with source\">" : "no.gif\" ALT=\"no source\">") +
           "</TD>");
    w.Line("<TD WIDTH=\"50%\" ALIGN=RIGHT>");
    w.Line(compilerMarks(info, downloadBaseUrl));
    w.Line("</TD>");
    w.Line("</TR>");
    w.Line("</TABLE>");
    w.Line("</TD>");
    w.Line("</TR>");
    w.Line("<TR>");
    w.Line("<TD WIDTH=\"100%\">");
    w.Line("<TABLE WIDTH=\"100%\" BORDER=0>");
    w.Line("<TR>");
    w.Line("<TD WIDTH=\"15%\" ALIGN=CENTER>");
    w.Line("<TABLE WIDTH=\"100%\" BORDER=0>");
    {
        const std::string A = "<TD WIDTH=\"35%\" VALIGN=CENTER ALIGN=RIGHT>";
        const std::string B = "<TD WIDTH=\"65%\" VALIGN=CENTER ALIGN=LEFT>";
        w.Row(A, "<FONT SIZE=\"-1\"><i>version:</i></FONT>", B,
              "&nbsp;<B>" + info.Version + "</B>");
        w.Row(A, "<FONT SIZE=\"-1\"><i>last&nbsp;update:</i></FONT>", B,
              "&nbsp;<B>" + today + "</B>");
        w.Row(A, "<FONT SIZE=\"-1\"><i>on&nbsp;VTN&nbsp;from:</i></FONT>", B,
              "&nbsp;<B>" + today + "</B>");
    }
    w.Line("</TABLE>");
    // The cell opened before the dates table stays open here, as the site's own page has it.
    w.Line("<TD WIDTH=\"30%\" ALIGN=CENTER>");
    w.Line("<FONT SIZE=\"-1\">downloads</FONT>");
    // Here n/a stands in place of the three-row counts table.
    if (address) {
        w.Line("<BR><B>n/a</B>");
    } else {
        const std::string A = "<TD WIDTH=\"50%\" ALIGN=RIGHT>";
        const std::string B = "<TD WIDTH=\"50%\" ALIGN=LEFT>";
        w.Line("<TABLE WIDTH=\"100%\" BORDER=0>");
        w.Row(A, "<FONT SIZE=\"-1\"><i>last&nbsp;week:</i></FONT>", B, "&nbsp;<B>999</B>");
        w.Row(A, "<FONT SIZE=\"-1\"><i>last&nbsp;update:</i></FONT>", B, "&nbsp;<B>9.999</B>");
        w.Row(A, "<FONT SIZE=\"-1\"><i>total:</i></FONT>", B, "&nbsp;<B>9.999</B>");
        w.Line("</TABLE>");
    }
    w.Line("</TD>");
    w.Line("<TD WIDTH=\"55%\">");
    w.Line("<TABLE WIDTH=\"100%\" BORDER=0>");
    // The same author list gives one short line here and one full box under "Author info" below,
    // in the same order.
    const auto& authors = *info.Authors;
    for (int i = 0; i < authors.Count(); ++i)
        authorLine(w, authors.Items(i));
    w.Line("</TABLE>");
    w.Line("</TD>");
    w.Line("</TR>");
    w.Line("</TABLE>");
    w.Line("</TD>");
    w.Line("</TR>");
    w.Line("<TR>");
    w.Line("<TD WIDTH=\"100%\" ALIGN=LEFT>");
    w.Line("<TABLE WIDTH=\"100%\" CELLPADDING=5 BORDER=0>");
    w.Line("<TR>");
    w.Line("<TD WIDTH=\"100%\" ALIGN=LEFT>");
    w.TextBlock(info.Description);
    // The note goes on its own line, after the blank line that ends the description.
    if (!info.Note.empty())
        w.Line("<BR>" + info.Note);
    // A detailed-description link needs AdditionalInfo of at least two characters; its first
    // letter picks the extension, T or t for txt and anything else for htm.
    if (info.AdditionalInfo.size() > 1 && !address) {
        const auto dot = info.FileName.find('.');
        // The stem keeps everything up to and including the first dot, so "pack.v2.zip" with "Txt"
        // links SiteDir/"pack.txt"; a name without a dot links just "txt" or "htm".
        const std::string stem = dot == std::string::npos ? "" : info.FileName.substr(0, dot + 1);
        const char first = info.AdditionalInfo[0];
        const std::string ext = first == 'T' || first == 't' ? "txt" : "htm";
        w.Line("<CENTER><FONT SIZE=\"-1\">detailed file description</FONT>&nbsp;<A HREF=\"" +
               downloadBaseUrl + info.SiteDir + "/" + stem + ext +
               "\"><IMG ALIGN=MIDDLE border=0 SRC=\"gifs/doc.gif\"></A>");
    }
    w.Line("</TD>");
    w.Line("</TR>");
    w.Line("</TABLE>");
    w.Line("</TD>");
    w.Line("</TR>");
    w.Line("</TABLE>");
    w.Line("<P>");
    w.Line("<H2>Author info</H2>");
    w.Line("<P>");
    for (int i = 0; i < authors.Count(); ++i)
        authorBox(w, authors.Items(i));
    w.Line("</BODY>");
    w.Line("</HTML>");
    return std::move(w.Page());
}

void WritePreviewPage(const TVTNInfoBaseClass& info, const std::string& fileName,
                      const std::string& today, const std::string& downloadBaseUrl)
{
    // The whole page is built in memory first and handed to WriteFileAtomically in one call.
    WriteFileAtomically(fileName, BuildPreviewPage(info, today, downloadBaseUrl));
}
