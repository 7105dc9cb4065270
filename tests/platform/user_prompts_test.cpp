// The real message boxes, as the user meets them.
#include "platform/user_prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Guards: the message shown when the design view's display died in the middle of typing was
// closed unread by the next blank, Enter or the "o" of its OK button.
TEST(UserPrompts, AMessageThatMustBeReadIsNotClosedByTyping) {
    QtUserPrompts prompts;
    for (const bool guarded : {false, true}) {
        SCOPED_TRACE(guarded ? "not closed by typing" : "an ordinary message");
        bool stillOpen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Keys as a typist sends them, one straight after the other.
            for (const char c : QByteArray("so on ok \r")) {
                QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : box;
                QTest::keyClick(to, c == '\r' ? Qt::Key_Return : Qt::Key(QChar(c).toUpper().unicode()),
                                Qt::NoModifier);
                if (!box->isVisible()) return;
            }
            stillOpen = true;
            box->button(QMessageBox::Ok)->click();
        });
        const int style = Msg::OKOnly | Msg::Exclamation | (guarded ? Msg::NotClosedByTyping : 0);
        EXPECT_EQ(prompts.MsgBox("The view stopped.", style, QString()), Msg::OK);
        EXPECT_EQ(stillOpen, guarded);
    }
}

} // namespace
