#include "support/web_script.h"

#include "platform/dhtml_edit.h"
#include "support/test_util.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

namespace testutil {
QVariant runScript(QWebEnginePage& page, const QString& script, int ms) {
    struct Answer {
        QVariant value;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& v) {
        answer->value = v;
        answer->done = true;
    });
    EXPECT_TRUE(waitFor([&] { return answer->done; }, ms)) << script.toStdString();
    return answer->value;
}

std::unique_ptr<DHTMLEdit> offscreenDesignView() {
    auto edit = std::make_unique<DHTMLEdit>();
    edit->setAttribute(Qt::WA_DontShowOnScreen);
    edit->resize(800, 600);
    edit->show();
    return edit;
}

QString selectRangeScript(const QString& startNode, int startOffset, const QString& endNode, int endOffset) {
    return QString("var r = document.createRange(); r.setStart(%1, %2); r.setEnd(%3, %4);"
                   " var s = getSelection(); s.removeAllRanges(); s.addRange(r); true")
        .arg(startNode)
        .arg(startOffset)
        .arg(endNode)
        .arg(endOffset);
}

QString selectElementScript(const QString& id) {
    return "var r = document.createRange(); r.selectNode(document.getElementById('" + id +
           "')); var s = getSelection(); s.removeAllRanges(); s.addRange(r); true";
}

QString firstTextOf(const QString& id) {
    return "document.getElementById('" + id + "').firstChild";
}
} // namespace testutil
