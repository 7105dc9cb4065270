#pragma once
#include <QString>

// A page file read and written as text.
class PageTextFile {
public:
    bool read(const QString& path);
    bool write(const QString& path, const QString& text);
    QString text() const { return m_text; }
    QString errorString() const { return m_error; }
    QString encodingName() const { return m_encoding; }
    void setEncodingName(const QString& e) { m_encoding = e; }
    void setLineEndingsLike(const QString&) {}

private:
    QString m_text;
    QString m_error;
    QString m_encoding = "UTF-8";
};
