/*
 * Translates between the form field dialog's boxes and HTML. Reading finds the element's own tag,
 * picks the kind from its name and TYPE, decodes the attributes into FieldValues and then fills
 * gaps with the kind's defaults. Writing goes the other way: it starts from the existing opening
 * tag or a new one, sets the attributes the kind manages one after another, and appends the
 * content last. The layout table is indexed by FieldKind, so its rows must stay in the order of
 * that enum; checkField uses the same table to decide which sizes to test.
 */
#include "forms/field_markup.h"

#include "dialogs/number_text.h"
#include "text/markup_text.h"
#include "text/tag_scan.h"
#include "text/tag_value.h"

#include <QStringList>

namespace forms {

namespace {

// clang-format off
const FieldLayout kLayouts[kFieldKinds] = {
    //  caption                  width  height value  area   note   check  max    picker name label    value label
    {"Text Box",               true,  false, true,  false, false, false, true,  false, "Field Name", "Initial Value", nullptr, true},
    {"Text Area (multi-line)", true,  true,  false, true,  true,  false, false, false, "Field Name", "Initial Value",
     "Enter the text you want to appear initially below.", false},
    {"ListBox",                false, true,  false, true,  true,  false, false, false, "Field Name",
     "Enter List Items in the format: Item Text,value", "Example: Web Surfing,web", false},
    {"Drop-down List",         false, false, false, true,  true,  false, false, false, "Field Name",
     "Enter List Items in the format: Item Text,value", "Example: Web Surfing,web", false},
    {"Checkbox",               false, false, true,  false, false, true,  false, false, "Group Name", "Value", nullptr, true},
    {"Radio Buttun",           false, false, true,  false, false, true,  false, false, "Group Name", "Value", nullptr, true},
    {"Image",                  true,  true,  true,  false, false, false, false, true,  "Field Name", "Image Location", nullptr, true},
    {"Hidden",                 false, false, true,  false, false, false, false, false, "Field Name", "Value", nullptr, true},
    {"Password",               true,  false, true,  false, false, false, true,  false, "Field Name", "Initial Value", nullptr, true},
    {"Submit Button",          false, false, true,  false, false, false, false, false, "Field Name", "Button Label", nullptr, true},
    {"Reset Button",           false, false, true,  false, false, false, false, false, "Field Name", "Button Label", nullptr, true},
    {"Other Button",           false, false, true,  false, false, false, false, false, "Field Name", "Button Label", nullptr, true},
    {"Checkbox Group",         false, false, false, true,  true,  false, false, false, "Group Name", "Enter checkbox values.",
     "Each line will become a checkbox with that value.", false},
    {"Radio Group",            false, false, false, true,  true,  false, false, false, "Group Name", "Enter radio button values.",
     "Each line will become a radio button with that value.", false},
};
// clang-format on

int validKind(int kind) {
    // Keeps the index into the layout table in range: -1 or 14 gives the text box.
    return kind >= 0 && kind < kFieldKinds ? kind : TextBox;
}

// The lines of a multi-line box, without their line ends.
QStringList lines(const QString& text) {
    // Text ending in a line break yields one empty last line, for example "a", "b" and "" from
    // "a\nb\n"; callers building markup skip it.
    QStringList r = text.split(u'\n');
    for (QString& l : r)
        if (l.endsWith(u'\r')) l.chop(1);
    return r;
}

// 0-based "<" of the element's own tag (after leading blanks), or -1.
int ownTagStart(const QString& html) {
    int i = 0;
    while (i < html.size() && markup::IsBlank(html[i]))
        ++i;
    // Text before the tag means there is no own tag: two blanks and a tag give 2, but a word and a
    // tag give -1.
    return i < html.size() && html[i] == u'<' ? i : -1;
}

// The lower-case name of the element's own tag.
QString ownTagName(const QString& html) {
    const int lt = ownTagStart(html);
    if (lt < 0) return {};
    return html.mid(lt + 1, markup::TagNameEnd(html, lt + 1) - lt - 1).toLower();
}

// The ">" closing the tag that starts at `lt` (a ">" inside a quoted value does not count), or -1.
int tagEnd(const QString& html, int lt) {
    markup::AttributeScanner scan(html, markup::TagNameEnd(html, lt + 1));
    markup::Attribute a;
    // The scanner knows where the tag ends once its attributes are used up, so the loop runs to
    // the end and discards them.
    while (scan.next(a)) {
    }
    return scan.tagEnd();
}

// Whether the tag starting at `lt` carries the attribute, with a value or without.
bool hasAttribute(const QString& html, int lt, const QString& name) {
    markup::AttributeScanner scan(html, markup::TagNameEnd(html, lt + 1));
    markup::Attribute a;
    // Needed beside attribute(), which returns empty text for a missing attribute as well as for
    // one that is present but empty.
    while (scan.next(a))
        if (QStringView(html).mid(a.nameBegin, a.nameEnd - a.nameBegin).compare(name, Qt::CaseInsensitive) ==
            0)
            return true;
    return false;
}

// An attribute of the tag at `lt` as the box shows it: references decoded; a valueless attribute
// reads as empty.
QString attribute(const QString& html, int lt, const QString& token) {
    // TagValue counts positions from 1, hence lt + 1, and reports an attribute without a value as
    // the marker compared below.
    const QString v = TagValue(html, lt + 1, token, QString(), 0);
    return v == QLatin1String("<ON>") ? QString() : markup::DecodeReferences(v);
}

// Sets (or, empty, removes) an attribute of the first tag.
QString setAttribute(const QString& html, const QString& token, const QString& value) {
    // Position 1 is the first character, so the markup must begin with its tag; buildFieldMarkup
    // cuts off leading blanks for this reason. A null string asks for removal.
    return TagValue(html, 1, token, value.isEmpty() ? QString() : markup::EscapeText(value), 1);
}

// Sets an attribute that is always written, empty as "".
QString setQuoted(const QString& html, const QString& token, const QString& value) {
    // The quotes are part of the value passed on, so an empty value is still written instead of
    // removing the attribute.
    return TagValue(html, 1, token, u'"' + markup::EscapeText(value) + u'"', 1);
}

} // namespace

const FieldLayout& fieldLayout(int kind) {
    return kLayouts[validKind(kind)];
}

// Mostly fills empty boxes, but a few kinds override what is there: a list box turns height 1 into
// 4, since a height of 1 stands for a drop-down list, and a drop-down list is forced to 1.
void applyKindDefaults(FieldValues& v, int kind, bool fieldExists) {
    switch (kind) {
    case TextBox:
        if (v.width.isEmpty()) v.width = "20";
        break;
    case TextArea:
        if (v.width.isEmpty()) v.width = "20";
        if (v.height.isEmpty()) v.height = "4";
        break;
    case ListBox:
        if (v.height.isEmpty() || v.height == u"1") v.height = "4";
        break;
    case DropDownList:
        v.height = "1";
        break;
    case ImageField:
        // Clears sizes left over from another kind, so that a text box's width of 20 characters
        // does not become an image's width.
        if (!fieldExists) {
            v.width.clear();
            v.height.clear();
        }
        break;
    case SubmitButton:
        if (v.value.isEmpty()) v.value = "Submit";
        break;
    case ResetButton:
        if (v.value.isEmpty()) v.value = "Reset";
        break;
    case OtherButton:
        if (v.value.isEmpty()) v.value = "Button";
        break;
    default:
        break;
    }
}

// Tests run in a fixed order and stop at the first failure: name, then width, height and maximum,
// then the content the kind requires.
FieldProblem checkField(const FieldValues& v) {
    // Plain ASCII ranges, so accented letters are refused, which QChar's own letter test would
    // accept. "qty_2" passes, "2qty" fails on its first character.
    auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Must come first, as the next test reads the first character.
    if (v.name.isEmpty()) return {FieldProblem::Name, "You must enter a name for this field."};
    if (!letter(v.name[0])) return {FieldProblem::Name, "The field name must start with a letter (a-z)."};
    for (qsizetype i = 1; i < v.name.size(); ++i) {
        const QChar c = v.name[i];
        if (!letter(c) && !digit(c) && c != u'_')
            return {FieldProblem::Name,
                    "The field name can contain only letters (a-z), numbers (0-9) and the "
                    "underscore character (_)."};
    }
    // Sizes and lengths are whole numbers, checked only where the kind shows their box; an empty
    // box writes no attribute.
    const FieldLayout& l = fieldLayout(v.kind);
    // Empty text passes here, so leaving a size blank is allowed.
    auto number = [](const QString& t) { return numberbox::IsNumberText(t, numberbox::MayBeEmpty); };
    if (l.width && !number(v.width))
        return {FieldProblem::Width, "You must enter a whole number for the width of this field."};
    if (l.height && !number(v.height))
        return {FieldProblem::Height, "You must enter a whole number for the height of this field."};
    if (l.max && !number(v.max))
        return {FieldProblem::Max, "You must enter a whole number for the maximum characters of this field."};
    switch (v.kind) {
    case ListBox:
    case DropDownList:
        if (v.area.isEmpty())
            return {FieldProblem::Area, "You must enter at least one item to appear in the list."};
        break;
    case Checkbox:
        if (v.value.isEmpty()) return {FieldProblem::Value, "You must enter a value for this checkbox."};
        break;
    case RadioButton:
        if (v.value.isEmpty()) return {FieldProblem::Value, "You must enter a value for this radio button."};
        break;
    case ImageField:
        if (v.value.isEmpty())
            return {FieldProblem::Value, "You must enter a location for this image field."};
        break;
    case CheckboxGroup:
    case RadioGroup:
        if (v.area.isEmpty()) return {FieldProblem::Area, "You must enter at least one value."};
        break;
    default:
        break;
    }
    return {};
}

bool isFieldMarkup(const QString& html) {
    const QString tag = ownTagName(html);
    return tag == u"input" || tag == u"select" || tag == u"textarea";
}

// Walks the option tags by plain search, without needing end tags, and writes one line for each,
// in the form optionMarkup takes apart again.
QString readOptionLines(const QString& html) {
    QString out;
    const QString upper = html.toUpper();
    int at = int(upper.indexOf(u"<OPTION"));
    while (at >= 0) {
        const int nameEnd = markup::TagNameEnd(html, at + 1);
        // The name must be exactly six letters long after the bracket, so a longer name that
        // merely begins with OPTION is passed over. OPTGROUP does not match the search text in the
        // first place.
        if (nameEnd == at + 7) { // not <OPTGROUP...
            const int gt = tagEnd(html, at);
            if (gt < 0) break;
            // The text runs to the next tag of whatever kind, or to the end of the markup, because
            // an option's end tag may be left out.
            int lt = int(html.indexOf(u'<', gt + 1));
            QString text = markup::DecodeReferences(html.mid(gt + 1, (lt < 0 ? html.size() : lt) - gt - 1));
            // One line stands for one option, so a line break inside the text would split it in
            // two.
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            text.replace(u'\n', u' ');
            // An option without a VALUE submits its text.
            const QString value = hasAttribute(html, at, "VALUE") ? attribute(html, at, "VALUE") : text;
            out += text + u',' + value + u'\n';
        }
        at = int(upper.indexOf(u"<OPTION", at + 3));
    }
    return out;
}

// Markup that is not a field comes back as a text box with default values. The two group kinds are
// not returned either: a checkbox or radio button written by a group reads back as a single one.
FieldValues readFieldMarkup(const QString& html) {
    FieldValues v;
    const int lt = ownTagStart(html);
    const QString tag = ownTagName(html);
    int kind = TextBox;
    if (tag == u"input") {
        v.value = attribute(html, lt, "VALUE");
        v.name = attribute(html, lt, "NAME");
        v.max = attribute(html, lt, "MAXLENGTH");
        const QString type = attribute(html, lt, "TYPE").toUpper();
        // An INPUT without a TYPE is a text box in HTML.
        if (type.isEmpty() || type == u"TEXT") {
            v.width = attribute(html, lt, "SIZE");
        } else if (type == u"CHECKBOX" || type == u"RADIO") {
            v.checked = hasAttribute(html, lt, "CHECKED");
            kind = type == u"CHECKBOX" ? Checkbox : RadioButton;
        } else if (type == u"IMAGE") {
            v.width = attribute(html, lt, "WIDTH");
            v.height = attribute(html, lt, "HEIGHT");
            // Replaces the VALUE read above, because the value box holds the picture's location
            // for this kind.
            v.value = attribute(html, lt, "SRC");
            kind = ImageField;
        } else if (type == u"HIDDEN") {
            kind = HiddenField;
        } else if (type == u"PASSWORD") {
            v.width = attribute(html, lt, "SIZE");
            kind = PasswordBox;
        } else if (type == u"SUBMIT") {
            kind = SubmitButton;
        } else if (type == u"RESET") {
            kind = ResetButton;
        } else if (type == u"BUTTON") {
            kind = OtherButton;
        }
    } else if (tag == u"textarea") {
        v.width = attribute(html, lt, "COLS");
        v.height = attribute(html, lt, "ROWS");
        v.name = attribute(html, lt, "NAME");
        const int gt = tagEnd(html, lt);
        if (gt >= 0) {
            const int close = int(html.indexOf(u"</textarea", gt + 1, Qt::CaseInsensitive));
            // Without an end tag the length is -1, which takes the rest of the markup as the text.
            v.area = markup::DecodeReferences(html.mid(gt + 1, close < 0 ? -1 : close - gt - 1));
        }
        kind = TextArea;
    } else if (tag == u"select") {
        v.height = attribute(html, lt, "SIZE");
        v.name = attribute(html, lt, "NAME");
        v.area = readOptionLines(html);
        kind = v.height == u"1" ? DropDownList : ListBox;
    }
    v.kind = kind;
    // Password boxes get their width here because applyKindDefaults has no case for them.
    if (v.width.isEmpty() && (kind == TextBox || kind == PasswordBox) && tag == u"input") v.width = "20";
    // Passing true keeps the size read from an image field.
    applyKindDefaults(v, kind, true);
    return v;
}

QString optionMarkup(const QString& text) {
    QString out;
    for (const QString& line : lines(text)) {
        // Splitting at the last comma lets the text hold commas: "Smith, John,js" gives the text
        // "Smith, John" and the value "js". "Red," gives an empty value.
        const int comma = int(line.lastIndexOf(u','));
        const QString itemText = comma < 0 ? line : line.left(comma);
        const QString value = comma < 0 ? line : line.mid(comma + 1);
        if (itemText.isEmpty()) continue;
        out += "<OPTION VALUE=\"" + markup::EscapeText(value) + "\">" + markup::EscapeText(itemText) +
               "</OPTION>\r\n";
    }
    return out;
}

QString groupMarkup(const QString& name, const QString& text, bool radio) {
    QString out;
    const QString open = radio ? "<P><INPUT TYPE=RADIO NAME=" : "<P><INPUT TYPE=CHECKBOX NAME=";
    for (const QString& line : lines(text)) {
        if (line.isEmpty()) continue;
        const QString escaped = markup::EscapeText(line);
        // The name goes in without quotes or escaping, which relies on checkField having limited
        // it to letters, digits and underscores.
        out += open + name + " VALUE=\"" + escaped + "\"> " + escaped + "</P>\r\n";
    }
    return out;
}

QString buildFieldMarkup(const FieldValues& v, const QString& existing, bool* reused) {
    const int kind = validKind(v.kind);
    if (reused) *reused = false;
    // Groups are several elements, so an existing field is not reused for them and `reused` stays
    // false.
    if (kind == CheckboxGroup || kind == RadioGroup) return groupMarkup(v.name, v.area, kind == RadioGroup);

    const QString element = kind == TextArea                            ? "textarea"
                            : (kind == ListBox || kind == DropDownList) ? "select"
                                                                        : "input";
    QString html;
    // Reuse depends on the element, not on the kind: a text box can turn into a checkbox within
    // the same INPUT tag, while a change to a list starts a new tag.
    if (!existing.isEmpty() && ownTagName(existing) == element) {
        if (reused) *reused = true;
        const int lt = ownTagStart(existing);
        // Text and options are rebuilt from the boxes: only the opening tag is kept.
        const int gt = element == u"input" ? int(existing.size()) - 1 : tagEnd(existing, lt);
        html = gt < 0 ? existing.mid(lt) : existing.mid(lt, gt - lt + 1);
    } else {
        html = "<" + element.toUpper() + " >";
    }

    // Each helper rewrites `html` as a whole, so the steps build on one another.
    auto type = [&](const char* t) { html = setAttribute(html, "TYPE", t); };
    auto name = [&] { html = setAttribute(html, "NAME", v.name); };
    switch (kind) {
    case TextBox:
    case PasswordBox:
        type(kind == TextBox ? "TEXT" : "PASSWORD");
        name();
        // An empty size or maximum removes the attribute from a reused tag, while the value is
        // written even when empty.
        html = setAttribute(html, "SIZE", v.width);
        html = setQuoted(html, "VALUE", v.value);
        html = setAttribute(html, "MAXLENGTH", v.max);
        break;
    case TextArea:
        name();
        html = setAttribute(html, "COLS", v.width);
        html = setAttribute(html, "ROWS", v.height);
        // Content is added after the attributes are set, so that those edits work on the opening
        // tag alone.
        html += markup::EscapeText(v.area) + "</TEXTAREA>";
        break;
    case ListBox:
    case DropDownList:
        name();
        // The fixed size of 1 is what lets readFieldMarkup recognise a drop-down list later.
        html = setAttribute(html, "SIZE", kind == DropDownList ? QStringLiteral("1") : v.height);
        html += optionMarkup(v.area) + "</SELECT>";
        break;
    case Checkbox:
    case RadioButton:
        type(kind == Checkbox ? "CHECKBOX" : "RADIO");
        name();
        html = setQuoted(html, "VALUE", v.value);
        // Valueless: added once, and removed whatever its case or form.
        html = TagValue(html, 1, "checked", v.checked ? "1" : "0", 2);
        break;
    case ImageField:
        type("IMAGE");
        name();
        html = setAttribute(html, "WIDTH", v.width);
        html = setAttribute(html, "HEIGHT", v.height);
        html = setQuoted(html, "SRC", v.value);
        break;
    case HiddenField:
    case SubmitButton:
    case ResetButton:
    case OtherButton:
        type(kind == HiddenField    ? "HIDDEN"
             : kind == SubmitButton ? "SUBMIT"
             : kind == ResetButton  ? "RESET"
                                    : "BUTTON");
        name();
        html = setQuoted(html, "VALUE", v.value);
        break;
    default:
        break;
    }
    return html;
}

} // namespace forms
