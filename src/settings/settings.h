#pragma once
// The settings table: every key the program reads or writes, with its section, default, kind
// and the file it lives in, and typed access to them over the profile files. A "%1" in a row's
// section or name stands for the part named at run time (a host, a browser, an entry's number).
#include <QString>

namespace settings {

// The file a key lives in.
enum class Store {
    Program,     // the program's settings file ("tarnwillow.ini")
    Project,     // the project settings file (".prj" beside the project file)
    FormService, // the hosted form service's file
};

struct Entry;

struct Key {
    // Path: a file name, alone or followed by "|" and more (the recent list's "path|title").
    // The settings file is text: a name that is not valid UTF-8 is stored as its "file:" address
    // with its bytes percent-escaped, and read back to the same bytes; every other value is
    // stored as it stands.
    enum Kind { Text, Flag, Number, Path };
    const char* section;
    const char* name;
    const char* def; // what a read gives when the key is missing
    Kind kind;
    Store store = Store::Program;

    // The row with "%1" in its section and name replaced by part.
    Entry operator()(const QString& part) const;
};

// One key as read and written: a row of the table with its run-time part filled in.
struct Entry {
    QString section;
    QString name;
    QString def;
    Key::Kind kind = Key::Text;
    Store store = Store::Program;

    Entry() = default;
    Entry(const Key& k) // NOLINT: every row is an entry
        : section(QString::fromUtf8(k.section)), name(QString::fromUtf8(k.name)),
          def(QString::fromUtf8(k.def)), kind(k.kind), store(k.store) {}
    Entry withDefault(const QString& d) const {
        Entry e = *this;
        e.def = d;
        return e;
    }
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
inline constexpr Key last_file{"Settings", "last_file", "", Key::Path};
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
// The editor of a help project's context-help text file; nothing is started while it is empty.
inline constexpr Key context_help_editor{"Locations", "context help editor", "", Key::Text};
// The program that edits a help project file outside this one; nothing is started while empty.
inline constexpr Key help_project_editor{"Locations", "help project editor", "", Key::Text};
// The terminal the search tester runs in.
inline constexpr Key terminal{"Locations", "terminal", "x-terminal-emulator", Key::Text};
// The word processor a printed document can be handed to.
inline constexpr Key word_processor{"Locations", "word processor", "", Key::Text};
// The printed document generated last.
inline constexpr Key printed{"Locations", "printed", "", Key::Text};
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
// The viewer of compiled HTML Help files (xchm, kchmviewer).
inline constexpr Key chm_viewer{"HTML Help", "chm viewer", "", Key::Text};
// The recent list: numbered entries "path|title" from "0" on, ended by an empty one.
inline constexpr Key recentProject{"Recent Projects", "%1", "", Key::Path};
inline constexpr Key recentHtmlProject{"Recent HTML Projects", "%1", "", Key::Path};
// Browsers of the preview: the program of each browser by its name.
inline constexpr Key browser{"Settings", "%1", "", Key::Text};
// Web addresses the web window opens, by the page's key; empty gives the built-in address.
inline constexpr Key webAddress{"Web Addresses", "%1", "", Key::Text};
// FTP hosts: the list, the one used last, and a section of its own for each host, by host name.
inline constexpr Key ftpList{"Settings", "FTPList", "", Key::Text};
inline constexpr Key lastFtp{"Settings", "LastFTP", "", Key::Text};
inline constexpr Key ftpUser{"FTP:%1", "user", "", Key::Text};
inline constexpr Key ftpDir{"FTP:%1", "dir", "", Key::Text};
// Hosts stored before FTPS was offered have no key and were used unencrypted.
inline constexpr Key ftpFtps{"FTP:%1", "ftps", "0", Key::Flag};
// The SHA-256 fingerprint of a certificate the user chose to trust for the host.
inline constexpr Key ftpCertificate{"FTP:%1", "cert_sha256", "", Key::Text};
inline constexpr Key ftpLegacyPassword{"FTP:%1", "pw", "", Key::Text}; // moved to the password store
inline constexpr Key ftpHost{"FTP:%1", "", "", Key::Text};             // the host's section as a whole

// The project settings file.
inline constexpr Key prjPages{"Settings", "html", "", Key::Text, Store::Project};
inline constexpr Key prjImages{"Settings", "images", "", Key::Text, Store::Project};
inline constexpr Key prjLastPath{"Settings", "last_path", "", Key::Text, Store::Project};
inline constexpr Key prjCss{"Settings", "css", "none", Key::Text, Store::Project};
inline constexpr Key prjContents{"Settings", "t", "", Key::Text, Store::Project};
inline constexpr Key prjIndex{"Settings", "i", "", Key::Text, Store::Project};
inline constexpr Key prjGlossary{"Settings", "g", "", Key::Text, Store::Project};
inline constexpr Key preview{"Settings", "preview", "1", Key::Flag, Store::Project}; // the picture dialog's
inline constexpr Key exsecColour{"Settings", "exsec_clr", "16777215", Key::Number, Store::Project};
inline constexpr Key exsecWidth{"Settings", "exsec_w", "100", Key::Text, Store::Project};
inline constexpr Key exsecIcons{"Settings", "exsec_i", "1", Key::Number, Store::Project};
inline constexpr Key exsecSetColour{"Settings", "exsec_sbk", "0", Key::Number, Store::Project};
inline constexpr Key webDhtml{"Settings", "web_dhtml", "1", Key::Number, Store::Project};
inline constexpr Key webLeft{"Settings", "web_left", "30", Key::Text, Store::Project};
inline constexpr Key webPixels{"Settings", "web_pix", "0", Key::Number, Store::Project};
inline constexpr Key webMainPage{"Settings", "web_mainpg", "", Key::Text, Store::Project};
inline constexpr Key webContentsPage{"Settings", "web_tocpg", "", Key::Text, Store::Project};
inline constexpr Key webIndexPage{"Settings", "web_indxpg", "", Key::Text, Store::Project};
inline constexpr Key webMainTitle{"Settings", "web_maintitle", "", Key::Text, Store::Project};
inline constexpr Key webContentsTitle{"Settings", "web_toctitle", "Contents", Key::Text, Store::Project};
inline constexpr Key webIndexTitle{"Settings", "web_idxtitle", "Index", Key::Text, Store::Project};
inline constexpr Key mapCount{"IMAGE MAP", "MapCount", "0", Key::Text, Store::Project};

// The hosted form service's file: the account and the number of the last form made.
inline constexpr Key formAccount{"Settings", "qd_id", "", Key::Text, Store::FormService};
inline constexpr Key formNumber{"Settings", "tw_fnum", "", Key::Text, Store::FormService};

// One settings file, holding the keys of one store: by default the program's settings file
// ("tarnwillow.ini" in the user's configuration folder). A key of another store is neither
// read (its default is given) nor written.
class Settings {
  public:
    explicit Settings(const QString& file = QStringLiteral("tarnwillow.ini"), Store store = Store::Program)
        : m_file(file), m_store(store) {}
    const QString& file() const { return m_file; }
    Store store() const { return m_store; }

