// File > New Page.
#include "app/main_form.h"

void MainForm::ShowNewPageDialog() {
    // A new unnamed page from the program's empty page; Save asks for its name.
    if (AskSaveChanges() == 2) return;
    new_main_path = main_dir + "_blank.htm";
    reload_no_prompt = true;
    going_back = false;
    LoadFile();
    reload_no_prompt = false;
    if (main_path == new_main_path) {
        main_path = "NEW PAGE";
        UpdateCaption();
    }
}
