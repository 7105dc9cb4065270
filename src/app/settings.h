#pragma once
// The settings table: every key the program reads or writes in its settings file, with its
// section, default and kind, and typed access to them over the profile file. New keys (the
// project's own file, FTP host sections, web addresses) are added to the table here.
#include <QString>

namespace settings {

struct Key {
    enum Kind { Text, Flag, Number };
    const char* section;
    const char* name;
    const char* def; // what a read gives when the key is missing
    Kind kind;
};

// [Settings]
inline constexpr Key autoopen{"Settings", "autoopen", "1", Key::Flag};
inline constexpr Key autosave{"Settings", "autosave", "0", Key::Flag};
inline constexpr Key useexted{"Settings", "useexted", "0", Key::Flag};
inline constexpr Key exted{"Settings", "exted", "", Key::Text};
inline constexpr Key defext{"Settings", "defext", ".htm", Key::Text};
inline constexpr Key xmlencode{"Settings", "xmlencode", "ISO-8859-1", Key::Text};
inline constexpr Key saveimmed{"Settings", "saveimmed", "1", Key::Flag};
inline constexpr Key preserveHTML{"Settings", "preserveHTML", "0", Key::Flag};
inline constexpr Key def_template{"Settings", "def_template", "_blank.htm", Key::Text};
inline constexpr Key auto_link_style_insert{"Settings", "auto_link_style_insert", "1", Key::Flag};
inline constexpr Key showpane{"Settings", "showpane", "1", Key::Flag};
inline constexpr Key last_file{"Settings", "last_file", "", Key::Text};
inline constexpr Key pos_x{"Settings", "pos_x", "", Key::Number};
inline constexpr Key pos_y{"Settings", "pos_y", "", Key::Number};
inline constexpr Key pos_w{"Settings", "pos_w", "", Key::Number};
inline constexpr Key pos_h{"Settings", "pos_h", "", Key::Number};
inline constexpr Key pos_max{"Settings", "pos_max", "0", Key::Flag};
inline constexpr Key sw_id{"Settings", "sw_id", "", Key::Text};
inline constexpr Key val_comp{"Settings", "val_comp", "0", Key::Text};
// [Locations]
inline constexpr Key main_dir{"Locations", "main dir", "", Key::Text};
inline constexpr Key main_dictionary{"Locations", "main dictionary", "", Key::Text};
inline constexpr Key custom_dictionary{"Locations", "custom dictionary", "", Key::Text};
inline constexpr Key system_info{"Locations", "system info", "", Key::Text};
inline constexpr Key validation_tool{"Locations", "validation tool", "", Key::Text};
// [Web Addresses] of the hosted form services
inline constexpr Key form_script{"Web Addresses", "form processing script",
                                 "https://forms.tarnwillow.example/process", Key::Text};
inline constexpr Key form_signup{"Web Addresses", "form processing sign-up",
                                 "https://forms.tarnwillow.example/signup/", Key::Text};
inline constexpr Key form_about{"Web Addresses", "form processing about",
                                "https://forms.tarnwillow.example/about/", Key::Text};
inline constexpr Key kb_script{"Web Addresses", "knowledgebase script",
                               "https://knowledgebase.tarnwillow.example/ask", Key::Text};
inline constexpr Key kb_signup{"Web Addresses", "knowledgebase sign-up",
                               "https://knowledgebase.tarnwillow.example/signup/", Key::Text};
inline constexpr Key kb_about{"Web Addresses", "knowledgebase about",
                              "https://knowledgebase.tarnwillow.example/about/", Key::Text};
inline constexpr Key kb_demo{"Web Addresses", "knowledgebase demo",
                             "https://knowledgebase.tarnwillow.example/demo/", Key::Text};
// [JavaHelp], [HTML Help]
inline constexpr Key javahelp_viewer{"JavaHelp", "viewer", "", Key::Text};
inline constexpr Key javahelp_indexer{"JavaHelp", "indexer", "", Key::Text};
inline constexpr Key javahelp_jar{"JavaHelp", "jar", "", Key::Text};
inline constexpr Key hhc{"HTML Help", "hhc", "", Key::Text};
// In the project settings file (GetProj/SetProj), not the program's: the picture dialog's preview.
inline constexpr Key preview{"Settings", "preview", "1", Key::Flag};

// Sections whose keys are numbered entries (the recent list) or named at run time.
inline constexpr const char* kRecentProjects = "Recent Projects";

// The program's settings file ("tarnwillow.ini" in the user's configuration folder).
class Settings {
  public:
    explicit Settings(const QString& file = QStringLiteral("tarnwillow.ini")) : m_file(file) {}
    const QString& file() const { return m_file; }

    QString text(const Key& k) const;
    // A flag reads true for "1" only; anything but "1"/"0" stored gives the default's reading.
    bool flag(const Key& k) const;
    int number(const Key& k, int fallback = 0) const;
    // False when the value cannot be stored (a line break in it): nothing is written then.
    bool set(const Key& k, const QString& value);
    bool setFlag(const Key& k, bool on) { return set(k, on ? QStringLiteral("1") : QStringLiteral("0")); }

    // Raw access by section and key, for keys named at run time.
    QString GetIni(const QString& sec, const QString& Item, const QString& def) const;
    bool SetIni(const QString& sec, const QString& Item, const QString& newval);

  private:
    QString m_file;
};

// Pages get a link to their style sheet: only a stored "1" (or no value) turns it on, unlike
// other flags, whose unreadable values fall back to the default.
inline bool autoLinkStyles(const Settings& s) {
    return s.text(auto_link_style_insert) == QLatin1String("1");
}

} // namespace settings
