#pragma once
// The text-file window: one plain-text file in a monospaced box, edited (the open page's style
// sheet, the project's script file) or shown read-only (the help compiler's messages).
#include <QByteArray>
#include <QDialog>
#include <QString>

class HelpProject;
class QPlainTextEdit;
class QPushButton;

// A text file's text with what is needed to write it back as it was: its encoding (UTF-8, or
// what its byte-order mark says; Latin-1 for bytes that are not UTF-8), its mark and its line
// endings. The text itself always uses "\n".
struct TextFileContent {
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Latin1 };
    QString text;
    Encoding encoding = Encoding::Utf8;
    bool bom = false;
    QString eol = QStringLiteral("\n");
};

TextFileContent decodeTextFile(const QByteArray& bytes);
// False when the text holds characters the file's encoding cannot carry.
bool encodeTextFile(const QString& text, const TextFileContent& format, QByteArray& out);

class FormErrorLog : public QDialog {
    Q_OBJECT
  public:
    // The mode, set by the caller before the window is shown: 0 the help compiler's messages
    // (read-only), 1 the open page's style sheet (the project's cssfile), 2 the project's script file.
    int open_flag = 0;

    // pagePath: the open page, which the style sheet's title is relative to.
    explicit FormErrorLog(HelpProject& project, const QString& pagePath = {}, QWidget* parent = nullptr);
    // Reads the file of the mode into the box; call after setting open_flag.
    void Form_Load();
    // The file the mode names; empty when there is none (no project folder).
    QString fileForMode() const;

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr; // "Close", or "Ok" (save and close) when editing
    QPushButton* Command2 = nullptr; // "Cancel"
    QPushButton* Command3 = nullptr; // "Help"

  private:
    void Command1_Click();

    HelpProject& m_project;
    QString m_pagePath;
    QString text_file_name;
    TextFileContent m_format;
};
