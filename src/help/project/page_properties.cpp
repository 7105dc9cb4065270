// The Page Properties panel of the open page.
#include "app/main_form.h"

void MainForm::LoadTopicProperties() {
    TopicPropDirty = false;
}

void MainForm::SaveTopicProperties() {
    TopicPropDirty = false;
}
