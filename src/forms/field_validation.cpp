// Field validation added to a page's forms.
#include "forms/field_validation.h"

#include "settings/settings.h"
#include "platform/page_text_file.h"
#include "text/page_write.h"
#include "text/tag_scan.h"

#include <QFileInfo>

namespace forms {

namespace {

const QString kWire = QStringLiteral("return twValidateForm(this)");
const QString kGuard = QStringLiteral("if (!twValidateForm(this)) return false; ");

// The script, one line per entry; it must hold no "</" so the page's parser cannot end it early.
const char* const kScript[] = {
    "<script type=\"text/javascript\">",
    "//<![CDATA[", // XHTML pages parse the script as XML
    "function twValidateForm(form) {",
    "  var missing = [];",
    "  for (var i = 0; i < form.elements.length; i++) {",
    "    var f = form.elements[i];",
    "    if (!f.name) continue;",
    "    var tag = f.tagName.toLowerCase(), type = (f.type || '').toLowerCase();",
    "    var box = tag == 'input' && (type == 'text' || type == 'password' || type == 'email');",
    "    if (!box && tag != 'textarea' && tag != 'select') continue;",
    "    var v = String(f.value || '').replace(/^\\s+|\\s+$/g, '');",
    "    var ok = v != '';",
    "    if (ok && f.name.toLowerCase().indexOf('email') >= 0) {",
    "      var at = v.indexOf('@');",
    "      ok = at >= 0 && v.indexOf('.', at + 1) > at;",
    "    }",
    "    if (!ok && missing.indexOf(f.name) < 0) missing.push(f.name);",
    "  }",
    "  if (missing.length == 0) return true;",
    "  alert('Please fill in or correct these fields:\\n\\n' + missing.join('\\n'));",
    "  return false;",
    "}",
    "//]]>",
    "</script>",
};

bool startsWithAt(const QString& s, qsizetype at, QLatin1StringView what) {
    return QStringView(s).mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

bool isSpace(QChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The end of the tag that starts at `at` (the index of its ">"), quotes respected; -1 if none.
qsizetype tagEnd(const QString& s, qsizetype at) {
    QChar quote;
    for (qsizetype i = at + 1; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens a value counts (after "=" and blanks).
            qsizetype k = i - 1;
            while (k > at && isSpace(s[k]))
                --k;
            if (s[k] == '=') quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

// The FORM start tag s[start..end] wired to the validation.
QString wireFormTag(const QString& tag) {
    // Walk the attributes; find onsubmit with the span of its value.
    qsizetype i = 5; // after "<form"
    const qsizetype close = tag.size() - 1;
    while (i < close) {
        while (i < close && (isSpace(tag[i]) || tag[i] == '/'))
            ++i;
        if (i >= close) break;
        const qsizetype nameStart = i;
        while (i < close && !isSpace(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/')
            ++i;
        const QString name = tag.mid(nameStart, i - nameStart);
        qsizetype j = i;
        while (j < close && isSpace(tag[j]))
            ++j;
        qsizetype valueStart = -1, valueEnd = -1;
        QChar quote;
        if (j < close && tag[j] == '=') {
            ++j;
            while (j < close && isSpace(tag[j]))
                ++j;
            if (j < close && (tag[j] == '"' || tag[j] == '\'')) {
                quote = tag[j];
                valueStart = j + 1;
                valueEnd = tag.indexOf(quote, valueStart);
                if (valueEnd < 0 || valueEnd > close) valueEnd = close;
                i = qMin(valueEnd + 1, close);
            } else {
                valueStart = j;
                valueEnd = j;
                while (valueEnd < close && !isSpace(tag[valueEnd]))
                    ++valueEnd;
                i = valueEnd;
            }
        }
        if (name.compare(QLatin1String("onsubmit"), Qt::CaseInsensitive) != 0) continue;

        if (valueStart < 0) // a bare onsubmit does nothing: ours takes its place
            return tag.left(nameStart) + "onsubmit=\"" + kWire + '"' + tag.mid(i);
        const QString value = tag.mid(valueStart, valueEnd - valueStart);
        if (value.trimmed() == kWire || value.startsWith(kGuard)) return tag; // wired before
        if (!quote.isNull()) return tag.left(valueStart) + kGuard + tag.mid(valueStart);
        QString v = value;
        v.replace('"', QLatin1String("&quot;"));
        return tag.left(valueStart) + '"' + kGuard + v + '"' + tag.mid(valueEnd);
    }
    // No onsubmit: ours goes last, before "/>" or ">".
    qsizetype at = close;
    if (at > 0 && tag[at - 1] == '/') --at;
    const QString lead = at > 0 && isSpace(tag[at - 1]) ? QString() : QStringLiteral(" ");
    return tag.left(at) + lead + "onsubmit=\"" + kWire + '"' + (at < close ? " " : "") + tag.mid(at);
}

// Where the block goes when the page has none: before the head's end tag, else after the BODY
// start tag, else at the start. Both tags as a browser reads them: one in a comment or a script
// would take the block out of the page.
qsizetype blockPlace(const QString& s) {
    if (const markup::Element head = markup::FindElement(s, u"head"); head.closed()) return head.contentEnd;
    if (const markup::Element body = markup::FindElement(s, u"body"); body.found()) return body.contentBegin;
    return 0;
}

} // namespace

ValidationResult AddFieldValidation(const QString& page) {
    ValidationResult r;
    const QString eol = page.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QLatin1StringView begin(kValidationBegin), end(kValidationEnd);

    // The block of an earlier run is left out of the scan and written again in its place.
    qsizetype blockAt = page.indexOf(begin);
    qsizetype blockEnd = -1;
    if (blockAt >= 0) {
        blockEnd = page.indexOf(end, blockAt);
        if (blockEnd < 0)
            blockAt = -1; // a broken marker: leave it alone
        else
            blockEnd += end.size();
    }

    QString out;
    out.reserve(page.size() + 2048);
    qsizetype blockOut = -1; // where the earlier block stood in `out`
    qsizetype i = 0;
    while (i < page.size()) {
        if (i == blockAt) {
            blockOut = out.size();
            i = blockEnd;
            continue;
        }
        const qsizetype lt = page.indexOf('<', i);
        const qsizetype stop = blockAt >= i ? (lt < 0 ? blockAt : qMin(lt, blockAt)) : lt;
        if (stop < 0) {
            out += QStringView(page).mid(i);
            break;
        }
        out += QStringView(page).mid(i, stop - i);
        i = stop;
        if (i == blockAt) continue;
        // Comments, scripts, styles and the text of text areas and titles hold no tags of the page.
        qsizetype skipTo = -1;
        if (startsWithAt(page, i, QLatin1StringView("<!--"))) {
            const qsizetype e = page.indexOf(QLatin1String("-->"), i + 4);
            skipTo = e < 0 ? page.size() : e + 3;
        } else if (i + 1 < page.size() && page[i + 1].isLetter()) {
            const int nameEnd = markup::TagNameEnd(page, int(i + 1));
            const QStringView name = QStringView(page).mid(i + 1, nameEnd - i - 1);
            if (markup::IsTextWithScripts(name)) {
                markup::AttributeScanner scan(page, nameEnd);
                markup::Attribute a;
                while (scan.next(a)) {
                }
                const int e = scan.tagEnd() < 0 ? -1 : markup::TextElementEnd(page, name, scan.tagEnd() + 1);
                const qsizetype gt = e < 0 ? -1 : page.indexOf('>', e);
                skipTo = gt < 0 ? page.size() : gt + 1;
            }
        }
        if (skipTo >= 0) {
            if (blockAt > i && blockAt < skipTo) skipTo = blockAt; // never swallow the block
            out += QStringView(page).mid(i, skipTo - i);
            i = skipTo;
            continue;
        }
        if (startsWithAt(page, i, QLatin1StringView("<form")) && i + 5 < page.size() &&
            (isSpace(page[i + 5]) || page[i + 5] == '>' || page[i + 5] == '/')) {
            const qsizetype e = tagEnd(page, i);
            if (e >= 0) {
                out += wireFormTag(page.mid(i, e - i + 1));
                ++r.forms;
                i = e + 1;
                continue;
            }
        }
        out += page[i];
        ++i;
    }
    if (r.forms == 0) {
        r.text = page;
        return r;
    }

    QString block = QString::fromLatin1(kValidationBegin) + eol;
    for (const char* line : kScript)
        block += QString::fromLatin1(line) + eol;
    block += QString::fromLatin1(kValidationEnd);
    if (blockOut >= 0) {
        out.insert(blockOut, block);
    } else {
        const qsizetype at = blockPlace(out);
        // Before </head> the block gets a line of its own; after <body> it starts one.
        const bool beforeHead = at < out.size() && startsWithAt(out, at, QLatin1StringView("</head"));
        out.insert(at, beforeHead || at == 0 ? block + eol : eol + block);
    }
    r.text = out;
    return r;
}

ValidationRun ValidatePageFile(const QString& path) {
    PageTextFile file;
    if (!file.LoadFile(path))
        return {ValidationRun::Failed,
                "The page could not be read: " + path + " (" + file.errorString() + ")."};
    const ValidationResult r = AddFieldValidation(file.Text());
    if (r.forms == 0) return {ValidationRun::NoForm, QStringLiteral("The page has no form.")};
    if (r.text != file.Text()) {
        if (const QString why = pagewrite::Save(file, path, r.text); !why.isEmpty())
            return {ValidationRun::Failed, "The page could not be written: " + path + " (" + why + ")."};
    }
    settings::Settings().set(settings::val_comp, QStringLiteral("1"));
    return {};
}

ValidationRun ValidateArgument(const QString& argument) {
    if (!argument.startsWith(QLatin1String("tw-")))
        return {ValidationRun::Failed,
                QStringLiteral("Expected one argument: tw- followed by the page's full path.")};
    const QString path = argument.mid(3);
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return {ValidationRun::Failed,
                QStringLiteral("Expected one argument: tw- followed by the page's full path.")};
    return ValidatePageFile(path);
}

} // namespace forms
