#include "publish/folder_search.h"
#include "text/markup_text.h"

#include "document/displayed_text.h"
#include "platform/charset_declaration.h"
#include "platform/file_name.h"
#include "platform/page_text_file.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace globalreplace {
namespace {

constexpr int kMatchCase = 4;
constexpr int kMaxPart = 64; // one bit a place
// A page's start read first for a match, and how far from the end of what it shows a match must
// end (a reference cut off reads as up to some forty characters, three each once lower-cased).
constexpr qsizetype kStartChars = 16384;
constexpr qsizetype kCutMargin = 256;

// ASCII characters that lower-casing a non-ASCII one gives (a Kelvin sign gives "k"): such a
// character of the page may stand for them when case does not matter.
const std::array<bool, 128>& asciiFromNonAscii() {
    static const std::array<bool, 128> table = [] {
        std::array<bool, 128> t{};
        for (char32_t cp = 0x80; cp < 0x20000; ++cp) {
            if (cp >= 0xD800 && cp < 0xE000) continue;
            for (const QChar c : markup::CodePointsText(&cp, 1).toLower())
                if (c.unicode() < 128) t[c.unicode()] = true;
        }
        return t;
    }();
    return table;
}

// The part of the search text every match shows as ASCII characters one after the other.
QString longestAsciiPart(const QString& form) {
    QString best, run;
    for (const QChar c : form) {
        if (c.unicode() > 0x20 && c.unicode() < 0x7F) {
            run += c;
            if (run.size() > best.size()) best = run;
        } else {
            run.clear();
        }
    }
    return best.left(kMaxPart);
}

bool startsWith(const char* data, qsizetype size, std::string_view mark) {
    return size >= qsizetype(mark.size()) && std::memcmp(data, mark.data(), mark.size()) == 0;
}

// A "<?" or "<%" anywhere, in one walk over the "<"s.
bool holdsServerCodeStart(const char* data, qsizetype size) {
    const char* end = data + size;
    for (const char* p = data;
         (p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))) != nullptr;) {
        if (++p == end) break;
        if (*p == '?' || *p == '%') return true;
    }
    return false;
}

// The charset the page declares, lower-cased, as PageTextFile reads it.
QByteArray declaredCharset(const char* data, qsizetype size) {
    return PageTextFile::declaredCharset(QByteArray::fromRawData(data, size)).trimmed().toLower().toLatin1();
}

// Encodings PageTextFile reads a page in whose ASCII bytes are its ASCII characters: UTF-8 (also
// what a page declaring UTF-16 in a readable tag is read as) and Windows-1252.
bool asciiCompatible(const QByteArray& charset) {
    static const char* const kNames[] = {
        "",       "utf-8",    "utf8",       "unicode-1-1-utf-8", "unicode",    "ucs-2",  "windows-1252",
        "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",         "iso_8859-1", "latin1", "latin-1",
        "l1",     "us-ascii", "ascii",      "ansi_x3.4-1968",    "cp819",      "ibm819",
    };
    if (charset.startsWith("utf-16")) return true;
    for (const char* n : kNames)
        if (charset == n) return true;
    return false;
}

} // namespace

BytePrefilter::BytePrefilter(const QString& find, bool matchCase) {
    QString form = find;
    form.replace(QChar(0xA0), u' ');
    if (!matchCase) form = displayedtext::LowerCase(form);
    const QString part = longestAsciiPart(form);
    m_size = int(part.size());
    for (int i = 0; i < m_size; ++i) {
        const char c = char(part[i].unicode());
        const quint64 bit = quint64(1) << i;
        m_accept[uchar(c)] |= bit;
        if (!matchCase && c >= 'a' && c <= 'z') m_accept[uchar(c - 32)] |= bit;
        if (!matchCase && asciiFromNonAscii()[uchar(c)]) m_nonAscii |= bit;
    }
    for (int b = 0; b < 256; ++b)
        m_wakes[b] = (m_accept[b] & 1) || b == '&' || b == '>' || (b >= 0x80 && (m_nonAscii & 1));
}

bool BytePrefilter::mayMatch(const char* data, qsizetype size, bool* plain) const {
    if (plain) *plain = false;
    if (!active()) return true;
    // A byte-order mark of UTF-16 or UTF-32: the characters are not the bytes.
    if (startsWith(data, size, "\xFF\xFE") || startsWith(data, size, "\xFE\xFF") ||
        startsWith(data, size, std::string_view("\x00\x00\xFE\xFF", 4)))
        return true;
    if (!asciiCompatible(declaredCharset(data, size))) return true;
    // Server code is shown as the design view prepares it, not as the file holds it.
    if (holdsServerCodeStart(data, size)) return true;
    if (plain) *plain = true;
    return scan(data, size);
}

