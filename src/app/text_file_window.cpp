/*
 * Loads one text file into a plain-text box and, in the two editing modes, writes it back in the
 * byte form it was read in. Form_Load gets the path from fileForMode, decodes the bytes and keeps
 * the detected format in m_format; Command1_Click encodes the box's text with that format and
 * writes it. The path is worked out again on saving, so open_flag must be set before Form_Load and
 * stay the same until the window closes.
 */
#include "app/text_file_window.h"
#include "document/help_context.h"

#include "platform/safe_write.h"

#include "text/path_functions.h"
#include "help/model/help_project.h"
#include "platform/app_paths.h"
#include "platform/user_prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVBoxLayout>

TextFileContent decodeTextFile(const QByteArray& bytes) {
    TextFileContent c;
    QByteArray body = bytes;
    // The mark is cut off before decoding and remembered in bom, so that encodeTextFile can put it
    // back: FF FE 41 00 gives the text "A", Utf16LE and bom true.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        c.bom = true;
        body = bytes.mid(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        c.bom = true;
        c.encoding = TextFileContent::Encoding::Utf16LE;
        body = bytes.mid(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        c.bom = true;
        c.encoding = TextFileContent::Encoding::Utf16BE;
        body = bytes.mid(2);
    }
    QString text;
    switch (c.encoding) {
    case TextFileContent::Encoding::Utf16LE:
        text = QStringDecoder(QStringConverter::Utf16LE).decode(body);
        break;
    case TextFileContent::Encoding::Utf16BE:
        text = QStringDecoder(QStringConverter::Utf16BE).decode(body);
        break;
    default: {
        // Stateless makes a multi-byte sequence cut short at the end count as an error instead of
        // being held back for a next call.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(body);
        // Bytes that are not UTF-8 are read one character per byte, so writing back keeps them.
        if (utf8.hasError() && !c.bom) {
            // A lone byte E9, for one, becomes U+00E9 here and is written back as E9.
            c.encoding = TextFileContent::Encoding::Latin1;
            text = QString::fromLatin1(body);
        }
    }
    }
    // One line ending is kept for the whole file: a CR LF anywhere decides it, then a lone CR;
    // otherwise eol keeps its default, also for an empty file.
    if (text.contains(QLatin1String("\r\n")))
        c.eol = QStringLiteral("\r\n");
    else if (text.contains('\r'))
        c.eol = QStringLiteral("\r");
    // CR LF has to go first; replacing the single CR before it would turn such a pair into two
    // line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\r', '\n');
    c.text = text;
    return c;
}

bool encodeTextFile(const QString& text, const TextFileContent& format, QByteArray& out) {
    QString t = text;
    if (format.eol != QLatin1String("\n")) t.replace('\n', format.eol);
    switch (format.encoding) {
    case TextFileContent::Encoding::Latin1:
        // Checked beforehand because toLatin1 does not report what it cannot hold: U+00E9 passes,
        // U+20AC makes the call fail with out untouched.
        for (const QChar c : t)
            if (c.unicode() > 0xFF) return false;
        out = t.toLatin1();
        return true;
    case TextFileContent::Encoding::Utf16LE:
    case TextFileContent::Encoding::Utf16BE: {
        const bool le = format.encoding == TextFileContent::Encoding::Utf16LE;
        QStringEncoder enc(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // QStringEncoder writes no mark unless asked to, so it is added by hand; length 0 leaves
        // it out.
        out = QByteArray(le ? "\xFF\xFE" : "\xFE\xFF", format.bom ? 2 : 0) + QByteArray(enc.encode(t));
        return true;
    }
    case TextFileContent::Encoding::Utf8:
        out = (format.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + t.toUtf8();
        return true;
    }
    return false;
}

// Sets the window up as a read-only viewer with just Close showing; Form_Load turns it into an
// editor. The project is held by reference and must outlive the window.
FormErrorLog::FormErrorLog(HelpProject& project, const QString& pagePath, QWidget* parent)
    : QDialog(parent), m_project(project), m_pagePath(pagePath) {
    setObjectName("FormErrorLog");
    setWindowTitle("Compiler Messages");
    setWindowIcon(QIcon());
    resize(640, 480);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setReadOnly(true);
    Command1 = new QPushButton("Close", this);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    Command2 = new QPushButton("Cancel", this);
    Command2->setObjectName("Command2");
    Command2->hide();
    Command3 = new QPushButton("Help", this);
    Command3->setObjectName("Command3");
    Command3->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command3, &QPushButton::clicked, this, [this] { HTMLHelpContext(5043); });
}

// Outside mode 1 the name comes from text_file_name, which Form_Load sets, so that must have run.
// A proj of "/p/a.x" with "master.js" gives "/p/master.js".
QString FormErrorLog::fileForMode() const {
    if (open_flag == 1) return m_project.cssfile;
    const int slash = m_project.proj.lastIndexOf('/');
    if (slash < 0) return {};
    return m_project.proj.left(slash + 1) + text_file_name;
}

void FormErrorLog::Form_Load() {
    text_file_name = "compiler.log";
    const bool editing = open_flag == 1 || open_flag == 2;
    if (open_flag == 1) {
        setWindowTitle("Style Sheet File: " + ::GetRelativePath(m_project.cssfile, m_pagePath));
    } else if (open_flag == 2) {
        text_file_name = "master.js";
        setWindowTitle("JavaScript File: master.js");
    }
    if (editing) {
        Command2->show();
        Command3->show();
        Command1->setText("Ok");
        Text1->setReadOnly(false);
        // Enter in the box is a line break, not OK.
        Command1->setDefault(false);
        Command1->setAutoDefault(false);
    }

    Text1->clear();
    // Back to the defaults, so a file that does not exist yet is written as UTF-8 without a mark.
    m_format = TextFileContent();
    const QString path = fileForMode();
    if (path.isEmpty() || !QFileInfo::exists(path)) return; // OK creates it
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        AppPaths::writeErrorLog("FormErrorLog", "Form_Load", int(f.error()), f.errorString());
        // Nothing may be written over a file whose text was never shown.
        Text1->setReadOnly(true);
        // When editing, OK goes dead and Cancel is left; as a viewer, Close still works.
        Command1->setEnabled(!editing);
        return;
    }
    m_format = decodeTextFile(f.readAll());
    Text1->setPlainText(m_format.text);
}

void FormErrorLog::Command1_Click() {
    if (open_flag != 1 && open_flag != 2) {
        accept();
        return;
    }
    const QString path = fileForMode();
    QByteArray bytes;
    // A missing path, a character the encoding cannot carry and a failed write all lead to the
    // same message below.
    bool ok = !path.isEmpty() && encodeTextFile(Text1->toPlainText(), m_format, bytes);
    if (ok) ok = bool(SafeWrite::writeFile(path, bytes));
    if (!ok) {
        // The window stays open with what was typed, so nothing is lost.
        MsgBox("Unable to save file. Is the file read-only?", Msg::OKOnly, UserPrompts::defaultTitle());
        return;
    }
    accept();
}
