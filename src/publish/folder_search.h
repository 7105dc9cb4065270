#pragma once
// Find All across many pages: which pages' displayed text holds a search text, as the design
// view's search finds it. The raw bytes of each page are scanned first and only a page that may
// hold the text is decoded and read as the design view shows it; the pages are shared out over
// several threads. Pure file and text work, no view.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace globalreplace {

// The search text as the byte scan looks for it: the longest part of it that every match shows as
// plain ASCII characters standing one after the other in the page (markup and references may come
// between them in the file). Empty when the text has no such part: every page is then decoded.
class BytePrefilter {
  public:
    BytePrefilter(const QString& find, bool matchCase);
    // False only when the page's bytes cannot hold a match; true when they may, or when the
    // page's encoding is not one whose ASCII bytes are its ASCII characters. plain, when given,
    // tells whether the bytes were scanned as the page's characters: an encoding whose ASCII
    // bytes are its ASCII characters, and no server code.
    bool mayMatch(const char* data, qsizetype size, bool* plain = nullptr) const;
    bool active() const { return m_size > 0; }

  private:
    bool scan(const char* data, qsizetype size) const;

    int m_size = 0;             // characters of the part looked for (at most 64)
    quint64 m_accept[256] = {}; // for each byte, the places of the part it may stand for
    bool m_wakes[256] = {};     // bytes that can start or resume a match from nothing
    quint64 m_nonAscii = 0;     // places a non-ASCII character may stand for (a Kelvin sign for "k")
};

// True when the page file's displayed text holds find (flags 2 whole words, 4 match case); false
// also when the file cannot be read as text.
bool PageFileMatches(const QString& path, const QString& find, int flags, const BytePrefilter& filter);

// Which of paths hold find, one flag per path in their order. progress(done) is called on the
// calling thread now and then while the worker threads go on; it answers false to stop the run,
// which then answers the pages looked at so far (the rest false).
QVector<bool> PagesMatching(const QStringList& paths, const QString& find, int flags,
                            const std::function<bool(int done)>& progress);

} // namespace globalreplace