// A bit-parallel walk over the bytes: bit i of `d` is set where the first i+1 characters of the part
// may end. Between two of them markup may stand (from a "<" to any later ">", whatever lies
// between: a comment, a script, an attribute with ">" in it), each may be written as a reference
// (one reference gives at most two ASCII characters), and a non-ASCII character may lower-case to
// one. Whatever this lets through the decoding decides; what it rules out cannot match.
bool BytePrefilter::scan(const char* data, qsizetype size) const {
    const quint64 full = m_size == kMaxPart ? ~quint64(0) : (quint64(1) << m_size) - 1;
    const quint64 last = quint64(1) << (m_size - 1);
    const auto* p = reinterpret_cast<const uchar*>(data);
    quint64 d = 0;
    quint64 beforeMarkup = 0; // places where markup began: they go on after any ">"
    quint64 afterRef = 0;     // places a reference begun at the last "&" may reach
    bool inRef = false;
    for (qsizetype i = 0; i < size; ++i) {
        // With nothing begun, only a byte that may begin the part or bring places back matters.
        if (d == 0 && !inRef) {
            while (i < size && !m_wakes[p[i]])
                ++i;
            if (i == size) break;
        }
        const uchar b = p[i];
        const bool refName =
            inRef && ((b >= '0' && b <= '9') || ((b | 32) >= 'a' && (b | 32) <= 'z') || b == '#');
        if (inRef && !refName && b != ';') {
            d |= afterRef; // the reference ended before this byte
            inRef = false;
        } else if (refName) {
            d |= afterRef; // or before this byte, the rest being text
        }
        quint64 next;
        if (b >= 0x80) {
            const quint64 lowered = ((d << 1) | 1) & m_nonAscii;
            next = b < 0xC0 ? (d | lowered) : lowered; // a UTF-8 trail byte goes on with its character
        } else {
            next = ((d << 1) | 1) & m_accept[b];
        }
        if (b == '<') {
            beforeMarkup |= d;
        } else if (b == '>') {
            next |= beforeMarkup;
        } else if (b == ';' && inRef) {
            next |= afterRef;
            inRef = false;
        } else if (b == '&') {
            const quint64 x = (d << 1) | 1;
            afterRef = (x | (x << 1)) & full;
            if (afterRef & last) return true;
            inRef = true;
        }
        d = next & full;
        if (d & last) return true;
    }
    return false;
}

bool PageFileMatches(const QString& path, const QString& find, int flags, const BytePrefilter& filter) {
    // Read once with plain reads: a mapping per page costs more than the page (each unmapping
    // stops every thread of the search).
    QFile file;
    if (!filename::Open(file, path, QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    file.close();
    bool plain = false;
    if (!bytes.isEmpty() && !filter.mayMatch(bytes.constData(), bytes.size(), &plain)) return false;
    // Read as the editor reads the page; a file holding NUL characters is no page (no NUL byte, no
    // NUL character).
    const QString page = PageTextFile::decodeText(bytes, charsetdecl::ReadAsXml(path)).text;
    if (std::memchr(bytes.constData(), 0, size_t(bytes.size())) && page.contains(QChar(0))) return false;
    // The displayed text of the page's start is that of the whole page but for its last few
    // characters (a word or reference cut off): a match well before them is the page's own. Most
    // matches of a common word stand near the start, so a short start is tried first.
    if (page.size() > kStartChars / 2 && (plain || !displayedtext::HasServerCode(page))) {
        for (const qsizetype chars : {kStartChars / 4, kStartChars}) {
            if (page.size() <= 2 * chars) break;
            const QString start = displayedtext::DisplayedText(page.left(chars));
            const qsizetype at = displayedtext::Find(start, find, flags);
            if (at >= 0 && at + 3 * find.size() + kCutMargin <= start.size()) return true;
        }
    }
    return displayedtext::Find(displayedtext::DisplayedText(page), find, flags) >= 0;
}

QVector<bool> PagesMatching(const QStringList& paths, const QString& find, int flags,
                            const std::function<bool(int done)>& progress) {
    const qsizetype n = paths.size();
    QVector<bool> found(n, false);
    if (n == 0 || find.isEmpty()) return found;
    if (progress && !progress(0)) return found;
    const BytePrefilter filter(find, flags & kMatchCase);
    std::vector<char> hit(size_t(n), 0);
    std::atomic<qsizetype> nextPage{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    auto work = [&] {
        for (qsizetype i = nextPage++; i < n && !stop; i = nextPage++) {
            hit[size_t(i)] = PageFileMatches(paths[i], find, flags, filter) ? 1 : 0;
            ++done;
        }
    };
    const int workers =
        int(std::clamp<qsizetype>(QThread::idealThreadCount(), 1, std::min<qsizetype>(n, 16)));
    std::vector<std::thread> threads;
    for (int k = 0; k < workers; ++k)
        threads.emplace_back(work);
    while (done.load() < n && !stop) {
        if (progress && !progress(done.load())) {
            stop = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (std::thread& t : threads)
        t.join();
    for (qsizetype i = 0; i < n; ++i)
        found[i] = hit[size_t(i)] != 0;
    return found;
}

} // namespace globalreplace
