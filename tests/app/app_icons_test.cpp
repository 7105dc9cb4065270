#include "app/app_icons.h"
#include "app/browser_preview.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "app/web_window.h"
#include "document/page_document.h"
#include "support/started_form.h"

#include <QAction>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The picture as drawn at toolbar size; empty when the icon is null or cannot be drawn.
QImage drawn(const QIcon& icon, int size = 22) {
    if (icon.isNull()) return {};
    const QImage img = icon.pixmap(size, size).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) return img;
    return {};
}

QList<QAction*> buttonsOf(QToolBar* bar) {
    QList<QAction*> out;
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a)) out << a;
    return out;
}

class AppIconsTest : public StartedForm {};

TEST_F(AppIconsTest, EveryToolbarButtonShowsAPictureAndBothToolbarsFitA1024PixelWindow) {
    start();
    form->showNormal();
    form->resize(1024, 740);
    ASSERT_TRUE(testutil::waitFor([&] { return form->width() == 1024 && form->isVisible(); }));
    QCoreApplication::processEvents();
    for (QToolBar* bar :
         {testutil::child<QToolBar>(*form, "tbToolBar"), testutil::child<QToolBar>(*form, "Toolbar1")}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        const QList<QAction*> buttons = buttonsOf(bar);
        ASSERT_GE(buttons.size(), 11);
        for (QAction* a : buttons) {
            SCOPED_TRACE(a->objectName().toStdString());
            EXPECT_FALSE(drawn(a->icon()).isNull());
            EXPECT_FALSE(a->toolTip().isEmpty());
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            ASSERT_TRUE(button);
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            // A button that does not fit is hidden and offered in the overflow menu instead.
            EXPECT_TRUE(button->isVisible());
        }
        auto* overflow = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        EXPECT_TRUE(!overflow || !overflow->isVisible());
    }
}

TEST_F(AppIconsTest, PaletteAndFileListKindsHaveDistinctPictures) {
    start();
    // The palette's fourteen items, and the file list's five kinds (page, text file, other
    // file, word-processor document, PDF): each drawn, no two alike.
    QList<std::pair<QString, QImage>> pictures;
    for (QListWidget* list :
         {testutil::child<QListWidget>(*form, "ListForm2"), testutil::child<QListWidget>(*form, "ListForm")})
        for (int i = 0; i < list->count(); ++i)
            pictures.append({list->item(i)->text(), drawn(list->item(i)->icon(), 16)});
    EXPECT_EQ(pictures.size(), 14);
    for (int kind : {3, 5, 6, 7, 8})
        pictures.append({QString("file kind %1").arg(kind), drawn(FilePane::ImageListDoc(kind), 16)});
    for (int i = 0; i < pictures.size(); ++i) {
        EXPECT_FALSE(pictures[i].second.isNull()) << pictures[i].first.toStdString();
        for (int j = 0; j < i; ++j)
            EXPECT_NE(pictures[i].second, pictures[j].second)
                << pictures[i].first.toStdString() << " looks like " << pictures[j].first.toStdString();
    }
    EXPECT_TRUE(FilePane::ImageListDoc(4).isNull());
    EXPECT_FALSE(drawn(form->windowIcon()).isNull());
}

TEST_F(AppIconsTest, WebWindowAndBrowserListShowPictures) {
    start();
    FormBuy web(form.get());
    for (QAction* a : buttonsOf(web.Toolbar1)) {
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_FALSE(drawn(a->icon()).isNull());
        EXPECT_FALSE(a->text().isEmpty());
    }
    FormBrowser browsers(form->settings(), form->page().filePath(), form->messageTitle(), form.get());
    ASSERT_EQ(browsers.ListBrowser1->count(), 5);
    for (int i = 0; i < browsers.ListBrowser1->count(); ++i)
        EXPECT_FALSE(drawn(browsers.ListBrowser1->item(i)->icon(), 32).isNull())
            << browsers.ListBrowser1->item(i)->text().toStdString();
}

} // namespace
