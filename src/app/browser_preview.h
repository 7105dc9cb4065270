#pragma once
#include <QDialog>

namespace settings {
class Settings;
}
class QListWidget;
class QListWidgetItem;

// "View in Browser(s)": starts the user's browsers on the open page.
class FormBrowser : public QDialog {
    Q_OBJECT
  public:
    // Starts browsers on the page at pagePath; title heads its messages.
    FormBrowser(settings::Settings& settings, const QString& pagePath, const QString& title, QWidget* parent);
    int exec() override;

    // The program stored for a browser entry, with the built-in default.
    static QString defaultProgram(const QString& name);
    // Double click: starts the entry's browser, asking for its location when it is missing.
    void ListBrowser1_DblClick(const QString& name);
    // "Set Browser Location..." for the selected entry (name empty: none selected).
    void Command2_Click(const QString& name);

    QListWidget* ListBrowser1 = nullptr;

  private:
    bool startBrowser(const QString& program);
    settings::Settings& m_settings;
    QString m_pagePath;
    QString m_title;
};
