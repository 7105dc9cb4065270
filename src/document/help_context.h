#pragma once
// Services every dialog uses: the colour chooser with its custom colours, and the program's
// own help pages by context number.
#include <QString>
#include <functional>

// Shows the colour dialog starting at `color` (0x00BBGGRR); the chosen colour, or `color` when
// the user cancels (then *chosen is false). The 16 custom colours are kept until the program ends.
int ChooseAColor(int color, bool* chosen = nullptr);

// Opens the program's help at a context number. The main window installs who shows it;
// without one nothing happens (tests of a dialog alone).
void HTMLHelpContext(int ID);
void SetHelpContextHandler(std::function<void(int)> handler);

// The help page of a context number in the program folder `mainDir` (ending in "/"), or the
// help index when there is no page for it.
QString HelpPagePath(const QString& mainDir, int ID);
