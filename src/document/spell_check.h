#pragma once
// The spelling check of a text: walks its words, asks about each unknown one, and
// changes the text as the user answers. No widget in here: the text comes through
// SpellTextSource (the design view's text ranges, or plain text) and the questions go
// through SpellPrompt (the spelling dialog, or a script).
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class Speller;

struct SpellWord {
    QString text;
    int position = 0;     // in the checked text as it is now (after earlier changes)
    QString context;      // the words around it, for the dialog
    int contextStart = 0; // where the word stands in context
};

// What a check walks over.
class SpellTextSource {
  public:
    virtual ~SpellTextSource() = default;
    // False when there is no text at all to check (then nothing is said).
    virtual bool hasText() = 0;
    // The next word after the last one returned; nothing at the end.
    virtual std::optional<SpellWord> nextWord() = 0;
    // Shows the word selected. False on failure, with errorText() saying why.
    virtual bool selectWord(const SpellWord& word) = 0;
    // Puts replacement in place of the word (empty deletes it); the next word is looked
    // for after the replacement.
    virtual bool replaceWord(const SpellWord& word, const QString& replacement) = 0;
    // Where the selected word is on the screen (empty when unknown).
    virtual QRect selectedWordRect() { return {}; }
    virtual QString errorText() const { return m_error; }

  protected:
    QString m_error;
};

// Splits a text into the words a check looks at: runs of letters (apostrophes inside a
// word belong to it). Words holding digits, web and mail addresses are passed over.
class WordScanner {
  public:
    explicit WordScanner(QString text = {}) : m_text(std::move(text)) {}
    std::optional<SpellWord> next();
    // The word last returned was replaced: the text changes with it and the scan goes on
    // after the replacement.
    void replaced(const SpellWord& word, const QString& replacement);
    const QString& text() const { return m_text; }

  private:
    QString m_text;
    qsizetype m_pos = 0;
};

// A source that reads its text once and selects and replaces words by their position
// in it; the scanning and the bookkeeping of changed lengths are done here.
class TextSpellSource : public SpellTextSource {
  public:
    bool hasText() override;
    std::optional<SpellWord> nextWord() override;
    bool selectWord(const SpellWord& word) override;
    bool replaceWord(const SpellWord& word, const QString& replacement) override;

  protected:
    // The text to check: the selected text, or all of it when nothing is selected.
    virtual QString readText() = 0;
    // pos counts characters from the start of the checked text, as it is now.
    virtual bool selectAt(int pos, int length, const QString& word) = 0;
    virtual bool replaceAt(int pos, int length, const QString& word, const QString& replacement) = 0;

  private:
    void load();
    bool m_loaded = false;
    WordScanner m_scanner;
};

// Plain text with an optional selection; checks the selection when there is one.
class PlainTextSpellSource : public TextSpellSource {
  public:
    explicit PlainTextSpellSource(QString text, int selStart = 0, int selLength = 0);
    QString text() const { return m_text; }
    int selectionStart() const { return m_selStart; }
    int selectionLength() const { return m_selLength; }
    bool changed() const { return m_changed; }

  protected:
    QString readText() override;
    bool selectAt(int pos, int length, const QString& word) override;
    bool replaceAt(int pos, int length, const QString& word, const QString& replacement) override;

  private:
    QString m_text;
    int m_base = 0; // start of the checked text in m_text
    int m_selStart = 0;
    int m_selLength = 0;
    bool m_changed = false;
};

enum class SpellAction { Change, ChangeAll, Ignore, IgnoreAll, Add, Cancel };

struct SpellQuestion {
    SpellWord word;
    QStringList suggestions;
    QRect wordRect; // on the screen; empty when unknown
    bool canAdd = true;
};

struct SpellAnswer {
    SpellAction action = SpellAction::Cancel;
    QString replacement; // Change and Change All
};

class SpellPrompt {
  public:
    virtual ~SpellPrompt() = default;
    virtual SpellAnswer ask(const SpellQuestion& question) = 0;
};

class SpellCheckSession {
  public:
    enum class Outcome { NothingToCheck, Completed, Cancelled, Failed };

    SpellCheckSession(Speller& speller, SpellTextSource& source, SpellPrompt& prompt)
        : m_speller(speller), m_source(source), m_prompt(prompt) {}

    // Runs the check to its end. Says "The spelling check is complete." at a normal end;
    // nothing when there was no text or the user cancelled; on an error one message
    // with its description, and the check ends.
    Outcome run();

    int wordsChecked() const { return m_words; }
    int replacements() const { return m_replacements; }
    QString error() const { return m_error; }

  private:
    Outcome loop();
    bool replace(const SpellWord& word, const QString& replacement);

    Speller& m_speller;
    SpellTextSource& m_source;
    SpellPrompt& m_prompt;
    QHash<QString, QString> m_changeAll;
    int m_words = 0;
    int m_replacements = 0;
    QString m_error;
};

// A check as the Tools menu runs it: opens the dictionaries when none is open (or when
// the settings name others than the open ones), then runs the session. When the main
// dictionary cannot be opened it says so and checks nothing.
SpellCheckSession::Outcome RunSpellCheck(Speller& speller, const QString& mainDictionary,
                                         const QString& customDictionary, SpellTextSource& source,
                                         SpellPrompt& prompt, int* replacements = nullptr);
