#pragma once
// The one step by which every writer of a page turns its text into the file's bytes: the clean-up
// of a text the web engine wrote anew, the charset the page is written in (the one it declares
// where a browser looks, else the one it was read in), each character that charset lacks escaped
// as the part of the page it stands in reads it back, and the bytes in the file's own line endings
// and mark. Nothing is written here: the writer asks its questions and writes the bytes.
#include "text/charset_escapes.h"

#include <QByteArray>
#include <QList>
#include <QString>

class PageTextFile;

namespace pagewrite {

enum class Source {
    Engine, // the engine's document: cleaned up and spelled as the file spelled it
    Own,    // a text in the page's own form (kept, or edited as text): written as it stands
};

struct Written {
    enum class Outcome {
        Bytes,          // bytes holds the file
        NeedsUtf8,      // the charset lacks characters where nothing can stand for them
        UnknownCharset, // the page declares a charset that cannot be written
    };
    Outcome outcome = Outcome::Bytes;
    QString text; // the page as written, before its escapes: what the source view shows
    QByteArray bytes;
    QString encoding;
    bool bom = false;
    QList<markup::UnwritableChar> unwritable; // NeedsUtf8: what stands where
    QString declared;                         // UnknownCharset: the name the page declares

    bool ok() const { return outcome == Outcome::Bytes; }
};

// The page `text` written as the file `asRead` (as read, or never read: a new file) writes it.
// For an engine text, `pagePath` is where the page is written: its file links are made relative
// to it.
Written Write(const PageTextFile& asRead, const QString& text, Source source, const QString& pagePath = {});

// Each character the charset lacks with the part of the page it stands in, one a line ("\"→"
// (U+2192) in a comment"), at most ten and a count of the rest.
QString UnwritableList(const QList<markup::UnwritableChar>& chars);

// Why a writer that asks no question could not write the page ("" when it could): for a writer of
// many pages or a tool, said after "it could not be saved".
QString Refusal(const Written& w);

// Write, then the bytes to `path` through `file` (which then stands for the file as written).
// The reason in a few words when it was not written ("" when it was).
QString Save(PageTextFile& file, const QString& path, const QString& text, Source source = Source::Own);

} // namespace pagewrite
