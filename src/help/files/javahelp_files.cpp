/*
 * Saves and opens a whole JavaHelp project by running the writers and readers of its files in a
 * fixed order over one shared HelpProject. On opening, the helpset comes first because it sets the
 * paths of the other files. On saving, it comes last, and the files newly moved to UTF-8 are
 * gathered into one notice.
 */
#include "help/files/javahelp_files.h"

#include "help/model/help_project.h"
#include "help/model/node_tag.h"

#include <QFileInfo>
#include <QHash>

using namespace javahelp;

bool SaveJavaHelp(HelpProject& p, QString* message, QString* notice) {
    if (!IsKnownXmlEncoding(p.java_encode)) {
        if (message) *message = UnknownEncoding(p.java_encode);
        return false;
    }
    const qsizetype toldBefore = p.java_utf8_files.size();
    // Each file's own encoding, taken before a file moved to UTF-8 makes UTF-8 its own.
    QHash<QString, QString> own;
    // A path not among these five falls back to the project's chosen encoding when the notice is
    // made.
    for (const QString& path : {p.java_map_file, p.hhcfile, p.hhkfile, p.glossfile, p.proj})
        own.insert(path, FileEncoding(p, path));
    // The helpset lists the views that have data: taken before their writers clear the flags.
    const bool viewsChanged = p.contents.isModified() || p.index.isModified() || p.glossary.isModified();
    // A failure skips the later writers but does not undo the earlier ones, and the notice below
    // is still made for what they moved to UTF-8.
    const bool saved = WriteJavaMap(p, message) && WriteJavaTOC(p, message) && WriteJavaIndex(p, message) &&
                       WriteGlossary(p, message) && WriteHelpSetFile(p, message, viewsChanged);
    // Only names added by this save count: with 2 listed before and 4 now, mid(2) gives the last
    // two.
    if (notice && p.java_utf8_files.size() > toldBefore) {
        // By the encoding each file was in.
        QStringList encodings;
        // A hash keeps no order, so the list beside it holds the encodings in the order met.
        QHash<QString, QStringList> names;
        for (const QString& path : p.java_utf8_files.mid(toldBefore)) {
            const QString encoding = own.value(path, p.java_encode);
            if (!encodings.contains(encoding)) encodings << encoding;
            names[encoding] << QFileInfo(path).fileName();
        }
        QStringList said;
        for (const QString& encoding : encodings) {
            const QStringList& files = names[encoding];
            // One arg call fills both places, so a "%1" inside a file name stays as it is.
            said << (files.size() == 1
                         ? QStringLiteral(
                               "%1 cannot hold every character of the JavaHelp file %2 in a form the "
                               "JavaHelp viewer reads, so it was written in UTF-8 and says so in its "
                               "first line.")
                               .arg(encoding, files[0])
                         : QStringLiteral(
                               "%1 cannot hold every character of these JavaHelp files in a form the "
                               "JavaHelp viewer reads, so they were written in UTF-8 and say so in "
                               "their first line: %2.")
                               .arg(encoding, files.join(QStringLiteral(", "))));
        }
        *notice = said.join(u'\n');
    }
    return saved;
}

bool ReadJavaHelpProject(HelpProject& p, QStringList* messages, JavaHelpFirstPage* first, HelpSetForm form) {
    if (!ReadHelpSet(p, messages, form)) return false;
    // The results of these four are not checked: the project opens even if one of them fails.
    ReadJavaMap(p, messages);
    ReadJavaTOC(p, messages);
    ReadJavaIndex(p, messages);
    ReadGlossary(p, messages);

    JavaHelpFirstPage start;
    if (!p.contents.isEmpty()) {
        for (ContentsTree::Node* node : p.contents.nodeList()) {
            // A location of one character or none, such as "#", is passed over. If every node is
            // like that, nothing is selected and the topics are not tried.
            if (node->value.tag.location.size() < 2) continue;
            p.contents.setSelected(node);
            p.contents.ensureVisible(node);
            start.openSelectedNode = true;
            break;
        }
    } else if (!p.topics.isEmpty() && form == HelpSetForm::Current) {
        start.page = p.topics.at(0).fullPath;
        start.sideTab = 2;
    }
    if (first) *first = start;
    // Cleared after all the reading and selecting, so nothing done above leaves the project marked
    // as changed.
    p.toc_dirty = false;
    p.index_dirty = false;
    return true;
}
