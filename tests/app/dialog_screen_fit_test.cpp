// Every dialog fits the screen at double scale: on a 1600 x 1000 screen at QT_SCALE_FACTOR=2 (800 x
// 500 to the program) each opens wholly on the screen, with its buttons there to be pressed.
#include "app/browser_preview.h"
#include "app/text_file_window.h"
#include "app/web_window.h"
#include "dialog_cases.h"
#include "help/project/new_page_dialog.h"
#include "platform/shown_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

using DialogScreenFitTest = DialogsOnAPage;

// The buttons that answer a dialog: OK, Cancel, Close, Help and the like, and its default button.
bool answersTheDialog(const QPushButton* b) {
    static const QStringList answers = {"OK", "Cancel", "Close", "Help", "Apply", "Yes", "No", "Done"};
    return b->isDefault() ||
           answers.contains(QString(b->text()).remove('&').trimmed(), Qt::CaseInsensitive) ||
           qobject_cast<const QDialogButtonBox*>(b->parentWidget());
}

// What is off the screen: the window itself, or one of its answering buttons (also one in a
// scrolled area). Empty when all is on it.
QStringList offScreen(QWidget& window) {
    QStringList out;
    const QRect screen = window.screen()->availableGeometry();
    if (!screen.contains(window.frameGeometry()))
        out << QStringLiteral("the window %1 x %2 at %3, %4")
                   .arg(window.frameGeometry().width())
                   .arg(window.frameGeometry().height())
                   .arg(window.frameGeometry().x())
                   .arg(window.frameGeometry().y());
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->window() != &window || !b->isVisibleTo(&window) || !answersTheDialog(b)) continue;
        const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
        // One that scrolls away with the content is on the screen only by chance.
        bool scrolls = false;
        for (QWidget* p = b->parentWidget(); p && p != &window; p = p->parentWidget())
            scrolls = scrolls || qobject_cast<QScrollArea*>(p);
        if (!screen.contains(at) || b->visibleRegion().boundingRect() != b->rect() || scrolls)
            out << "the button " + b->text() + " (" + b->objectName() + ")" +
                       (scrolls ? " in the scrolled part" : "");
    }
    return out;
}

// The controls of a window in the order Tab goes to them (passing those that hand the focus on).
QList<QWidget*> tabOrder(QWidget& window) {
    QList<QWidget*> order;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) order << w;
    return order;
}

TEST_F(DialogScreenFitTest, EveryDialogFitsADoubleScaleScreen) {
    if (!qEnvironmentVariableIsSet("TW_DOUBLE_SCALE")) {
        // The scale is set before the application starts: the checks run in a process of their own.
        QTemporaryDir dir;
        const QString config = dir.path() + "/screen.json";
        testutil::writeFile(config, R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 1600,
                                       "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TW_DOUBLE_SCALE", "1");
        env.insert("QT_SCALE_FACTOR", "2");
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=DialogScreenFitTest.EveryDialogFitsADoubleScaleScreen"});
        ASSERT_TRUE(child.waitForFinished(540000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 500));
    showndialogs::ReadyEveryDialog();
    std::vector<DialogCase> cases = everyDialog();
    cases.push_back({"New Page", [this](DialogsOnAPage&) {
                         NewPageContext context = form->newPageContext();
                         context.startFolder = site.path();
                         return std::make_unique<FormNewTopic>(context, form.get());
                     }});
    cases.push_back({"Style Sheet", [this](DialogsOnAPage&) {
                         auto w = std::make_unique<FormErrorLog>(form->project(), doc().filePath());
                         w->open_flag = 1;
                         w->Form_Load();
                         return w;
                     }});
    cases.push_back({"View in Browsers", [this](DialogsOnAPage&) {
                         return std::make_unique<FormBrowser>(form->settings(), doc().filePath(),
                                                              form->messageTitle(), form.get());
                     }});
    cases.push_back({"Web Window", [](DialogsOnAPage&) { return std::make_unique<FormBuy>(nullptr); }});
    // The main window, maximised as it starts, lies on the screen too.
    form->showMaximized();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(form->frameGeometry()))
        << form->frameGeometry().width() << " x " << form->frameGeometry().height();
    // Guards: the Publish view's host, user, password and folder boxes squeezed to a few pixels,
    // overlapping their labels, and Connect cut in half, with no scroll bar.
    form->showView(View::Publish);
    auto* publish = testutil::child<QWidget>(*form, "PictureFTP");
    ASSERT_TRUE(testutil::waitFor([&] { return publish->isVisible(); }));
    EXPECT_LE(publish->height(), 490);
    for (QWidget* w : publish->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->size().isEmpty() || w->minimumSizeHint().isEmpty() ||
            !(qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
              qobject_cast<QComboBox*>(w)))
            continue;
        // A wrapped text's height follows its width.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap()) continue;
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
    }
    // Connect is whole, and where the view is too low for the panel it scrolls.
    auto* connect = testutil::child<QPushButton>(*publish, "CommandFTPConnect");
    EXPECT_GE(connect->height(), connect->sizeHint().height());
    auto* panel = testutil::child<QWidget>(*publish, "FormFTP");
    if (panel->minimumSizeHint().height() > publish->height()) {
        auto* scroll = publish->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
        scroll->ensureWidgetVisible(connect);
        EXPECT_EQ(connect->visibleRegion().boundingRect(), connect->rect());
    }
    form->showView(View::Normal);

    for (const DialogCase& c : cases) {
        // The publishing window is no dialog of its own: it lies in the main window's Publish view.
        if (c.name == "Publish") continue;
        std::unique_ptr<QWidget> dialog = c.open(*this);
        const QList<QWidget*> tab = tabOrder(*dialog);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << c.name.toStdString();
        const QStringList faults = offScreen(*dialog);
        EXPECT_TRUE(faults.isEmpty()) << c.name.toStdString() << ": " << faults.join(", ").toStdString();
        // Fitted into a scrolled part, the controls keep their Tab order (and the first the focus).
        if (!dialog->findChild<QScrollArea*>("ContentScrollArea")) continue;
        QList<QWidget*> fitted = tabOrder(*dialog);
        fitted.removeIf([&](QWidget* w) { return !tab.contains(w); });
        EXPECT_EQ(fitted, tab) << c.name.toStdString() << ": Tab goes another way in the scrolled dialog";
    }
}

} // namespace
