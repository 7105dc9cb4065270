#pragma once
// Folder listings as FTP servers send them: machine listings (MLSD) and the two human
// forms of LIST (Unix "ls -l" and DOS). Pure text parsing, no connection.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct FtpEntry {
    QString name;
    bool isDir = false;
    qint64 size = 0;
    QDateTime modified; // local time; invalid when the server gave none
};

namespace FtpListing {
// One entry per "facts; name" line; the folder itself and its parent (cdir, pdir) are left out.
QList<FtpEntry> parseMlsd(const QByteArray& text);
// Unix and DOS forms, line by line; lines of neither form ("total 12") are passed over.
// `now` fills the year a recent Unix date leaves out.
QList<FtpEntry> parseList(const QByteArray& text, const QDateTime& now = QDateTime::currentDateTime());
} // namespace FtpListing
