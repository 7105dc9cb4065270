/*
 * Checks words against a Hunspell dictionary and two word sets kept in memory, and offers
 * suggestions. Opening the main dictionary builds the Hunspell object together with an encoder and
 * a decoder for the encoding its .aff names, and words reach Hunspell only through them. Custom
 * words live both in a set and inside Hunspell, so opening a main dictionary adds them again, and
 * closing the custom list reloads the main one. The language functions at the end share none of
 * this state: they map list indexes to dictionary files and back.
 */
#include "platform/speller.h"

#include "platform/safe_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell/hunspell.hxx>

namespace {
// Names Hunspell dictionaries use that the converters know under another name.
QString converterName(const QString& dictionaryEncoding) {
    const QString e = dictionaryEncoding.trimmed();
    // The prefix is 12 characters long, so "microsoft-cp1251" becomes "windows-1251".
    if (e.startsWith("microsoft-cp", Qt::CaseInsensitive)) return "windows-" + e.mid(12);
    return e;
}

// The encoding named by the SET line of an .aff file; ISO8859-1 when there is none.
QString affEncoding(const QString& affPath) {
    QFile f(affPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    while (!f.atEnd()) {
        QByteArray line = f.readLine().trimmed();
        if (line.startsWith("\xEF\xBB\xBF")) line = line.mid(3);
        if (line.startsWith("SET ") || line.startsWith("SET\t"))
            return QString::fromLatin1(line.mid(4).trimmed());
    }
    return "ISO8859-1";
}
} // namespace

Speller::Speller() = default;
Speller::~Speller() = default;

Speller& Speller::instance() {
    static Speller speller;
    return speller;
}

// Closes the open dictionary before looking at the new one, so every failure below leaves none
// open. The custom words stay in memory throughout and go into the new Hunspell at the end.
bool Speller::openMain(const QString& requested) {
    const QString path = requested; // may be m_mainPath itself, which closing clears
    closeMain();
    m_error.clear();
    const QFileInfo fi(path);
    // Only the last suffix is dropped, so either half of the pair names both: en_US.aff gives
    // en_US.dic and en_US.aff in the same folder.
    const QString stem = fi.absolutePath() + "/" + fi.completeBaseName();
    const QString dic = stem + ".dic";
    const QString aff = stem + ".aff";
    if (path.isEmpty() || !QFileInfo(dic).isFile() || !QFileInfo(aff).isFile()) {
        m_error = "The dictionary " + path + " was not found (a .dic file needs its .aff file beside it).";
        return false;
    }
    QFile probe(dic);
    if (!probe.open(QIODevice::ReadOnly)) {
        m_error = "The dictionary " + dic + " cannot be read: " + probe.errorString();
        return false;
    }
    probe.close();
    const QString encoding = affEncoding(aff);
    const QString name = converterName(encoding);
    auto encoder = std::make_unique<QStringEncoder>(name.toLatin1().constData());
    auto decoder = std::make_unique<QStringDecoder>(name.toLatin1().constData());
    if (!encoder->isValid() || !decoder->isValid()) {
        m_error = "The dictionary " + dic + " uses the encoding " + encoding + ", which is not supported.";
        return false;
    }
    m_hunspell =
        std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    // The encoder must be in place before the loop below, because addToHunspell encodes each word
    // through it.
    m_encoder = std::move(encoder);
    m_decoder = std::move(decoder);
    m_encoding = encoding;
    m_mainPath = path;
    for (const QString& w : std::as_const(m_customOrder))
        addToHunspell(w);
    return true;
}

void Speller::closeMain() {
    m_hunspell.reset();
    m_encoder.reset();
    m_decoder.reset();
    m_mainPath.clear();
    m_encoding.clear();
}

// m_customPath is set only once the file has been read, so after a failed open hasCustom() is
// false and addWord has no file to write to. A missing file leaves data empty and succeeds.
bool Speller::openCustom(const QString& path) {
    closeCustom();
    m_error.clear();
    if (path.isEmpty()) {
        m_error = "No custom dictionary is set.";
        return false;
    }
    QByteArray data;
    if (QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            m_error = "The custom dictionary " + path + " cannot be read: " + f.errorString();
            return false;
        }
        data = f.readAll();
    }
    QString text;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        m_customUtf16 = true;
        m_customBigEndian = data.startsWith("\xFE\xFF");
        m_customBom = data.left(2);
        QStringDecoder d(m_customBigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        text = d(data.mid(2));
    } else {
        if (data.startsWith("\xEF\xBB\xBF")) m_customBom = data.left(3);
        text = QString::fromUtf8(data.mid(m_customBom.size()));
    }
    m_customCrLf = text.contains("\r\n");
    m_customPath = path;
    for (QString w : text.split('\n')) {
        // Trimming also removes the CR that splitting at LF leaves behind. A repeated word counts
        // once, at its first place in the order.
        w = w.trimmed();
        if (w.isEmpty() || m_custom.contains(w)) continue;
        m_custom.insert(w);
        m_customOrder << w;
        addToHunspell(w);
    }
    return true;
}

