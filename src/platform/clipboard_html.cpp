#include "platform/clipboard_html.h"

#include <QMimeData>
#include <QStringConverter>

QString clipboardHtml(const QMimeData& data) {
    const QByteArray bytes = data.data(QStringLiteral("text/html"));
    // A byte-order mark, or UTF-16 or UTF-32 told by how the markup's first "<" is written.
    if (const auto marked = QStringConverter::encodingForData(bytes, u'<');
        marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decode(*marked);
        return decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    // No UTF-8: the charset the markup names, when its bytes read in it without a fault.
    QStringDecoder claimed = QStringDecoder::decoderForHtml(bytes);
    const QString name = QString::fromLatin1(claimed.name() ? claimed.name() : "").toLower();
    if (claimed.isValid() && !name.startsWith(QLatin1String("utf"))) {
        const QString read = claimed(bytes);
        if (!claimed.hasError()) return read;
    }
    return text;
}
