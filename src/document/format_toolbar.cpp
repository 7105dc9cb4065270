// Format menu and the formatting toolbar: every operation is a command of the design view.
#include "app/main_form.h"
#include "document/help_context.h"

#include "document/colour_strings.h"
#include "platform/dhtml_edit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QToolBar>

namespace {
// A row's key ties the button together: "fmt_" plus the key is the action's object name,
// fmtButtons stores the action under it, and Toolbar1_ButtonClick finds the command by it. toggle
// marks a button that can stay pressed. Loops over the table must skip the null keys before using
// a row.
struct FormatButton {
    const char* key;
    const char* tip;
    const char* icon;
    int cmd;
    bool toggle;
};
// Left to right; a null key is a separator.
const FormatButton kFormatButtons[] = {
    {"Bold", "Bold", "format-text-bold", DECMD_BOLD, true},
    {"Italic", "Italic", "format-text-italic", DECMD_ITALIC, true},
    {"Underline", "Underline", "format-text-underline", DECMD_UNDERLINE, true},
    {nullptr, nullptr, nullptr, 0, false},
    {"Color", "Text Color", "format-text-color", DECMD_SETFORECOLOR, false},
    {nullptr, nullptr, nullptr, 0, false},
    {"LeftJustify", "Justify Left", "format-justify-left", DECMD_JUSTIFYLEFT, true},
    {"Center", "Center", "format-justify-center", DECMD_JUSTIFYCENTER, true},
    {"RightJustify", "Justify Right", "format-justify-right", DECMD_JUSTIFYRIGHT, true},
    {nullptr, nullptr, nullptr, 0, false},
    {"Numbers", "Numbering", "format-list-ordered", DECMD_ORDERLIST, true},
    {"Bullets", "Bullet Points", "format-list-unordered", DECMD_UNORDERLIST, true},
    {"Outdent", "Decrease Indent", "format-indent-less", DECMD_OUTDENT, false},
    {"Indent", "Increase Indent", "format-indent-more", DECMD_INDENT, false},
};
} // namespace

void MainForm::buildFormatToolbar() {
    Toolbar1->addSeparator();
    auto* justify = new QActionGroup(this);
    // At most one of the three justify buttons is pressed, and none may be: a click on the pressed
    // one can release it.
    justify->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const FormatButton& b : kFormatButtons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(QIcon::fromTheme(b.icon), b.tip);
        a->setObjectName(QString("fmt_") + b.key);
        a->setToolTip(b.tip);
        a->setCheckable(b.toggle);
        // "LeftJustify" and "RightJustify" both contain "Justify"; "Center" does not, so it is
        // tested by name.
        if (QString(b.key).contains("Justify") || QString(b.key) == "Center") justify->addAction(a);
        const QString key = b.key;
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        fmtButtons.insert(key, a);
    }
    // activated comes from a choice by the user, not from code that sets the text or the index, so
    // refreshing the boxes sends no command back to the page.
    connect(FontCombo, &QComboBox::activated, this, [this] { FontCombo_Click(); });
    connect(FontSizeCombo, &QComboBox::activated, this, [this] { FontSizeCombo_Click(); });
    connect(ComboStyle, &QComboBox::activated, this, [this] { ComboStyle_Click(); });
    FontCombo->setEditable(true);
    FontSizeCombo->setEditable(true);
    // Typed text must not become a new entry: FontCombo_Click uses the position as an index into
    // font_names, and FontSizeCombo_Click derives the size from it.
    FontCombo->setInsertPolicy(QComboBox::NoInsert);
    FontSizeCombo->setInsertPolicy(QComboBox::NoInsert);
}

void MainForm::buildFormatMenu() {
    QAction* font = formatMenu->addAction("&Font");
    font->setObjectName("Font");
    connect(font, &QAction::triggered, this, [this] { Font_Click(); });
    FormatStyleMenu = formatMenu->addMenu("&Style");
    FormatStyleMenu->setObjectName("Format");
    // The style names are not known yet, so the items start hidden and without text until
    // LoadStyleNames fills them. A seventeenth name would get no item here, just an entry in
    // ComboStyle.
    for (int i = 0; i < 16; ++i) {
        QAction* a = FormatStyleMenu->addAction(QString());
        a->setObjectName(QString("FormatSub%1").arg(i));
        a->setCheckable(true);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { FormatSub_Click(i); });
        FormatSub << a;
    }
    connect(FormatStyleMenu, &QMenu::aboutToShow, this, [this] { Format_Click(); });
    // Ctrl+E centres the paragraph; the item itself is not shown.
    center_kb = new QAction("center", this);
    center_kb->setObjectName("center_kb");
    center_kb->setShortcut(QKeySequence("Ctrl+E"));
    center_kb->setShortcutContext(Qt::ApplicationShortcut);
    // The action is in no menu or toolbar; it has to be added to the window for its shortcut to
    // work.
    addAction(center_kb);
    connect(center_kb, &QAction::triggered, this, [this] { center_kb_Click(); });
    // Refreshed from the event loop, once for a burst of display changes, never from
    // inside the design view's own delivery of an event.
    formatRefresh.setSingleShot(true);
    // Starting a running timer begins the wait anew: changes at 0, 20 and 40 ms give one refresh
    // at about 70 ms.
    formatRefresh.setInterval(30);
    connect(&formatRefresh, &QTimer::timeout, this, [this] { UpdateFormatButtons(); });
    connect(DHTMLEdit1, &DHTMLEdit::DisplayChanged, this, [this] { formatRefresh.start(); });
}

