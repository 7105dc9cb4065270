// The mid-topic keyword dialog opened from the main window: its key joins the topic's index
// keys on the Page Properties panel and is filed with them.
#include "app/main_form.h"
#include "help/navigation/mid_topic_key_dialog.h"
#include "help/project/page_properties_panel.h"
#include "platform/user_prompts.h"

void MainForm::ShowFormMidTopicKey() {
    FormMidTopicKey dialog(
        page(), [this](const QString& key) { pageProperties->fileIndexKey(key); }, this);
    UserPrompts::instance().ExecModal(dialog);
}
