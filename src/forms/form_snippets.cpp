// Markup of the form-level inserts.
#include "forms/form_snippets.h"

#include "text/markup_text.h"
#include "text/tag_value.h"

#include <QRegularExpression>

namespace forms {

namespace {
// Builds the markup for a form and for a question box as plain strings with CR LF line ends.
// FormMarkup starts from a bare FORM tag, appends the body and sets the tag's attributes through
// TagValue, while KnowledgebaseMarkup joins finished lines. Text from the user or the settings is
// escaped or checked on its way into the markup.
const QString kCrLf = QStringLiteral("\r\n");
const QString kButtons =
    QStringLiteral("<INPUT type=submit value=Submit name=submit><input type=reset value=Reset name=reset>");
} // namespace

// A value such as ab-12 stays bare, while "a b" gets quotes. An empty value does not match either
// and becomes a pair of quotes.
QString BareOrQuoted(const QString& value) {
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (bare.match(value).hasMatch()) return value;
    return '"' + markup::EscapeText(value) + '"';
}

int ParseFormNumber(const QString& text) {
    // At most nine digits, so the largest value, 999999999, still fits an int. " 007 " gives 7;
    // "-3", "1.5" and empty text give 0.
    static const QRegularExpression whole(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
    if (!whole.match(text).hasMatch()) return 0;
    return text.trimmed().toInt();
}

QString FormMarkup(const FormOptions& o) {
    QString m = QStringLiteral("<FORM method=POST>");
    if (o.useService) {
        // Account and form number share one value: account 12345 with form 2 gives 12345-2.
        m += kCrLf + "<INPUT name=quandrelle type=hidden value=\"" + markup::EscapeText(o.accountId) + '-' +
             QString::number(o.formNumber) + "\">";
        m = TagValue(m, 1, "ACTION", markup::EscapeText(o.scriptAddress), 1);
        m += kCrLf + "<p>insert form fields here...</p>" + kButtons + kCrLf + "</FORM>";
    } else {
        m = TagValue(m, 1, "ACTION", "\"--ENTER YOUR SCRIPT PROCESSOR HERE--\"", 1);
        m += kCrLf +
             "<p>insert form fields here... As you have not used Quandrelle, you must click the HTML Source "
             "tab and enter an action for your form.</p>" +
             kButtons + kCrLf + "</FORM>";
    }
    if (!o.target.isEmpty()) m = TagValue(m, 1, "TARGET", markup::EscapeText(o.target), 1);
    m = TagValue(m, 1, "NAME", markup::EscapeText(o.name), 1);
    return m;
}

QString KnowledgebaseMarkup(const QString& accountId, bool popup, const QString& scriptAddress) {
    // An address from the settings stands bare unless a blank or markup character would end it.
    static const QRegularExpression unsafe(QStringLiteral("[\\s\"'<>`=]"));
    // BareOrQuoted would quote an address for its colon or slashes, which may stand bare here.
    const QString action = unsafe.match(scriptAddress).hasMatch()
                               ? '"' + markup::EscapeText(scriptAddress) + '"'
                               : scriptAddress;
    // The form tag spans two entries: the second leaves it open and the third closes it. With
    // popup, onsubmit opens the window named as the target, so the answer appears there.
    const QStringList lines = {
        "<p>",
        "<form method=POST action=" + action + ' ',
        popup ? "target=askwin onsubmit=\"window.open('','askwin', "
                "'toolbar=no,scrollbars=yes,resizable=yes,width=400,height=500,left=200,top=100')\">"
              : ">",
        "<input type=hidden name=title value=\"Interactive FAQ\">",
        "<input type=hidden name=id value=" + BareOrQuoted(accountId) + '>',
        "<p>Ask a question:<br>",
        "<input type=text name=question size=30> <input type=submit value=Ask name=Ask></p>",
        "</form>",
    };
    // The first line end closes the last line, the second leaves a blank line after it.
    return lines.join(kCrLf) + kCrLf + kCrLf;
}

} // namespace forms
