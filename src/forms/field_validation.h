#pragma once
// Field validation added to a page's forms: one script block defining twValidateForm(form),
// and every FORM start tag wired to it through its onsubmit. Plain text in, text out; running
// it again on its own result gives the same text.
#include <QString>

namespace forms {

inline constexpr const char* kValidationBegin = "<!-- tarnwillow field validation -->";
inline constexpr const char* kValidationEnd = "<!-- end tarnwillow field validation -->";

struct ValidationResult {
    int forms = 0; // FORM start tags found (0: nothing was changed)
    QString text;  // the page with validation
};

// The page with validation added; forms == 0 and the text unchanged when it holds no form.
ValidationResult AddFieldValidation(const QString& page);

// What the validation tool does with a page file: the outcome and its one line for the user.
struct ValidationRun {
    enum Code { Done = 0, Failed = 1, NoForm = 2 };
    Code code = Done;
    QString message; // empty when done
};
// Reads the page, adds validation, writes it back safely in its own encoding and line ends and
// then sets [Settings] val_comp to "1" in the program's settings. Writes nothing on failure.
ValidationRun ValidatePageFile(const QString& path);
// The same for the tool's command-line argument ("tw-" and the page's full path).
ValidationRun ValidateArgument(const QString& argument);

} // namespace forms
