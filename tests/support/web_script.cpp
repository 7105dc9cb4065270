#include "support/web_script.h"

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
} // namespace testutil