// Row n of one list belongs to row n of the other, with the separators left out, which makes 11
// rows. UpdateFormatButtons relies on this pairing. Clearing first keeps a second call from
// doubling the rows.
void MainForm::InitFormatCommands() {
    format_button_keys.clear();
    format_button_cmds.clear();
    for (const FormatButton& b : kFormatButtons) {
        if (!b.key) continue;
        format_button_keys << b.key;
        format_button_cmds << b.cmd;
    }
}

void MainForm::Toolbar1_ButtonClick(const QString& key) {
    for (const FormatButton& b : kFormatButtons) {
        if (!b.key || key != b.key) continue;
        if (b.cmd == DECMD_SETFORECOLOR) {
            const QVariant current =
                DHTMLEdit1->ExecCommand(DECMD_GETFORECOLOR, OLECMDEXECOPT_DONTPROMPTUSER);
            // Without a current colour there is nothing to start the chooser from, so it is not
            // opened.
            if (!current.isValid()) return;
            const int value = RevFormatRGBString(current.toString());
            const int chosen = ChooseAColor(value);
            // Cancelled: the page stays exactly as it was.
            if (chosen == value) return;
            DHTMLEdit1->ExecCommand(DECMD_SETFORECOLOR, OLECMDEXECOPT_DONTPROMPTUSER,
                                    FormatRGBString(chosen));
        } else {
            DHTMLEdit1->ExecCommand(b.cmd, OLECMDEXECOPT_DONTPROMPTUSER);
        }
        // The click has already flipped a checkable button by itself; reading the page again
        // replaces that with the state the page reports.
        UpdateFormatButtons();
        return;
    }
}

void MainForm::center_kb_Click() {
    DHTMLEdit1->ExecCommand(DECMD_JUSTIFYCENTER, OLECMDEXECOPT_DONTPROMPTUSER);
}

// The one command here sent with PROMPTUSER: no font is passed along, so the view has to ask for
// it.
void MainForm::Font_Click() {
    DHTMLEdit1->ExecCommand(DECMD_FONT, OLECMDEXECOPT_PROMPTUSER);
}

// The name sent comes from font_names, not from the text in the box, so the list must keep the
// order of the box. Nothing is sent before LoadStyleNames has succeeded once or while the command
// is off.
void MainForm::FontCombo_Click() {
    const int i = FontCombo->currentIndex();
    if (i < 0 || i >= font_names.size()) return;
    if (style_names_loaded && DHTMLEdit1->QueryStatus(DECMD_SETFONTNAME) >= DECMDF_ENABLED)
        DHTMLEdit1->ExecCommand(DECMD_SETFONTNAME, OLECMDEXECOPT_DONTPROMPTUSER, font_names[i]);
    // Override cursors stack, so each set needs its restore, or the wait cursor would stay.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    page().waitWhileBusy();
    QApplication::restoreOverrideCursor();
}

void MainForm::FontSizeCombo_Click() {
    const int i = FontSizeCombo->currentIndex();
    if (i < 0 || !style_names_loaded) return;
    // Sizes count from 1 and positions from 0: the third entry, position 2, sends size 3.
    DHTMLEdit1->ExecCommand(DECMD_SETFONTSIZE, OLECMDEXECOPT_DONTPROMPTUSER, i + 1);
}

void MainForm::ComboStyle_Click() {
    // UpdateFormatButtons raises this flag while it moves the box to the style at the caret; that
    // must not apply the style to the page again.
    if (style_box_sync) return;
    FormatSub_Click(ComboStyle->currentIndex());
}