    QString text(const Entry& k) const;
    // A flag reads true for "1" only; anything but "1"/"0" stored gives the default's reading.
    bool flag(const Entry& k) const;
    int number(const Entry& k, int fallback = 0) const;
    // False when nothing was written: the value cannot be stored (a line break in it), the file
    // could not be written, or the key lives in another file; why, when given, says which.
    bool set(const Entry& k, const QString& value, QString* why = nullptr);
    bool setFlag(const Entry& k, bool on, QString* why = nullptr) {
        return set(k, on ? QStringLiteral("1") : QStringLiteral("0"), why);
    }
    // The settings file's full path.
    QString path() const;
    // Removes a key, or a whole section; false when the file could not be written.
    bool remove(const Entry& k);
    bool removeSection(const Entry& k);

  private:
    QString m_file;
    Store m_store;
};

// A value of a Path key as the file holds it, and the value such a stored text gives back.
QString StoredPath(const QString& value);
QString PathFromStored(const QString& stored);

// Pages get a link to their style sheet: only a stored "1" (or no value) turns it on, unlike
// other flags, whose unreadable values fall back to the default.
inline bool autoLinkStyles(const Settings& s) {
    return s.text(auto_link_style_insert) == QLatin1String("1");
}

// Whether `ext` (with its leading ".") can end a file name: letters, digits, "-", "_" and "+",
// with single dots between them. Blanks, slashes, wildcards and the list separator of file
// patterns would make a new page's name a folder, or no name at all.
bool IsFileExtension(const QString& ext);

// The extension new pages get: the stored one, or the default when what is stored cannot end a
// file name (a value written by hand, or by a program that did not check it).
QString newPageExtension(const Settings& s);

} // namespace settings
