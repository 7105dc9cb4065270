#include "platform/page_text_file.h"

#include <QFile>
#include <QSaveFile>

bool PageTextFile::read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    m_text = QString::fromUtf8(f.readAll());
    return true;
}

bool PageTextFile::write(const QString& path, const QString& text) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        m_error = f.errorString();
        return false;
    }
    return true;
}
