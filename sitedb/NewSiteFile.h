#pragma once
// A new SQLite site database file, built under a hidden temporary name beside its target and
// given the target's name only once it is complete, so that no run ever leaves half a site or
// takes away a site the maintainer did not ask to replace.
#include <QString>
#include <QTemporaryFile>

class TNewSiteFile
{
public:
    // A target that is a symbolic link stands for the file it names. Refuses (EVTNError) a
    // target that is not a file, or a file that holds anything unless
    // replace is given; even then a write protected file or one that is no SQLite database stays.
    // Removes temporaries of the target that an earlier, killed run left behind.
    TNewSiteFile(const QString& target, bool replace);
    // Removes the temporary unless Commit gave it the target's name.
    ~TNewSiteFile();
    TNewSiteFile(const TNewSiteFile&) = delete;
    TNewSiteFile& operator=(const TNewSiteFile&) = delete;

    QString WorkFile() const { return m_temp.fileName(); }
    // Syncs the finished file and renames it to the target (replacing the old site only when
    // replace was given). Throws EVTNError and keeps the target as it was when that fails.
    void Commit();

    // Removes temporaries of the target that killed runs left behind (their process is gone).
    static void RemoveStale(const QString& target);

private:
    QString m_target;
    bool m_replace;
    QTemporaryFile m_temp;
};

// Makes SIGINT and SIGTERM remove the temporary of a build that is running, then end the program
// as the signal would have. For command-line programs only.
void RemoveNewSiteFileOnSignals();
