// Under a dark colour scheme every text stays readable: nothing paints the scheme's light text
// on a fixed white, or fixed dark text on the scheme's dark paper.
#include "app/splash_window.h"
#include "dialog_cases.h"
#include "document/spell_check.h"
#include "support/colour_check.h"
#include "support/focus_walk.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

class DarkSchemeTest : public DialogsOnAPage {
  protected:
    QPalette before;
    void SetUp() override {
        before = QApplication::palette();
        QApplication::setPalette(testutil::darkPalette());
        DialogsOnAPage::SetUp();
    }
    void TearDown() override {
        DialogsOnAPage::TearDown();
        QApplication::setPalette(before);
    }
    // Every label with words in it, shown, reads at 3:1 at least (large text's floor; body text
    // under the scheme's own colours reads far above it).
    static void expectLabelsReadable(QWidget& root, const QString& where) {
        for (QLabel* l : root.findChildren<QLabel*>()) {
            if (!l->isVisibleTo(&root) || !l->isEnabled() || l->text().trimmed().isEmpty() ||
                l->size().isEmpty())
                continue;
            EXPECT_GE(testutil::inkContrast(*l), 3.0)
                << where.toStdString() << ": " << testutil::describeWidget(l).toStdString() << " \""
                << l->text().toStdString() << "\"";
        }
    }
    static void showExposed(QWidget& w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
};

// The strongest contrast of the icon's drawn grey pixels (its strokes; a picture's colours, such as
// a red stop sign, are its own) with the colour behind it; 0 for a picture with no grey in it.
double iconContrast(const QIcon& icon, const QColor& behind) {
    const QImage img = icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
    double best = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (const QColor c = img.pixelColor(x, y); c.alpha() > 160 && c.hsvSaturation() < 60)
                best = std::max(best, testutil::contrast(QColor(c.red(), c.green(), c.blue()), behind));
    return best;
}

// Guards: the main tool bar's pictures and the bold, italic and alignment buttons drawn black on
// the dark tool bar.
TEST_F(DarkSchemeTest, ToolBarPicturesShowOnADarkToolBar) {
    showExposed(*form);
    int seen = 0;
    for (const char* bar : {"tbToolBar", "Toolbar1"}) {
        auto* tools = testutil::child<QToolBar>(*form, bar);
        const QColor behind = tools->palette().color(tools->backgroundRole());
        for (QAction* a : tools->actions()) {
            if (a->icon().isNull() || !a->isVisible()) continue;
            const double c = iconContrast(a->icon(), behind);
            if (c == 0) continue;
            ++seen;
            EXPECT_GE(c, 3.0) << bar << ": " << a->text().toStdString() << " " << a->icon().name().toStdString();
        }
    }
    EXPECT_GT(seen, 10);
}

// Guards: the cover shown while a page saves and the start-up picture painting white under light
// text, the image map editor's tools drawn in black on a dark tool bar, the misspelt word in a dark
// red on dark paper, and any fixed colour in the file pane or a dialog.
TEST_F(DarkSchemeTest, TextAndToolsStayReadable) {
    showExposed(*form);
    auto& pane = *testutil::child<QWidget>(*form, "Picture2");
    for (QWidget* view : {static_cast<QWidget*>(testutil::child<QComboBox>(pane, "Drive1")),
                          static_cast<QWidget*>(testutil::child<QTreeView>(pane, "Dir1")),
                          static_cast<QWidget*>(testutil::child<QListWidget>(pane, "File1"))})
        EXPECT_GE(
            testutil::contrast(view->palette().color(QPalette::Text), view->palette().color(QPalette::Base)),
            4.5)
            << testutil::describeWidget(view).toStdString();
    expectLabelsReadable(pane, "file pane");

    auto* cover = testutil::child<QWidget>(*form, "PictureWhiteOut");
    cover->show();
    cover->raise();
    ASSERT_TRUE(cover->findChild<QLabel*>());
    EXPECT_GE(testutil::inkContrast(*cover->findChild<QLabel*>()), 4.5);
    cover->hide();

    frmSplash splash("nosplash-");
    showExposed(splash);
    expectLabelsReadable(splash, "start-up picture");

    SpellDialog spell;
    SpellQuestion q;
    q.word = {"wrod", 0, "wrod", 0};
    spell.setQuestion(q);
    showExposed(spell);
    EXPECT_GE(testutil::inkContrast(*spell.TextContext->viewport()), 4.5);

    for (const DialogCase& c : everyDialog()) {
        SCOPED_TRACE(c.name.toStdString());
        std::unique_ptr<QWidget> dialog = c.open(*this);
        showExposed(*dialog);
        expectLabelsReadable(*dialog, c.name);
        if (auto* tools = dialog->findChild<QToolBar*>())
            for (QToolButton* b : tools->findChildren<QToolButton*>())
                if (b->isVisible() && !b->icon().isNull()) {
                    EXPECT_GE(testutil::inkContrast(*b), 3.0) << b->objectName().toStdString();
                }
    }
}

} // namespace
