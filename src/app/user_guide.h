#pragma once
#include <functional>

class MainForm;

// Starts the JavaHelp user's guide that comes with the configured JavaHelp viewer
// (javahelp_viewer): "UserGuide.jar" in the viewer's folder through Java, else the
// guide's own program "UserGuide" there. Without a viewer it asks for one:
// showProjectSettings shows the project options on their tool tab (ProjSettingsTab is
// set to 3 first). Nothing is said when no guide is found or it cannot be started.
void OpenUserGuide(MainForm& form, const std::function<void()>& showProjectSettings);
