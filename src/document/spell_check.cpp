/*
 * Finds the words of a text one at a time, has them looked up in the dictionary and carries the
 * user's answers back into the text. RunSpellCheck readies the dictionaries and hands over to a
 * SpellCheckSession, whose loop pulls words from the source and puts unknown ones to the prompt.
 * TextSpellSource scans its own copy of the text, so a replacement has to be made both in the real
 * text and in that copy, or later positions would drift apart.
 */
#include "document/spell_check.h"

#include "platform/speller.h"
#include "platform/user_prompts.h"

#include <exception>

namespace {
// Surrogates count so that a letter stored as two QChars stays in one word, and marks so that an
// accent stored apart from its letter does not split it.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c.isSurrogate();
}
bool isApostrophe(QChar c) {
    return c == u'\'' || c == u'\u2019';
}
bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == u'\u2029' || c == u'\u2028';
}
constexpr int kContextReach = 50; // characters shown on each side of the word
} // namespace

// ---- WordScanner ----

std::optional<SpellWord> WordScanner::next() {
    const QString& t = m_text;
    const qsizetype n = t.size();
    while (m_pos < n) {
        while (m_pos < n && !isWordChar(t[m_pos]))
            ++m_pos;
        if (m_pos >= n) break;
        const qsizetype start = m_pos;
        qsizetype end = start;
        bool digits = false;
        // An apostrophe joins only when a word character follows it: "don't" is one word, while
        // the closing quote of 'cat' is left out.
        while (end < n) {
            if (isWordChar(t[end])) {
                digits = digits || t[end].isNumber();
                ++end;
            } else if (isApostrophe(t[end]) && end + 1 < n && isWordChar(t[end + 1])) {
                ++end;
            } else {
                break;
            }
        }
        // Moved on before the tests below, so that a word passed over with continue is not met
        // again.
        m_pos = end;

        // Addresses are not words: pass over the whole blank-delimited piece.
        qsizetype cs = start;
        while (cs > 0 && !t[cs - 1].isSpace())
            --cs;
        qsizetype ce = end;
        while (ce < n && !t[ce].isSpace())
            ++ce;
        const QStringView piece = QStringView(t).mid(cs, ce - cs);
        qsizetype lead = 0;
        while (lead < piece.size() && !isWordChar(piece[lead]))
            ++lead;
        if (piece.contains(u"://") || piece.contains(u'@') ||
            piece.mid(lead).startsWith(u"www.", Qt::CaseInsensitive)) {
            // Goes to the end of the whole piece; stopping at the end of the word would offer the
            // rest of the address as words.
            m_pos = ce;
            continue;
        }
        if (digits) continue;

        SpellWord w;
        w.text = t.mid(start, end - start);
        w.position = int(start);
        qsizetype ls = start;
        while (ls > 0 && start - ls < kContextReach && !isLineBreak(t[ls - 1]))
            --ls;
        qsizetype le = end;
        while (le < n && le - end < kContextReach && !isLineBreak(t[le]))
            ++le;
        // Leading blanks are dropped here, before contextStart is worked out, so that trimmed()
        // can only cut at the far end. With the word at 7 and ls moved from 4 to 5, contextStart
        // is 2.
        while (ls < start && t[ls].isSpace())
            ++ls;
        w.context = t.mid(ls, le - ls).trimmed();
        w.contextStart = int(start - ls);
        return w;
    }
    return std::nullopt;
}

// Must follow the next() that returned the word, while its position still fits m_text. In "the teh
// cat", replacing "teh" at 4 with "their" sets the scan to 9, so the replacement itself is not
// checked.
void WordScanner::replaced(const SpellWord& word, const QString& replacement) {
    m_text.replace(word.position, word.text.size(), replacement);
    m_pos = word.position + replacement.size();
}

// ---- TextSpellSource ----

void TextSpellSource::load() {
    // A second read would lose the scan position and the changes followed so far. With this test
    // hasText and nextWord may be called in either order.
    if (m_loaded) return;
    m_scanner = WordScanner(readText());
    m_loaded = true;
}

bool TextSpellSource::hasText() {
    load();
    return !m_scanner.text().trimmed().isEmpty();
}

std::optional<SpellWord> TextSpellSource::nextWord() {
    load();
    return m_scanner.next();
}

bool TextSpellSource::selectWord(const SpellWord& word) {
    return selectAt(word.position, int(word.text.size()), word.text);
}

bool TextSpellSource::replaceWord(const SpellWord& word, const QString& replacement) {
    // The real text goes first: if replaceAt refuses, the scanner's copy is left alone and the two
    // still agree.
    if (!replaceAt(word.position, int(word.text.size()), word.text, replacement)) return false;
    m_scanner.replaced(word, replacement);
    return true;
}

// ---- PlainTextSpellSource ----

PlainTextSpellSource::PlainTextSpellSource(QString text, int selStart, int selLength)
    : m_text(std::move(text)), m_selStart(selStart), m_selLength(selLength) {}

QString PlainTextSpellSource::readText() {
    // An empty selection, or one reaching outside the text, falls back to the whole text. m_base
    // is kept apart from m_selStart because selecting and replacing move the selection, while word
    // positions go on counting from where the checked text began.
    if (m_selLength > 0 && m_selStart >= 0 && m_selStart + m_selLength <= m_text.size()) {
        m_base = m_selStart;
        return m_text.mid(m_selStart, m_selLength);
    }
    m_base = 0;
    return m_text;
}