void Speller::closeCustom() {
    // Hunspell cannot forget an added word without marking it forbidden, and the word may
    // be in the main dictionary too: reload the main dictionary instead.
    const bool reload = m_hunspell && !m_customOrder.isEmpty();
    // The lists are emptied before the reload, since openMain adds whatever m_customOrder still
    // holds to the new Hunspell.
    m_custom.clear();
    m_customOrder.clear();
    m_customPath.clear();
    m_customBom.clear();
    m_customUtf16 = m_customBigEndian = m_customCrLf = false;
    if (reload) {
        const QString error = m_error;
        const QString main = m_mainPath;
        openMain(main);
        m_error = error;
    }
}

// True only when a main dictionary is open and its encoding holds every character. A Cyrillic word
// fails with an ISO8859-1 dictionary: check then calls it unknown unless it is custom or ignored,
// and suggest returns nothing.
bool Speller::toDictionary(const QString& word, std::string& out) const {
    if (!m_encoder) return false;
    QStringEncoder& enc = *m_encoder;
    enc.resetState();
    const QByteArray bytes = enc(word);
    // A word the dictionary's character set cannot hold cannot be in it.
    if (enc.hasError()) return false;
    out.assign(bytes.constData(), bytes.size());
    return true;
}

// Needs an open main dictionary, as m_decoder is not tested. suggest ensures this by testing
// m_hunspell, which openMain sets together with the decoder.
QString Speller::fromDictionary(const std::string& s) const {
    QStringDecoder& dec = *m_decoder;
    dec.resetState();
    return dec(QByteArrayView(s.data(), qsizetype(s.size())));
}

// Does nothing without a main dictionary or for a word its encoding cannot hold. check still
// accepts such a custom word, as it looks in m_custom first.
void Speller::addToHunspell(const QString& word) {
    std::string s;
    if (m_hunspell && toDictionary(word, s)) m_hunspell->add(s);
}

// The sets are matched exactly, case included, and before Hunspell, so they work with no
// dictionary open. An empty word counts as correct.
bool Speller::check(const QString& word) const {
    if (word.isEmpty() || m_ignored.contains(word) || m_custom.contains(word)) return true;
    if (!m_hunspell) return false;
    std::string s;
    if (!toDictionary(word, s)) return false;
    return m_hunspell->spell(s);
}

QStringList Speller::suggest(const QString& word) const {
    QStringList out;
    std::string s;
    if (!m_hunspell || !toDictionary(word, s)) return out;
    for (const std::string& r : m_hunspell->suggest(s))
        out << fromDictionary(r);
    return out;
}

void Speller::ignoreAll(const QString& word) {
    if (!word.isEmpty()) m_ignored.insert(word);
}

