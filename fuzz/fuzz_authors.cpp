// The author files on arbitrary bytes: "uploader.dat" (one author) and "uploaders.dat" (a list),
// each read, written and read again to the same authors.
#include "FuzzSupport.h"

#include "Authors.h"
#include "VTNErrors.h"

namespace {

bool sameAuthor(const TVTNAuthor& a, const TVTNAuthor& b)
{
    return a.Name == b.Name && a.Contact == b.Contact && a.EMail == b.EMail && a.URL == b.URL &&
           a.Details == b.Details && a.Section == b.Section && a.UpdateVTN == b.UpdateVTN &&
           a.AuthorID == b.AuthorID;
}

void uploader(const std::string& file)
{
    TVTNAuthor author;
    try {
        author.LoadFromFile(file);
    } catch (const EVTNError&) {
        return; // a refused count or an oversized file
    }
    FUZZ_CHECK(author.AuthorID == -1);
    const std::string saved = FuzzFile("uploader.dat");
    author.SaveToFile(saved);
    TVTNAuthor back;
    back.LoadFromFile(saved);
    FUZZ_CHECK(sameAuthor(author, back));
    RemoveFuzzFile("uploader.dat");
}

void coAuthors(const std::string& file)
{
    TVTNAuthorList list;
    try {
        list.LoadFromFile(file);
    } catch (const EVTNError&) {
        return;
    }
    const std::string saved = FuzzFile("uploaders.dat");
    list.SaveToFile(saved);
    TVTNAuthorList back;
    back.LoadFromFile(saved);
    std::size_t j = 0;
    for (const auto& author : list.ItemList) {
        if (author->Name.empty())
            continue; // not written again
        FUZZ_CHECK(j < back.ItemList.size());
        FUZZ_CHECK(sameAuthor(*author, *back.ItemList[j]));
        ++j;
    }
    FUZZ_CHECK(j == back.ItemList.size());
    RemoveFuzzFile("uploaders.dat");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = WriteFuzzFile("in.dat", data, size);
    uploader(file);
    coAuthors(file);
    return 0;
}
