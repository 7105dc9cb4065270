// Spell checking the design view: the words are found and changed through text ranges.
#include "app/main_form.h"
#include "document/page_document.h"

#include "document/spell_check.h"
#include "document/spell_dialog.h"
#include "platform/dhtml_edit.h"
#include "platform/speller.h"

namespace {

// The checked text as the design view's text ranges read it. A paragraph break reads as
// "\r\n" but counts as one character when a range moves, so positions are mapped.
class DesignViewSpellSource : public TextSpellSource {
  public:
    explicit DesignViewSpellSource(DHTMLEdit& view) : m_view(view) {}

  protected:
    QString readText() override {
        DomDocument dom = m_view.DOM();
        TextRange range = dom.selection().createRange();
        if (range.isNull() || range.text().isEmpty()) range = dom.body().createTextRange();
        m_range = range.duplicate();
        m_range.collapse(true);
        m_text = range.text();
        return m_text;
    }

    bool selectAt(int pos, int length, const QString& word) override {
        TextRange r = rangeAt(pos, length);
        if (r.isNull() || r.text() != word) {
            r = m_range.duplicate();
            r.move("character", units(pos));
            if (!r.findText(word, 1000000000, 2 | 4)) return fail(word);
        }
        r.select();
        r.scrollIntoView();
        m_selected = r;
        return true;
    }

    bool replaceAt(int pos, int length, const QString& word, const QString& replacement) override {
        if (!selectAt(pos, length, word)) return false;
        if (!m_selected.setText(replacement)) return fail(word);
        m_text.replace(pos, length, replacement);
        return true;
    }

    QRect selectedWordRect() override {
        if (m_selected.isNull()) return {};
        const DomElement parent = m_selected.parentElement();
        QRect r = parent.getBoundingClientRect();
        r.moveTopLeft(m_view.mapToGlobal(r.topLeft()));
        return r;
    }

  private:
    // Characters a range moves for a position in the read text.
    int units(int pos) const { return pos - static_cast<int>(m_text.left(pos).count("\r\n")); }

    TextRange rangeAt(int pos, int length) const {
        TextRange r = m_range.duplicate();
        const int start = units(pos);
        if (r.move("character", start) != start) return {};
        r.moveEnd("character", units(pos + length) - start);
        return r;
    }

    bool fail(const QString& word) {
        m_error = "The word \"" + word + "\" could not be found in the page.";
        return false;
    }

    DHTMLEdit& m_view;
    TextRange m_range;
    TextRange m_selected;
    QString m_text;
};

} // namespace

void MainForm::SpellCheckPage(SpellPrompt* prompt) {
    DesignViewSpellSource source(*DHTMLEdit1);
    DialogSpellPrompt dialog(this);
    int replacements = 0;
    RunSpellCheck(Speller::instance(), main_spell_dic, custom_spell_dic, source, prompt ? *prompt : dialog,
                  &replacements);
}
