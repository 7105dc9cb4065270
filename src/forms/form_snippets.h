#pragma once
// Markup of the two form-level inserts: a FORM with its buttons (optionally wired to the hosted
// form-processing service) and the hosted question-and-answer box. Plain text functions, CR LF
// line ends.
#include <QString>

namespace forms {

struct FormOptions {
    QString name;           // the form's NAME
    QString target;         // frame target; empty: none
    bool useService = true; // post to the hosted form-processing script
    QString accountId;      // the service account
    int formNumber = 1;     // the account's form number
    QString scriptAddress;  // the service's processing script
};

// The FORM element with a placeholder paragraph, a submit and a reset button.
QString FormMarkup(const FormOptions& o);

// The "Ask a question" box posting to the question service under the account id.
QString KnowledgebaseMarkup(const QString& accountId, bool popup, const QString& scriptAddress);

// A value written after "=" in a tag: as it is when it holds only letters, digits, "-" and
// "_", otherwise in double quotes and escaped.
QString BareOrQuoted(const QString& value);

// The form number typed into the list: a whole number above 0, or 0 for anything else.
int ParseFormNumber(const QString& text);

} // namespace forms
