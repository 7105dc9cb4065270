/*
 * Turns the text of an FTP folder listing into entries with name, kind, size and time, one parser
 * for machine listings and one for the two human forms. Both parsers first cut the raw bytes into
 * non-empty lines, then build one entry per line and drop those that end up without a name. They
 * keep no state between calls, and a date that cannot be read leaves the entry's time invalid
 * rather than losing the entry.
 */
#include "platform/ftp_listing.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {
QList<QByteArray> lines(const QByteArray& text) {
    QList<QByteArray> out;
    for (QByteArray line : text.split('\n')) {
        // Servers end lines with CR LF; a CR left on would become part of the file name.
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty()) out << line;
    }
    return out;
}

int monthNumber(const QString& m) {
    static const QStringList names = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
    // An unknown month gives -1 + 1 = 0, which makes the QDate built from it invalid, so the entry
    // stays without a time.
    return names.indexOf(m.left(3).toLower()) + 1;
}
} // namespace

namespace FtpListing {

QList<FtpEntry> parseMlsd(const QByteArray& text) {
    QList<FtpEntry> out;
    for (const QByteArray& line : lines(text)) {
        // Only the first space separates facts from name, so "type=file;size=5; a b.txt" keeps the
        // name "a b.txt".
        const int sp = line.indexOf(' ');
        if (sp < 0) continue;
        FtpEntry e;
        e.name = QString::fromUtf8(line.mid(sp + 1));
        QString type;
        for (const QByteArray& fact : line.left(sp).split(';')) {
            const int eq = fact.indexOf('=');
            // The ';' that closes the facts leaves an empty last piece, which is skipped here.
            if (eq < 0) continue;
            const QByteArray key = fact.left(eq).toLower();
            const QByteArray value = fact.mid(eq + 1);
            if (key == "type") {
                type = QString::fromLatin1(value).toLower();
            } else if (key == "size" || key == "sizd") {
                e.size = value.toLongLong();
            } else if (key == "modify") {
                // UTC, "YYYYMMDDHHMMSS" with optional fraction.
                QDateTime t = QDateTime::fromString(QString::fromLatin1(value.left(14)), "yyyyMMddHHmmss");
                if (t.isValid()) {
                    // The digits were read as local time; this keeps them and relabels them as
                    // UTC, so 10:30 becomes 11:30 local at UTC+1.
                    t.setTimeZone(QTimeZone::utc());
                    e.modified = t.toLocalTime();
                }
            }
        }
        if (type == "cdir" || type == "pdir") continue;
        e.isDir = type == "dir";
        // Done after the loop because the facts may come in any order.
        if (e.isDir) e.size = 0;
        if (!e.name.isEmpty()) out << e;
    }
    return out;
}

QList<FtpEntry> parseList(const QByteArray& text, const QDateTime& now) {
    // drwxr-xr-x 2 owner group 4096 Jan  1 12:00 name
    static const QRegularExpression unixLine(
        R"(^([-dlbcps])[-rwxsStTl+.]{9}\S*\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.+)$)");
    // 01-15-24  10:30AM  <DIR>  name   /   01-15-2024  10:30PM  1234 name
    static const QRegularExpression dosLine(
        R"(^(\d{2})-(\d{2})-(\d{2,4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)");
    QList<FtpEntry> out;
    for (const QByteArray& raw : lines(text)) {
        const QString line = QString::fromUtf8(raw);
        FtpEntry e;
        if (const auto m = unixLine.match(line); m.hasMatch()) {
            e.isDir = m.captured(1) == "d";
            e.size = e.isDir ? 0 : m.captured(2).toLongLong();
            const int month = monthNumber(m.captured(3));
            const int day = m.captured(4).toInt();
            const QString yt = m.captured(5);
            QDate date;
            QTime time(0, 0);
            if (yt.contains(':')) {
                // A recent file: no year given; a date ahead of today belongs to last year.
                date = QDate(now.date().year(), month, day);
                // The day of slack allows for a server whose clock is ahead. With now at 10
                // January 2024, "Dec 31" first becomes 2024-12-31 and is moved to 2023-12-31.
                if (date.isValid() && date > now.date().addDays(1)) date = date.addYears(-1);
                // "HH" wants two digits, so "9:05" is padded to "09:05".
                time = QTime::fromString(yt.rightJustified(5, '0'), "HH:mm");
            } else {
                date = QDate(yt.toInt(), month, day);
            }
            if (date.isValid()) e.modified = QDateTime(date, time);
            e.name = m.captured(6);
            // A link is listed as "name -> target"; only the name is kept, and the entry counts as
            // a file.
            if (m.captured(1) == "l") {
                const int arrow = e.name.indexOf(" -> ");
                if (arrow >= 0) e.name = e.name.left(arrow);
            }
        } else if (const auto d = dosLine.match(line); d.hasMatch()) {
            int year = d.captured(3).toInt();
            // Two-digit years: 24 becomes 2024, 70 becomes 1970.
            if (year < 100) year += year < 70 ? 2000 : 1900;
            int hour = d.captured(4).toInt();
            const QString ampm = d.captured(6).toUpper();
            // 10 PM becomes 22, 12 PM stays 12 and 12 AM becomes 0; without a suffix the hour is
            // taken as 24-hour time.
            if (ampm == "PM" && hour < 12) hour += 12;
            if (ampm == "AM" && hour == 12) hour = 0;
            const QDate date(year, d.captured(1).toInt(), d.captured(2).toInt());
            if (date.isValid()) e.modified = QDateTime(date, QTime(hour, d.captured(5).toInt()));
            e.isDir = d.captured(7) == "<DIR>";
            e.size = e.isDir ? 0 : d.captured(7).toLongLong();
            e.name = d.captured(8);
        } else {
            continue;
        }
        if (!e.name.isEmpty()) out << e;
    }
    return out;
}

} // namespace FtpListing
