// Puts the publishing window into the main window's Publish view.
#include "app/main_form.h"
#include "publish/form_ftp.h"

#include <QVBoxLayout>

FormFTP* CreateFormFTP(MainForm& form, QWidget* place) {
    auto* panel = new FormFTP(form.settings(), form, form, place);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    return panel;
}
