#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;
class QStringDecoder;
class QStringEncoder;

// Spelling on Hunspell: one main dictionary (a .dic with its .aff beside it), the user's
// own word list, and the words ignored for the rest of the program's run.
// Words go to and come from Hunspell in the dictionary's own encoding (its SET line).
class Speller {
  public:
    Speller();
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    // The program's speller; its dictionaries stay open between checks.
    static Speller& instance();

    // Opens the main dictionary named by its .dic (or .aff) path, replacing an open one.
    // Returns false and keeps no dictionary open when the pair cannot be read.
    bool openMain(const QString& path);
    // Opens the custom word list: plain text, one word per line (UTF-8, or UTF-16 with a
    // byte-order mark). A file that does not exist yet is an empty list, written at the
    // first Add. Returns false when the file exists but cannot be read.
    bool openCustom(const QString& path);
    void closeMain();
    void closeCustom();

    bool hasMain() const { return m_hunspell != nullptr; }
    bool hasCustom() const { return !m_customPath.isEmpty(); }
    QString mainPath() const { return m_mainPath; }
    QString customPath() const { return m_customPath; }
    // The main dictionary's encoding as its .aff names it ("UTF-8", "ISO8859-1", ...).
    QString encoding() const { return m_encoding; }
    QString errorString() const { return m_error; }

    // True when the word is known, in the custom list or ignored. Without a main
    // dictionary only the custom and ignored words are known.
    bool check(const QString& word) const;
    QStringList suggest(const QString& word) const;

    // Adds the word to the custom list and its file. The word is known from now on even
    // when the file cannot be written; then the result is false and errorString() says why.
    bool addWord(const QString& word);
    // Known for the rest of the program's run.
    void ignoreAll(const QString& word);
    QStringList customWords() const { return m_customOrder; }

  private:
    bool toDictionary(const QString& word, std::string& out) const;
    QString fromDictionary(const std::string& s) const;
    void addToHunspell(const QString& word);

    std::unique_ptr<Hunspell> m_hunspell;
    std::unique_ptr<QStringEncoder> m_encoder;
    std::unique_ptr<QStringDecoder> m_decoder;
    QString m_mainPath;
    QString m_encoding;
    QString m_customPath;
    QByteArray m_customBom; // kept when the list is rewritten
    bool m_customUtf16 = false;
    bool m_customBigEndian = false;
    bool m_customCrLf = false;
    QSet<QString> m_custom;
    QStringList m_customOrder;
    QSet<QString> m_ignored;
    QString m_error;
};

// The languages the spelling settings offer, in list order, and their Hunspell dictionaries.
namespace SpellLanguages {
// "U.S. English", "British English", "Dutch", "French", "German", "Italian".
QStringList names();
// Folders searched for dictionaries, most specific first.
QStringList dictionaryFolders();
// Path of the installed .dic of language `index` in the given folders, or empty.
QString installedDictionary(int index, const QStringList& folders = dictionaryFolders());
// The languages whose dictionary is installed, as indexes into names().
QList<int> installed(const QStringList& folders = dictionaryFolders());
// The language a dictionary path belongs to, told by its file name (en_GB.dic -> British
// English); U.S. English (0) when the name belongs to none of the others.
int languageOfDictionary(const QString& path);
} // namespace SpellLanguages