// The word enters memory and Hunspell first and the file last, so each failure below still leaves
// it known.
bool Speller::addWord(const QString& word) {
    m_error.clear();
    const QString w = word.trimmed();
    if (w.isEmpty() || m_custom.contains(w)) return true;
    m_custom.insert(w);
    m_customOrder << w;
    addToHunspell(w);
    if (m_customPath.isEmpty()) {
        m_error = "No custom dictionary is set.";
        return false;
    }

    // Rewrite the whole list beside the old one, so a failed write loses nothing.
    QByteArray data;
    if (QFileInfo::exists(m_customPath)) {
        QFile f(m_customPath);
        if (!f.open(QIODevice::ReadOnly)) {
            m_error = "The custom dictionary " + m_customPath + " cannot be read: " + f.errorString();
            return false;
        }
        // The new line is appended to the file's present bytes, not to a list rebuilt from
        // m_customOrder, so existing duplicates, blank lines and order stay as they are.
        data = f.readAll();
    } else {
        QDir().mkpath(QFileInfo(m_customPath).absolutePath());
    }
    const QString eol = m_customCrLf ? "\r\n" : "\n";
    QString add = w + eol;
    auto encode = [this](const QString& s) -> QByteArray {
        if (!m_customUtf16) return s.toUtf8();
        QStringEncoder e(m_customBigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        return e(s);
    };
    const QByteArray lastChar = encode("\n");
    // An unfinished last line must be closed first or two words would join: "cat" and "dog" would
    // become "catdog". The ending is compared in encoded form, the bytes 0A 00 in little-endian
    // UTF-16. A file holding only its byte-order mark gets no blank line.
    if (!data.isEmpty() && data.size() > m_customBom.size() && !data.endsWith(lastChar)) add = eol + add;
    data += encode(add);

    if (const SafeWrite::Result r = SafeWrite::writeFile(m_customPath, data); !r) {
        m_error = "The word could not be saved in the custom dictionary " + m_customPath + ": " + r.error;
        return false;
    }
    return true;
}

namespace SpellLanguages {
namespace {
struct Language {
    const char* name;
    QStringList codes; // file names of the dictionary, most usual first
    const char* word;  // older dictionaries were named after the language
};
// Positions here are the language indexes, and languageOfDictionary falls back to 0, so U.S.
// English must stay first.
const QList<Language>& table() {
    static const QList<Language> t = {
        {"U.S. English", {"en_US"}, "american"},
        {"British English", {"en_GB"}, "british"},
        {"Dutch", {"nl_NL", "nl"}, "dutch"},
        {"French", {"fr_FR", "fr"}, "french"},
        {"German", {"de_DE", "de_DE_frami", "de"}, "german"},
        {"Italian", {"it_IT", "it"}, "italian"},
    };
    return t;
}
} // namespace

QStringList names() {
    QStringList out;
    for (const Language& l : table())
        out << l.name;
    return out;
}

QStringList dictionaryFolders() {
    return {"/usr/share/hunspell", "/usr/share/myspell/dicts", "/usr/share/myspell"};
}

// Codes are the outer loop, so a more usual name wins over an earlier folder: nl_NL in the last
// folder is chosen before nl in the first. An index out of range gives an empty path.
QString installedDictionary(int index, const QStringList& folders) {
    if (index < 0 || index >= table().size()) return {};
    for (const QString& code : table()[index].codes)
        for (const QString& folder : folders) {
            const QString dic = folder + "/" + code + ".dic";
            if (QFileInfo(dic).isFile() && QFileInfo(folder + "/" + code + ".aff").isFile()) return dic;
        }
    return {};
}

QList<int> installed(const QStringList& folders) {
    QList<int> out;
    for (int i = 0; i < table().size(); ++i)
        if (!installedDictionary(i, folders).isEmpty()) out << i;
    return out;
}

// Compares in lower case with hyphens as underscores: de-DE-frami.dic becomes de_de_frami and
// matches German as de_de plus an underscore. Requiring that underscore keeps a name such as
// frisian from matching fr. Language names are tried only after every code has failed, so
// british.dic gives 1 from the second loop.
int languageOfDictionary(const QString& path) {
    const QString stem = QFileInfo(path).completeBaseName().replace('-', '_').toLower();
    for (int i = 1; i < table().size(); ++i)
        for (const QString& code : table()[i].codes) {
            const QString c = code.toLower();
            if (stem == c || stem.startsWith(c + "_")) return i;
        }
    for (int i = 1; i < table().size(); ++i)
        if (stem.contains(table()[i].word)) return i;
    return 0;
}
} // namespace SpellLanguages
