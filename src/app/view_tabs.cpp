// Moving the open page between the views, and the side-pane tabs.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/page_view.h"
#include "help/navigation/contents_pane.h"
#include "help/navigation/keyword_panes.h"
#include "help/project/page_properties_panel.h"
#include "platform/event_pump.h"

#include "help/model/help_project.h"
#include "platform/design_text.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"
#include "text/markup_cleanup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

void MainForm::CommitSourceView() {
    if (!Source1->IsChanged()) return;
    // A change the design view cannot take in place has it read the whole text again, which
    // takes a while on a long page: say so while it does.
    const QString kept = StatusPanel1->text();
    StatusPanel1->setText("Loading Page...");
    StatusPanel1->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool taken = page().commitSourceView();
    QApplication::restoreOverrideCursor();
    StatusPanel1->setText(kept);
    if (!taken) {
        page().roundTrip().setRestoringSelection(false);
        MsgBox("Error occurred while loading document: Document is primarily server side script.",
               Msg::OKOnly | Msg::Critical, APP_NAME);
        // the source view keeps the text and its changed state
    }
}

QString MainForm::previewCopyPath() const {
    QString dir;
    if (!page().isUnnamed()) {
        dir = QFileInfo(page().filePath()).absolutePath();
    } else {
        // A page without a folder of its own is previewed from a folder only this user can
        // reach (the shared temporary folder would let others plant or read the copy).
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/tarnwillow-preview";
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A file of the user's own under the copy's name is never overwritten.
    QString path = dir + "/_trnwl_temp.htm";
    for (int i = 1; QFileInfo::exists(path) && path != preview_temp_path; ++i)
        path = dir + QString("/_%1_trnwl_temp.htm").arg(i);
    return path;
}

void MainForm::showOnly(QWidget* view) {
    for (QWidget* w : {static_cast<QWidget*>(DHTMLEdit1), PictureProperties, static_cast<QWidget*>(Source1),
                       static_cast<QWidget*>(WebBrowser1), PictureFTP})
        w->setVisible(w == view);
}

// Side tabs a help project adds after "Files" and "Form Builder".
namespace {
constexpr int kContentsTab = 2;
constexpr int kIndexTab = 3;
constexpr int kGlossaryTab = 4;
} // namespace

void MainForm::ArrangeViewPanes() {
    if (contentsPane && currentView() == View::TocOrganizer) {
        // The tree over the editing area, the node panel below it.
        contentsPane->showOrganizer(Source1->geometry());
        return;
    }
    if (contentsPane) {
        contentsPane->hidePanel();
        const MainLayout::Ctl side = MainLayout::Tree1;
        const float t = 15.0f;
        QTreeView* tree = contentsPane->view();
        const QTreeView* list = filePane->listView();
        tree->setGeometry(list->x(), int(m_layout[side].Top / t) - int(MainLayout::kToolbarsHeight / t),
                          list->width(), list->height());
        tree->setVisible(TabStrip1->currentIndex() == kContentsTab);
    }
    if (currentView() == View::Publish) return;
    TabStrip1->setEnabled(true);
}

void MainForm::ShowProjectPanes() {
    const bool open = !project().proj.isEmpty();
    const QStringList tabs = {"Contents", "Index", "Glossary"};
    if (open && TabStrip1->count() == kContentsTab) {
        for (const QString& t : tabs)
            TabStrip1->addTab(t);
    } else if (!open) {
        while (TabStrip1->count() > kContentsTab)
            TabStrip1->removeTab(TabStrip1->count() - 1);
    }
}

void MainForm::TabStrip2_Click() {
    TimerFTP.stop();
    PictureFTP->hide();
    filePane->leaveAllFilesView();
    page().keepGoodTexts();
    if (page().propertiesEdited()) pageProperties->save();
    if (contentsPane) contentsPane->savePendingEdits();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    page().waitWhileBusy();
    QApplication::restoreOverrideCursor();
    PumpEvents();
    UpdateToolbars();

    // What was typed in the source view goes back into the design view first.
    if (source_view_active) {
        CommitSourceView();
        source_view_active = false;
    }

    switch (currentView()) {
    case View::Normal:
        showOnly(DHTMLEdit1);
        ArrangeViewPanes();
        // Back on the page, keys go to it: a keyboard user switching views has no other way in.
        DHTMLEdit1->SetFocus();
        break;
    case View::Properties:
        page().countViewEdits(); // the design view's edits count before the panel reads the page
        ArrangeViewPanes();
        pageProperties->load();
        showOnly(PictureProperties);
        break;
    case View::Source:
        enterSourceView();
        return;
    case View::Preview:
        enterPreview();
        return;
    case View::Publish:
        showOnly(PictureFTP);
        ArrangeViewPanes();
        filePane->Refresh_file_list_all();
        TimerFTP.start();
        break;
    case View::TocOrganizer:
        showOnly(nullptr);
        ArrangeViewPanes();
        break;
    }
    if (in_startup && page().filePath().contains('.')) WebBrowser1->Navigate(page().filePath());
}

namespace {
// pos (1-based) in from as a position in to, a text that differs from it in a stretch: the same
// from either end outside that stretch, and inside it where the same text round pos stands (the
// text of the node the caret is in, from the tag before it to the tag after it).
int samePlace(const QString& from, int pos, const QString& to) {
    if (from == to) return pos;
    const qsizetype at = std::clamp<qsizetype>(pos - 1, 0, from.size());
    qsizetype pre = 0;
    const qsizetype n = std::min(from.size(), to.size());
    while (pre < n && from[pre] == to[pre])
        ++pre;
    if (at <= pre) return int(at) + 1;
    qsizetype suf = 0;
    while (suf < n - pre && from[from.size() - 1 - suf] == to[to.size() - 1 - suf])
        ++suf;
    if (from.size() - at <= suf) return int(to.size() - (from.size() - at)) + 1;
    constexpr qsizetype kContext = 40;
    const qsizetype lt = from.lastIndexOf(u'>', at - 1) + 1;
    const QString before = from.mid(std::max(lt, at - kContext), at - std::max(lt, at - kContext));
    const qsizetype gt = from.indexOf(u'<', at);
    const QString after = from.mid(at, std::min(gt < 0 ? from.size() : gt, at + kContext) - at);
    const QStringView middle = QStringView(to).mid(pre, to.size() - suf - pre);
    for (const auto& [text, offset] : {std::pair{before + after, before.size()}, std::pair{after, qsizetype(0)},
                                       std::pair{before, before.size()}}) {
        if (text.isEmpty()) continue;
        const qsizetype found = middle.indexOf(text);
        if (found >= 0) return int(pre + found + offset) + 1;
    }
    return int(pre) + 1;
}
} // namespace

void MainForm::enterSourceView() {
    page().countViewEdits(); // the design view's edits are counted before its text is taken
    bool read = false;
    // Kept in its source form, the page is shown as its own text, which a save from there writes
    // as it stands; otherwise in the form a save writes the engine's text.
    QString text = page().ownText(&read);
    const bool own = read && !text.isEmpty();
    if (!own && read) text = page().pageView().text(&read);
    if (!read) {
        // An empty or older text in the source view would go back into the page from there.
        const QSignalBlocker quiet(TabStrip2);
        TabStrip2->setCurrentIndex(int(View::Normal));
        showOnly(DHTMLEdit1);
        ArrangeViewPanes();
        UpdateToolbars();
        PageDocument::tellUnread("the HTML source is not shown");
        return;
    }
    showOnly(Source1);
    ArrangeViewPanes();
    PumpEvents();

    int sel_shift = 0;
    page().roundTrip().GetSelection();
    page().waitWhileBusy();

    // The source view always shows the page as it is now, never an older text.
    if (own) {
        page().showSourceText(text);
        const SelectionSnapshot& found = page().roundTrip().selection();
        if (found.SelStart > 0) sel_shift = samePlace(found.docbuf, found.SelStart, text) - found.SelStart;
    } else {
        // Nothing ends a plaintext: the end tags the engine writes after its text are not the page's.
        text = designtext::WithoutEndsAfterPlaintext(text);
        int shift = 0;
        page().showSourceText(FixupHTML(text, page().roundTrip().selection().SelStart, &shift));
        if (page().sourceText().size() < text.size())
            page().showSourceText(text);
        else
            sel_shift = shift;
    }
    page().setSourceViewText(page().sourceText());
    page().roundTrip().SaveSelection();
    source_view_active = true;
    placeSourceCaret(page().roundTrip().selection().SelStart + sel_shift);
}

void MainForm::placeSourceCaret(int position) {
    page().roundTrip().selection().SelStart = position;
    const QString text = page().sourceText();
    const int offset = std::clamp(position - 1, 0, static_cast<int>(text.size()));
    const int lineStart = text.lastIndexOf('\n', offset - 1) + 1;
    const int line = static_cast<int>(text.left(lineStart).count('\n'));
    // The editor counts a line's columns in characters: a character outside the BMP (an emoji)
    // is one column, not two.
    int column = offset - lineStart;
    for (int i = lineStart; i < offset; ++i)
        if (text[i].isLowSurrogate()) --column;
    PumpEvents();
    Source1->setSelection(line, column, line, column);
    Source1->setCursorPosition(line, column);
    Source1->ensureCursorVisible();
    Source1->setFocus();
}

void MainForm::enterPreview() {
    page().countViewEdits(); // the design view's edits are counted before its text is taken
    showOnly(WebBrowser1);
    ArrangeViewPanes();
    if (in_startup) {
        if (page().filePath().contains('.')) WebBrowser1->Navigate(page().filePath());
        return;
    }
    if (page().isModified()) {
        const QString copy = previewCopyPath();
        // Links in the copy are made relative as for the page itself; a copy leaves the page's
        // changed state as it is.
        if (page().save(copy)) {
            WebBrowser1->Navigate(copy);
            preview_temp_path = copy;
        }
    } else if (page().filePath().contains('.')) {
        WebBrowser1->Navigate(page().filePath());
    }
}

void MainForm::TabStrip1_Click() {
    if (ignore_click) return;
    const int tab = TabStrip1->currentIndex();
    const bool files = tab == 0;
    const bool palette = tab == 1;
    if (contentsPane && keywordPanes) {
        QTreeView* gloss = keywordPanes->glossaryView();
        QTreeView* index = keywordPanes->indexView();
        QTreeView* tree = contentsPane->view();
        gloss->setVisible(tab == kGlossaryTab);
        index->setVisible(tab == kIndexTab);
        // In the TOC Organizer view the tree stays over the editing area.
        if (currentView() != View::TocOrganizer) tree->setVisible(tab == kContentsTab);
        for (QWidget* w : std::initializer_list<QWidget*>{gloss, index, tree})
            if (w->isVisible()) w->raise();
    }
    Picture2->setVisible(files);
    filePane->listView()->setVisible(files);
    Picture3->setVisible(palette);
    ListForm->setVisible(palette);
    ListForm2->setVisible(palette);
}

void MainForm::TimerFTP_Timer() {
    // The publishing window is a panel of the Publish view here: nothing floats to follow.
}