// Serves both the Style menu and ComboStyle, which LoadStyleNames fills in the same order. The
// item's text is itself the format name the command takes, so changing a caption would change what
// is sent.
void MainForm::FormatSub_Click(int Index) {
    if (Index < 0 || Index >= FormatSub.size()) return;
    if (DHTMLEdit1->QueryStatus(DECMD_SETBLOCKFMT) >= DECMDF_ENABLED)
        DHTMLEdit1->ExecCommand(DECMD_SETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER, FormatSub[Index]->text());
}

// Runs just before the Style menu opens. When the current format matches no item, none stays
// checked. A status that is neither disabled nor at least enabled leaves the items as they were.
void MainForm::Format_Click() {
    const int s = DHTMLEdit1->QueryStatus(DECMD_GETBLOCKFMT);
    if (s >= DECMDF_ENABLED) {
        const QString current =
            DHTMLEdit1->ExecCommand(DECMD_GETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER).toString();
        for (QAction* a : FormatSub) {
            a->setEnabled(true);
            a->setChecked(a->text() == current);
        }
    } else if (s == DECMDF_DISABLED) {
        for (QAction* a : FormatSub) {
            a->setEnabled(false);
            a->setChecked(false);
        }
    }
}

void MainForm::LoadStyleNames() {
    DEGetBlockFmtNamesParam names;
    // When the names cannot be read, the box, the menu and style_names_loaded stay as they are, so
    // a later call can try again.
    if (!DHTMLEdit1->ExecCommand(DECMD_GETBLOCKFMTNAMES, OLECMDEXECOPT_DONTPROMPTUSER, names)) return;
    ComboStyle->clear();
    for (int n = 0; n < names.Names.size(); ++n) {
        if (n < FormatSub.size()) {
            FormatSub[n]->setText(names.Names[n]);
            FormatSub[n]->setVisible(true);
        }
        ComboStyle->addItem(names.Names[n]);
    }
    UpdateFormatToolbar();
    // Set last: until then FontCombo_Click and FontSizeCombo_Click send nothing.
    style_names_loaded = true;
}

namespace {
// A font box shows the value at the caret, is empty and greyed when the command is off, and
// stays open for typing when the selection mixes values.
void showFontBox(QComboBox* box, const DHTMLEdit::CommandState& st, bool size) {
    if (st.status == DECMDF_ENABLED || st.status == DECMDF_LATCHED) {
        QString text = st.value.toString();
        // A size below 1, or a value that is not a number (toInt gives 0), leaves the box empty; 3
        // shows as "3".
        if (size) text = st.value.toInt() < 1 ? QString() : QString::number(st.value.toInt());
        box->setEditText(text);
        box->setEnabled(true);
    } else {
        box->setEditText(QString());
        box->setEnabled(st.status == DECMDF_NINCHED);
    }
}
} // namespace

void MainForm::UpdateFormatToolbar() {
    // The answers are read by position, so st[0] is the font name and st[1] the size, as asked.
    const auto st = DHTMLEdit1->QueryStatusList({DECMD_GETFONTNAME, DECMD_GETFONTSIZE});
    showFontBox(FontCombo, st[0], false);
    showFontBox(FontSizeCombo, st[1], true);
}

void MainForm::UpdateFormatButtons() {
    if (currentView() != View::Normal) return;
    // Every key ends here: the whole toolbar is read in one exchange with the page.
    QList<int> cmds = format_button_cmds;
    // The three extra queries follow the buttons: with 11 buttons the font name is st[11], the
    // size st[12] and the block format st[13].
    const qsizetype font = cmds.size();
    cmds << DECMD_GETFONTNAME << DECMD_GETFONTSIZE << DECMD_GETBLOCKFMT;
    const auto st = DHTMLEdit1->QueryStatusList(cmds);
    for (int row = 0; row < format_button_keys.size(); ++row) {
        const int s = st[row].status;
        QAction* a = fmtButtons.value(format_button_keys[row]);
        if (!a) continue;
        a->setEnabled(s >= DECMDF_ENABLED);
        // Just a latched command shows as pressed; one that is mixed over the selection is enabled
        // but not pressed. setChecked does not emit triggered, so no command runs.
        if (a->isCheckable()) a->setChecked(s == DECMDF_LATCHED);
    }
    showFontBox(FontCombo, st[font], false);
    showFontBox(FontSizeCombo, st[font + 1], true);
    const DHTMLEdit::CommandState& block = st[font + 2];
    if (block.status >= DECMDF_ENABLED) {
        style_box_sync = true;
        // findText gives -1 for a name not in the list, which leaves the box without a chosen
        // style.
        ComboStyle->setCurrentIndex(ComboStyle->findText(block.value.toString()));
        style_box_sync = false;
    }
}
