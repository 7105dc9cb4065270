#pragma once
// The topic report: every topic of the help project with its map ID, file, index keywords,
// status and notes, as a page (report.htm) and a tab-delimited text file (report.txt) in the
// folder "report" below the project folder, with the page's style sheet (report.css).
#include <QHash>
#include <QString>

#include <functional>

class HelpProject;

namespace topicreport {

// A topic's keys as the report shows them: ";" as ", ", " :" as ": ", "##" as "#", the last two
// characters dropped.
QString Keywords(const QString& keys);

struct Options {
    bool javaHelp = true; // MapID rows; false: Alias and Context ID rows
    QString dateTime;     // the report's date and time as shown
    QString statusFile;   // the status notes file
    // Its entries as statusnotes::ReadAll gives them, when the caller read it already.
    const QHash<QString, QString>* notes = nullptr;
};

// The two files' texts (lines ended by CR LF). Titles, keys, notes and paths are escaped for
// the page; the text file stays plain.
QString ReportPage(const HelpProject& project, const Options& options);
QString ReportText(const HelpProject& project, const Options& options);

// Writes the report into <project folder>/report: report.htm in UTF-8 with a byte-order mark,
// report.txt in UTF-8, and report.css copied from the first of cssSources that exists unless
// the folder holds one already. status_file is set when it is empty. progress(n) is called for
// each topic. False with the reason when a file could not be written.
bool WriteTopicReport(HelpProject& project, bool javaHelp, const QStringList& cssSources, QString* error,
                      const std::function<void(int)>& progress = {});

} // namespace topicreport
