// Form field markup: what OK writes for each kind, how an existing field reads back, the checks.
#include "forms/field_markup.h"

#include "support/test_util.h"

using namespace forms;

namespace {

// Sets the name and kind first and then lets applyKindDefaults fill in the rest, so a test changes
// only the boxes it is about. Pass exists as true where the field is already on the page: some
// defaults depend on it, as the image width in the last test shows.
FieldValues values(int kind, const QString& name, bool exists = false) {
    FieldValues v;
    v.kind = kind;
    v.name = name;
    applyKindDefaults(v, kind, exists);
    return v;
}

} // namespace

// Guards: attributes in the wrong order, a missing blank, VALUE left out when empty, an empty
// MAXLENGTH written, a new list box or drop-down list with the wrong SIZE.
TEST(FieldMarkup, NewFieldsOfEachKind) {
    struct Case {
        FieldValues v;
        QString expected;
    };
    FieldValues area = values(TextArea, "notes");
    // The copy is taken after the defaults are in, so only the width differs: an empty width drops
    // COLS altogether, while ROWS stays at 4.
    FieldValues areaNoCols = area;
    areaNoCols.width.clear();
    FieldValues list = values(ListBox, "hobby");
    // Each line is split at its last comma into text and value: "a,b,c" gives the text "a,b" with
    // the value "c". "Plain" has no comma and serves as both. The line ",x" has no text and the
    // last line is empty, so neither becomes an option, which leaves three.
    list.area = "Web Surfing,web\na,b,c\nPlain\n,x\n\n";
    FieldValues drop = list;
    // The kind is set on the struct as well as passed on, because buildFieldMarkup gets nothing
    // but the struct. Applying the defaults again turns the height of 4 copied from the list box
    // into 1.
    drop.kind = DropDownList;
    applyKindDefaults(drop, DropDownList, false);
    FieldValues box = values(Checkbox, "agree");
    box.value = "yes";
    box.checked = true;
    // For an image field the value box holds the picture's location, so it is written as SRC and
    // no VALUE appears.
    FieldValues image = values(ImageField, "go");
    image.value = "pics/go.gif";
    // Shared by both lists, whose options must not depend on the kind. The last option ends with a
    // line break too, so the closing tag starts a line of its own.
    const QString options = "<OPTION VALUE=\"web\">Web Surfing</OPTION>\r\n"
                            "<OPTION VALUE=\"c\">a,b</OPTION>\r\n"
                            "<OPTION VALUE=\"Plain\">Plain</OPTION>\r\n";
    // The comparison is exact, including the two blanks after the tag name. With max left empty no
    // row has a MAXLENGTH, whereas an empty value is still written as VALUE="" for text, password
    // and hidden fields.
    const Case cases[] = {
        {values(TextBox, "email"), "<INPUT  TYPE=\"TEXT\" NAME=\"email\" SIZE=\"20\" VALUE=\"\">"},
        {values(PasswordBox, "pw"), "<INPUT  TYPE=\"PASSWORD\" NAME=\"pw\" VALUE=\"\">"},
        {area, "<TEXTAREA  NAME=\"notes\" COLS=\"20\" ROWS=\"4\"></TEXTAREA>"},
        {areaNoCols, "<TEXTAREA  NAME=\"notes\" ROWS=\"4\"></TEXTAREA>"},
        {list, "<SELECT  NAME=\"hobby\" SIZE=\"4\">" + options + "</SELECT>"},
        {drop, "<SELECT  NAME=\"hobby\" SIZE=\"1\">" + options + "</SELECT>"},
        {box, "<INPUT  TYPE=\"CHECKBOX\" NAME=\"agree\" VALUE=\"yes\" checked>"},
        {image, "<INPUT  TYPE=\"IMAGE\" NAME=\"go\" SRC=\"pics/go.gif\">"},
        {values(HiddenField, "id"), "<INPUT  TYPE=\"HIDDEN\" NAME=\"id\" VALUE=\"\">"},
        {values(SubmitButton, "send"), "<INPUT  TYPE=\"SUBMIT\" NAME=\"send\" VALUE=\"Submit\">"},
        {values(ResetButton, "clear"), "<INPUT  TYPE=\"RESET\" NAME=\"clear\" VALUE=\"Reset\">"},
        {values(OtherButton, "b"), "<INPUT  TYPE=\"BUTTON\" NAME=\"b\" VALUE=\"Button\">"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildFieldMarkup(c.v), c.expected) << "kind " << c.v.kind;
}

// Guards: groups quoting the name, numbering the boxes, or making a paragraph of an empty line.
TEST(FieldMarkup, GroupsWriteOneParagraphPerLine) {
    // A group takes its boxes from the area, one per line. The empty line between "red" and "blue"
    // must leave no paragraph behind.
    FieldValues v = values(CheckboxGroup, "colour");
    v.area = "red\n\nblue";
    EXPECT_EQ(buildFieldMarkup(v), "<P><INPUT TYPE=CHECKBOX NAME=colour VALUE=\"red\"> red</P>\r\n"
                                   "<P><INPUT TYPE=CHECKBOX NAME=colour VALUE=\"blue\"> blue</P>\r\n");
    v.kind = RadioGroup;
    // The carriage return must not end up in the value, nor the final line break start a second
    // paragraph. The ampersand is escaped in both places, the value and the label. The old input
    // passed along leaves no trace in the result: a group is written from the values alone.
    v.area = "a&b\r\n";
    EXPECT_EQ(buildFieldMarkup(v, "<input type=\"text\" size=\"9\">"),
              "<P><INPUT TYPE=RADIO NAME=colour VALUE=\"a&amp;b\"> a&amp;b</P>\r\n");
}

// Guards: typed text reaching the page as markup (a text area closed early, an option or value
// breaking out of its quotes).
TEST(FieldMarkup, TypedTextIsEscapedForItsPlace) {
    FieldValues area = values(TextArea, "t");
    // Left as typed, the closing tag in the middle would end the text area there and spill " & c"
    // onto the page.
    area.area = "a < b </textarea> & c";
    EXPECT_EQ(buildFieldMarkup(area),
              "<TEXTAREA  NAME=\"t\" COLS=\"20\" ROWS=\"4\">a &lt; b &lt;/textarea&gt; &amp; c</TEXTAREA>");
    // The comma splits first and the escaping follows: the text "<b>" has its angle brackets
    // replaced, the value its quotes, which would otherwise close VALUE at once.
    EXPECT_EQ(optionMarkup("<b>,\"x\""), "<OPTION VALUE=\"&quot;x&quot;\">&lt;b&gt;</OPTION>\r\n");
    FieldValues box = values(TextBox, "q");
    box.value = "say \"hi\" & go";
    EXPECT_EQ(buildFieldMarkup(box),
              "<INPUT  TYPE=\"TEXT\" NAME=\"q\" SIZE=\"20\" VALUE=\"say &quot;hi&quot; &amp; go\">");
}

// Guards: an edited field losing attributes the dialog does not manage, a second "checked",
// a CHECKED in another case or with a value surviving an untick, a value holding "checked" cut.
TEST(FieldMarkup, EditingKeepsWhatTheDialogDoesNotManage) {
    // A text box about to be made a checkbox. Both are input elements, so the tag can be reused:
    // type and name change in place, size, maxlength and class stay, and VALUE, which the tag
    // lacks, is added at the end.
    const QString text = "<input type=\"text\" name=\"email\" size=\"30\" maxlength=\"80\" class=\"wide\">";
    FieldValues box = values(Checkbox, "agree", true);
    box.value = "yes";
    // Starts as false so that the true expected below can only come from the call.
    bool reused = false;
    EXPECT_EQ(
        buildFieldMarkup(box, text, &reused),
        "<input type=\"CHECKBOX\" name=\"agree\" size=\"30\" maxlength=\"80\" class=\"wide\" VALUE=\"yes\">");
    EXPECT_TRUE(reused);

    struct Case {
        QString markup;
        bool tick;
        QString expected;
    };
    // With the tick on, a checked attribute already there is left alone and not doubled; with it
    // off, it goes in whatever case or form it was written. In the last row "unchecked" is only a
    // value: it is replaced by "x" and a bare checked is added. Attribute names keep their case,
    // and unquoted values gain quotes.
    const Case cases[] = {
        {"<input type=\"checkbox\" name=\"a\" value=\"x\" checked=\"\">", true,
         "<input type=\"CHECKBOX\" name=\"a\" value=\"x\" checked=\"\">"},
        {"<input type=\"checkbox\" name=\"a\" value=\"x\" checked=\"\">", false,
         "<input type=\"CHECKBOX\" name=\"a\" value=\"x\">"},
        {"<INPUT Checked TYPE=checkbox NAME=a VALUE=x>", false,
         "<INPUT TYPE=\"CHECKBOX\" NAME=\"a\" VALUE=\"x\">"},
        {"<INPUT CHECKED TYPE=checkbox NAME=a VALUE=x>", false,
         "<INPUT TYPE=\"CHECKBOX\" NAME=\"a\" VALUE=\"x\">"},
        {"<input type=\"checkbox\" name=\"a\" value=\"unchecked\">", true,
         "<input type=\"CHECKBOX\" name=\"a\" value=\"x\" checked>"},
    };
    for (const Case& c : cases) {
        FieldValues v = values(Checkbox, "a", true);
        v.value = "x";
        v.checked = c.tick;
        EXPECT_EQ(buildFieldMarkup(v, c.markup), c.expected) << c.markup.toStdString();
    }

    // A list keeps its opening tag and rebuilds its options; a box turned into a list does not
    // survive.
    FieldValues list = values(ListBox, "s", true);
    // The height of a list is its size attribute, so this 3 replaces the 2 in the old tag.
    list.height = "3";
    list.area = "A,a";
    // The id survives with the opening tag, while the old option goes together with its selected
    // mark. The closing tag is written in capitals even after a lower-case opening tag.
    EXPECT_EQ(
        buildFieldMarkup(
            list, "<select name=\"old\" size=\"2\" id=\"k\"><option selected>Z</option></select>", &reused),
        "<select name=\"s\" size=\"3\" id=\"k\"><OPTION VALUE=\"a\">A</OPTION>\r\n</SELECT>");
    EXPECT_TRUE(reused);
    // An input tag cannot serve as a select, so the whole element is written anew and its class is
    // lost. The flag still holds true from the call before, so the check below also shows that the
    // call sets it to false.
    EXPECT_EQ(buildFieldMarkup(list, text, &reused),
              "<SELECT  NAME=\"s\" SIZE=\"3\"><OPTION VALUE=\"a\">A</OPTION>\r\n</SELECT>");
    EXPECT_FALSE(reused);
}

// Guards: the kind taken from a tag somewhere inside the element, an option's value read from a
// later option, the checked state read from a value, references shown undecoded.
TEST(FieldMarkup, ExistingFieldsReadBack) {
    // A size of 1 is what makes a select a drop-down list. Options come back in the line form the
    // area box uses, "text,value", and one without a value attribute repeats its text: "B,B".
    FieldValues v = readFieldMarkup(
        "<select name=\"s\" size=\"1\"><option value=\"a\">A</option><option>B</option></select>");
    EXPECT_EQ(v.kind, DropDownList);
    EXPECT_EQ(v.name, "s");
    EXPECT_EQ(v.area, "A,a\nB,B\n");

    // Without a size the select counts as a list box with the default height of 4. An empty value
    // attribute differs from a missing one: it stays empty, giving "E,", not "E,E".
    v = readFieldMarkup(
        "<select name=\"s\"><option>x &amp; y</option><option value=\"\">E</option></select>");
    EXPECT_EQ(v.kind, ListBox);
    EXPECT_EQ(v.height, "4");
    EXPECT_EQ(v.area, "x & y,x & y\nE,\n");

    // A type without a kind of its own reads back as a text box, and the missing size becomes the
    // default width of 20.
    v = readFieldMarkup("<input type=\"file\" name=\"f\">");
    EXPECT_EQ(v.kind, TextBox);
    EXPECT_EQ(v.name, "f");
    EXPECT_EQ(v.width, "20");

    EXPECT_TRUE(readFieldMarkup("<input type=\"checkbox\" name=\"c\" value=\"v\" checked=\"\">").checked);
    EXPECT_TRUE(readFieldMarkup("<INPUT TYPE=RADIO NAME=c VALUE=v CHECKED>").checked);
    v = readFieldMarkup("<input type=\"checkbox\" name=\"c\" value=\"unchecked\">");
    EXPECT_EQ(v.kind, Checkbox);
    EXPECT_FALSE(v.checked);
    EXPECT_EQ(v.value, "unchecked");

    // The reverse of the escaping test: cols and rows become width and height, and the references
    // are decoded, so the typed closing tag is plain text again.
    v = readFieldMarkup(
        "<textarea name=\"t\" cols=\"30\" rows=\"5\">a &lt; b &lt;/textarea&gt; &amp; c</textarea>");
    EXPECT_EQ(v.kind, TextArea);
    EXPECT_EQ(v.width, "30");
    EXPECT_EQ(v.height, "5");
    EXPECT_EQ(v.area, "a < b </textarea> & c");

    // Only character references are decoded, so "%20" in the location stays as written. A missing
    // height stays empty here; no default is filled in as it is for the width of a text box.
    v = readFieldMarkup("<input type=\"image\" name=\"go\" src=\"a%20b.gif\" width=\"10\">");
    EXPECT_EQ(v.kind, ImageField);
    EXPECT_EQ(v.value, "a%20b.gif");
    EXPECT_EQ(v.width, "10");
    EXPECT_EQ(v.height, "");

    v = readFieldMarkup("<input type=\"password\" name=\"p\" value=\"&quot;q&quot;\" maxlength=\"8\">");
    EXPECT_EQ(v.kind, PasswordBox);
    EXPECT_EQ(v.value, "\"q\"");
    EXPECT_EQ(v.width, "20");
    EXPECT_EQ(v.max, "8");

    // The outermost element decides. An input inside a table does not make the table a field, and
    // neither does the word "input" within an attribute's value.
    EXPECT_TRUE(isFieldMarkup("<TEXTAREA></TEXTAREA>"));
    EXPECT_FALSE(isFieldMarkup("<table><tr><td><input name=\"a\"></td></tr></table>"));
    EXPECT_FALSE(isFieldMarkup("<img src=\"input.gif\">"));
}

// Guards: a field read back and written again without changes coming out different.
TEST(FieldMarkup, UnchangedFieldWritesBackTheSame) {
    // These are already in the form the writer produces: type in capitals, closing tags of
    // textarea and select in capitals, a line break after each option. A lower-case type="text"
    // would come back as "TEXT" and fail the comparison.
    const QString fields[] = {
        "<input type=\"TEXT\" name=\"q\" size=\"20\" value=\"a &amp; &quot;b&quot;\" maxlength=\"5\">",
        "<input type=\"CHECKBOX\" name=\"c\" value=\"v\" checked=\"\">",
        "<textarea name=\"t\" cols=\"20\" rows=\"4\">x &lt; y</TEXTAREA>",
        "<select name=\"s\" size=\"4\"><OPTION VALUE=\"x y\">T &amp; U</OPTION>\r\n</SELECT>",
    };
    for (const QString& html : fields) {
        const FieldValues v = readFieldMarkup(html);
        // The markup goes in again as the old field; without it the tag would be written anew,
        // with capital attribute names and two blanks.
        EXPECT_EQ(buildFieldMarkup(v, html), html);
    }
}

// Guards: bad names accepted, the checks in the wrong order or naming the wrong box.
TEST(FieldMarkup, ChecksOfOk) {
    struct Case {
        int kind;
        QString name;
        QString value;
        QString area;
        FieldProblem::Box box;
        QString message;
    };
    const QString start = "The field name must start with a letter (a-z).";
    const QString chars =
        "The field name can contain only letters (a-z), numbers (0-9) and the underscore character (_).";
    // A name is checked for being empty, then for its first character, then for the others: "1abc"
    // fails at the start, "first-name" only at the hyphen. "é" is a letter but not one of a-z.
    // Rows that fail on the name may also lack a value or items, and still only the name is
    // reported.
    const Case cases[] = {
        {TextBox, "email", "", "", FieldProblem::None, ""},
        {TextBox, "First_Name2", "", "", FieldProblem::None, ""},
        {TextBox, "", "", "", FieldProblem::Name, "You must enter a name for this field."},
        {TextBox, "1abc", "", "", FieldProblem::Name, start},
        {TextBox, "_x", "", "", FieldProblem::Name, start},
        {TextBox, "first-name", "", "", FieldProblem::Name, chars},
        {TextBox, "a b", "", "", FieldProblem::Name, chars},
        {CheckboxGroup, "é", "", "", FieldProblem::Name, start},
        {Checkbox, "c", "", "", FieldProblem::Value, "You must enter a value for this checkbox."},
        {RadioButton, "c", "", "", FieldProblem::Value, "You must enter a value for this radio button."},
        {ImageField, "i", "", "", FieldProblem::Value, "You must enter a location for this image field."},
        {ListBox, "l", "", "", FieldProblem::Area, "You must enter at least one item to appear in the list."},
        {DropDownList, "l", "", "", FieldProblem::Area,
         "You must enter at least one item to appear in the list."},
        {RadioGroup, "g", "", "", FieldProblem::Area, "You must enter at least one value."},
        {HiddenField, "h", "", "", FieldProblem::None, ""},
        {Checkbox, "1", "", "", FieldProblem::Name, start}, // the name first
    };
    for (const Case& c : cases) {
        // Built without applyKindDefaults, so that a default such as a button's caption cannot
        // fill a box the row leaves empty.
        FieldValues v;
        v.kind = c.kind;
        v.name = c.name;
        v.value = c.value;
        v.area = c.area;
        const FieldProblem p = checkField(v);
        EXPECT_EQ(p.box, c.box) << c.name.toStdString();
        EXPECT_EQ(p.message, c.message) << c.name.toStdString();
    }
}

// Guards: size="abc" or maxlength="x" written into the page; a box the kind hides refused.
TEST(FieldMarkup, SizesAndLengthsAreWholeNumbers) {
    const QString width = "You must enter a whole number for the width of this field.";
    const QString height = "You must enter a whole number for the height of this field.";
    const QString max = "You must enter a whole number for the maximum characters of this field.";
    // The sizes are text as typed. Empty passes, while a sign, a decimal point or a percent sign
    // is refused: "-4", "8.5", "50%".
    const struct {
        int kind;
        QString width, height, max;
        FieldProblem::Box box;
        QString message;
    } cases[] = {
        {TextBox, "20", "", "", FieldProblem::None, ""},
        {TextBox, "", "", "", FieldProblem::None, ""},
        {TextBox, "abc", "", "", FieldProblem::Width, width},
        {PasswordBox, "20", "", "8.5", FieldProblem::Max, max},
        {TextArea, "40", "-4", "", FieldProblem::Height, height},
        {ImageField, "50%", "10", "", FieldProblem::Width, width},
        {ListBox, "", "x", "", FieldProblem::Height, height},
        // Boxes the kind does not show do not count.
        {DropDownList, "abc", "1", "abc", FieldProblem::None, ""},
        {HiddenField, "abc", "abc", "abc", FieldProblem::None, ""},
    };
    for (const auto& c : cases) {
        FieldValues v;
        v.kind = c.kind;
        // Name, value and area are filled in so that the other checks pass and only a size can be
        // at fault; a list box with an empty area, for one, would be refused for its items.
        v.name = "f";
        v.value = "v";
        v.area = "a\n";
        v.width = c.width;
        v.height = c.height;
        v.max = c.max;
        const FieldProblem p = checkField(v);
        EXPECT_EQ(p.box, c.box) << c.kind << " " << c.width.toStdString();
        EXPECT_EQ(p.message, c.message) << c.kind;
    }
}

// Guards: switching kinds losing typed values or overwriting them with defaults.
TEST(FieldMarkup, KindDefaultsFillOnlyWhatTheLayoutSays) {
    FieldValues v = values(SubmitButton, "b");
    EXPECT_EQ(v.value, "Submit");
    // The value is no longer empty, so the default of the new kind, "Reset", does not replace it.
    applyKindDefaults(v, ResetButton, false);
    EXPECT_EQ(v.value, "Submit");
    // The height behaves differently from the value: for a new list box the 1 is overwritten with
    // 4, although the box was not empty.
    v.height = "1";
    applyKindDefaults(v, ListBox, false);
    EXPECT_EQ(v.height, "4");
    // The same width goes through both settings of the last argument: an existing image keeps its
    // 7, a new one starts with the width cleared.
    v.width = "7";
    applyKindDefaults(v, ImageField, true);
    EXPECT_EQ(v.width, "7");
    applyKindDefaults(v, ImageField, false);
    EXPECT_EQ(v.width, "");
    EXPECT_STREQ(fieldLayout(RadioButton).caption, "Radio Buttun");
    EXPECT_FALSE(fieldLayout(TextArea).okIsDefault);
}