bool PlainTextSpellSource::selectAt(int pos, int length, const QString& word) {
    // With m_base 10 and pos 4 the word is expected at 14. Comparing first keeps a stale position
    // from selecting some other text.
    if (QStringView(m_text).mid(m_base + pos, length) != word) {
        m_error = "The word \"" + word + "\" is no longer where it was found.";
        return false;
    }
    m_selStart = m_base + pos;
    m_selLength = length;
    return true;
}

bool PlainTextSpellSource::replaceAt(int pos, int length, const QString& word, const QString& replacement) {
    if (QStringView(m_text).mid(m_base + pos, length) != word) {
        m_error = "The word \"" + word + "\" is no longer where it was found.";
        return false;
    }
    m_text.replace(m_base + pos, length, replacement);
    m_selStart = m_base + pos;
    m_selLength = int(replacement.size());
    m_changed = true;
    return true;
}

// ---- SpellCheckSession ----

SpellCheckSession::Outcome SpellCheckSession::run() {
    Outcome outcome;
    // A std::exception from the source, the speller or the prompt ends the check as Failed with
    // its own text as the message. Changes already made are not taken back.
    try {
        outcome = loop();
    } catch (const std::exception& e) {
        m_error = QString::fromLocal8Bit(e.what());
        outcome = Outcome::Failed;
    }
    if (outcome == Outcome::Completed) {
        MsgBox("The spelling check is complete.");
    } else if (outcome == Outcome::Failed) {
        if (m_error.isEmpty()) m_error = "The spelling check stopped because of an unexpected error.";
        MsgBox(m_error, Msg::OKOnly | Msg::Exclamation);
    }
    return outcome;
}

bool SpellCheckSession::replace(const SpellWord& word, const QString& replacement) {
    if (!m_source.replaceWord(word, replacement)) {
        m_error = m_source.errorText();
        return false;
    }
    ++m_replacements;
    return true;
}

SpellCheckSession::Outcome SpellCheckSession::loop() {
    if (!m_source.hasText()) return Outcome::NothingToCheck;
    // Every word must start past the end of the previous one: a source that hands the same
    // place back would otherwise keep the check going for ever.
    int minNext = 0;
    QString previous;
    while (std::optional<SpellWord> w = m_source.nextWord()) {
        if (w->position < minNext) {
            m_error = "The spelling check could not go on after the word \"" + previous + "\".";
            return Outcome::Failed;
        }
        previous = w->text;
        minNext = w->position + int(w->text.size());
        ++m_words;
        if (m_speller.check(w->text)) continue;

        // Looked up by exact spelling, so "Teh" is still asked about after Change All was answered
        // for "teh".
        const auto all = m_changeAll.constFind(w->text);
        if (all != m_changeAll.constEnd()) {
            if (*all == w->text) continue;
            if (!replace(*w, *all)) return Outcome::Failed;
            // The limit follows the new length. A five-letter word at 10 replaced by two letters
            // lowers it from 15 to 12; otherwise a next word at 13 would be taken for a step back.
            minNext = w->position + int(all->size());
            continue;
        }

        // Selecting comes before the question is built, since selectedWordRect reports on the
        // selected word.
        if (!m_source.selectWord(*w)) {
            m_error = m_source.errorText();
            return Outcome::Failed;
        }
        SpellQuestion q;
        q.word = *w;
        q.suggestions = m_speller.suggest(w->text);
        q.wordRect = m_source.selectedWordRect();
        q.canAdd = m_speller.hasCustom();
        const SpellAnswer a = m_prompt.ask(q);
        switch (a.action) {
        case SpellAction::Cancel:
            return Outcome::Cancelled;
        case SpellAction::Ignore:
            break;
        case SpellAction::IgnoreAll:
            m_speller.ignoreAll(w->text);
            break;
        case SpellAction::Add:
            // The word stays known for this run even when the list cannot be written.
            if (!m_speller.addWord(w->text)) MsgBox(m_speller.errorString(), Msg::OKOnly | Msg::Exclamation);
            break;
        case SpellAction::ChangeAll:
            // Stored for later occurrences, then falls through so that this one is changed as
            // well.
            m_changeAll.insert(w->text, a.replacement);
            [[fallthrough]];
        case SpellAction::Change:
            if (a.replacement != w->text) {
                if (!replace(*w, a.replacement)) return Outcome::Failed;
                minNext = w->position + int(a.replacement.size());
            }
            break;
        }
    }
    return Outcome::Completed;
}

SpellCheckSession::Outcome RunSpellCheck(Speller& speller, const QString& mainDictionary,
                                         const QString& customDictionary, SpellTextSource& source,
                                         SpellPrompt& prompt, int* replacements) {
    if (replacements) *replacements = 0;
    // Tested before the dictionaries are opened, so a text with nothing to check brings up no
    // dictionary error.
    if (!source.hasText()) return SpellCheckSession::Outcome::NothingToCheck;
    if (!speller.hasMain() || speller.mainPath() != mainDictionary) {
        if (!speller.openMain(mainDictionary)) {
            MsgBox(speller.errorString(), Msg::OKOnly | Msg::Exclamation);
            return SpellCheckSession::Outcome::Failed;
        }
    }
    // The second half tries again when the path already matches but no list is open.
    if (speller.customPath() != customDictionary || (!speller.hasCustom() && !customDictionary.isEmpty())) {
        // A custom list that cannot be read leaves the check without one; Add then says so.
        if (customDictionary.isEmpty())
            speller.closeCustom();
        else
            speller.openCustom(customDictionary);
    }
    SpellCheckSession session(speller, source, prompt);
    const auto outcome = session.run();
    // Handed back for cancelled and failed runs too, because the changes made before the stop
    // remain.
    if (replacements) *replacements = session.replacements();
    return outcome;
}
